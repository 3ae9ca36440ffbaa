#include "framework/edit/GEditController.h"

CM_IMPLEMENT_CLASS(GEditController, CmObject, 0)
