#include "framework/foundation/FTerminator.h"

#include "framework/foundation/FInitializer.h"
#include "framework/object/CmLinkedList.h"

#include <new>

CM_IMPLEMENT_CLASS(FTerminator, CmObject, 0)

namespace {

CmLinkedList* terminators = nullptr;

} // namespace

FTerminator::FTerminator(Function function, const char* name) : name(name), function(function) {
    if (!terminators) terminators = new (std::nothrow) CmLinkedList;
    if (terminators) terminators->add(this);
}

bool FTerminator::runAll() {
    // Detached first, so a hook that clears or registers cannot pull the list from under the walk.
    CmLinkedList* list = terminators;
    terminators = nullptr;
    if (!list) return true;
    bool result = true;
    if (!FInitializer::haveRun()) {
        result = false;
    } else {
        for (CmLinkedListNode* node = list->getHead(); node; node = node->next)
            if (Function hook = static_cast<FTerminator*>(node->element)->function) result = hook();
    }
    list->release();
    return result;
}

void FTerminator::clearList() {
    CmLinkedList* list = terminators;
    terminators = nullptr;
    releaseObject(list);
}
