#include "framework/edit/GTool.h"

#include "framework/edit/GEditModifiers.h"

CM_IMPLEMENT_CLASS(GTool, CmObject, 0)

namespace {
int32 dragDropModifiers(const char* action, int32 fallback) {
    GEditModifiers* set = GEditModifierPool::getModifierPool().find(GTool::kDragDropGroup);
    return set ? set->getModifiers(action) : fallback;
}
} // namespace

int32 GTool::getCopyModifiers() {
    return dragDropModifiers("Copy", 2);
}
int32 GTool::getSharedCopyModifiers() {
    return dragDropModifiers("Shared Copy", 3);
}
int32 GTool::getConstraintModifiers() {
    return dragDropModifiers("Constraint Direction", 4);
}
