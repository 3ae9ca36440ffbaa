/*
 * Holds just the class macro; the value's own methods are inline.
 */
#include "framework/ui/values/UIntDefValue.h"

CM_IMPLEMENT_CLASS(UIntDefValue, UIntValue, 0)
