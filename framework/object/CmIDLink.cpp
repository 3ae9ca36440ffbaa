/*
 * Has the list of a dying link unhook it, so that no neighbour keeps a dangling pointer.
 */
#include "framework/object/CmIDLink.h"

#include "framework/object/CmIDLinkedList.h"

CM_IMPLEMENT_CLASS(CmIDLink, CmObject, 0)

CmIDLink::~CmIDLink() {
    if (list) list->detach(this);
}
