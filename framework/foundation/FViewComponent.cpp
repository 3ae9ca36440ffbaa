/*
 * Expands the class macro that goes with the declarations in FViewComponent's header.
 */
#include "framework/foundation/FViewComponent.h"

CM_IMPLEMENT_CLASS(FViewComponent, CmObject, 0)
