#include "framework/files/FCompressionEngine.h"

CM_IMPLEMENT_CLASS(FCompressionEngine, CmObject, 0)
