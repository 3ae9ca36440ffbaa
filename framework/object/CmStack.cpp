#include "framework/object/CmStack.h"

CM_IMPLEMENT_CLASS(CmStack, CmLinkedList, 0)
