/*
 * Supplies the class record that the object system needs for FPluginWrapper.
 */
#include "framework/foundation/FPluginWrapper.h"

CM_IMPLEMENT_CLASS(FPluginWrapper, CmObject, 0)
