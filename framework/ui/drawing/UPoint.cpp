#include "framework/ui/drawing/UPoint.h"

CM_IMPLEMENT_CLASS(UPoint, CmObject, 0)
