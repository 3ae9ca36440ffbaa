/*
 * Compiles the three list variants once, matching the header's extern template declarations.
 */
#include "framework/attributes/FAttributeList.h"

template class FAttributeList<FStringIDAttribute, const char*, CmOrderedArray>;
template class FAttributeList<FStringIDAttribute, const char*, CmArray>;
template class FAttributeList<FIntIDAttribute, int32, CmOrderedArray>;
