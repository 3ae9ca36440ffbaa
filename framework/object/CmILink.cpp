/*
 * Lets the list of a dying link close the chain around it.
 */
#include "framework/object/CmILink.h"

#include "framework/object/CmILinkedList.h"

CM_IMPLEMENT_CLASS(CmILink, CmObject, 0)

CmILink::~CmILink() {
    if (list) list->detach(this);
}
