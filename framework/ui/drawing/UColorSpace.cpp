#include "framework/ui/drawing/UColorSpace.h"

UColorSpace* UColorSpace::global = nullptr;
