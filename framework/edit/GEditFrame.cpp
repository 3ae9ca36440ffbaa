#include "framework/edit/GEditFrame.h"

CM_IMPLEMENT_CLASS(GEditFrame, UView, 0)
