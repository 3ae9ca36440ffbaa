#include "framework/edit/GManipulator.h"
