#include "framework/ui/drawing/URect.h"

CM_IMPLEMENT_CLASS(URect, CmObject, 0)
