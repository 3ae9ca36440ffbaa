/*
 * Supplies the class record for FVfsHandler, whose members are defined inline.
 */
#include "framework/files/FVfsHandler.h"

CM_IMPLEMENT_CLASS(FVfsHandler, CmObject, 0)
