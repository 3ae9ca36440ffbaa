/*
 * Defines the destructor out of line; it has nothing to free.
 */
#include "framework/attributes/FAttrBuffer.h"

FAttrBuffer::~FAttrBuffer() = default;
