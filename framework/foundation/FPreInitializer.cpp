/*
 * Keeps start-up hooks in a list sorted by compare as their objects are built, then runs them from
 * the front until one fails. runAll and clearList both take the list away, so a listed hook runs
 * at most once.
 */
#include "framework/foundation/FPreInitializer.h"

#include "framework/object/CmLinkedList.h"

#include <new>

namespace {

CmLinkedList* preInitializers = nullptr;

} // namespace

FPreInitializer::FPreInitializer(Function function, const char* name, int32 priority)
    : function(function), name(name), priority(priority) {
    if (!preInitializers) preInitializers = new (std::nothrow) CmLinkedList;
    // The sorted insertion depends on compare, which reads priority, so the field must be set
    // before this call.
    if (preInitializers) preInitializers->addSorted(this);
}

int32 FPreInitializer::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FPreInitializer")) return CmObject::compare(other);
    const int32 otherPriority = static_cast<const FPreInitializer*>(other)->priority;
    // Compared, not subtracted, so far-apart priorities cannot overflow. Priority 5 against 10
    // gives -1 and so runs earlier.
    if (priority == otherPriority) return 0;
    return priority > otherPriority ? 1 : -1;
}

bool FPreInitializer::runAll() {
    // Detached first, so a hook that clears or registers cannot pull the list from under the walk.
    CmLinkedList* list = preInitializers;
    preInitializers = nullptr;
    if (!list) return true;
    bool result = true;
    for (CmLinkedListNode* node = list->getHead(); node; node = node->next) {
        Function hook = static_cast<FPreInitializer*>(node->element)->function;
        if (hook && !hook()) {
            result = false;
            break;
        }
    }
    list->release();
    return result;
}

void FPreInitializer::clearList() {
    CmLinkedList* list = preInitializers;
    preInitializers = nullptr;
    releaseObject(list);
}
