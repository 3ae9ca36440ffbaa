#include "framework/object/CmQueue.h"

CM_IMPLEMENT_CLASS(CmQueue, CmLinkedList, 0)
