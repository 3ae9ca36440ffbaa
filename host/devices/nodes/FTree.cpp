/*
 * Supplies the class record for a tree base whose getRoot() returns null.
 */
#include "host/devices/nodes/FTree.h"

CM_IMPLEMENT_CLASS(FTree, CmObject, 1)
