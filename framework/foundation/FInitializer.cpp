#include "framework/foundation/FInitializer.h"

#include "framework/foundation/FPostInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/CmLinkedList.h"

#include <cstring>
#include <new>

CM_IMPLEMENT_CLASS(FInitializer, CmObject, 0)

namespace {

CmLinkedList* initializers = nullptr;
bool initializersRan = false;

// Exact, case-sensitive match against the names of the initializers that have run.
bool hasRun(const CmLinkedList& done, const char* name) {
    for (CmLinkedListNode* node = done.getHead(); node; node = node->next) {
        const char* doneName = static_cast<FInitializer*>(node->element)->getName();
        if (doneName && std::strcmp(doneName, name) == 0) return true;
    }
    return false;
}

} // namespace

FInitializer::FInitializer(Function function, const char* name, const char* predecessor)
    : name(name), predecessor(predecessor), function(function) {
    if (!initializers) initializers = new (std::nothrow) CmLinkedList;
    if (initializers) initializers->add(this);
}

bool FInitializer::haveRun() {
    return initializersRan;
}

bool FInitializer::runAll() {
    initializersRan = true;
    // Detached first, so a hook that clears or registers cannot pull the list from under the walk.
    CmLinkedList* list = initializers;
    initializers = nullptr;
    if (!list) return true;

    CmLinkedList done;
    CmLinkedList deferred;
    bool forced = false;
    bool result = true;
    for (;;) {
        deferred.removeAll();
        for (CmLinkedListNode* node = list->getHead(); node && result; node = node->next) {
            auto* hook = static_cast<FInitializer*>(node->element);
            if (!forced && hook->predecessor && !hasRun(done, hook->predecessor)) {
                deferred.add(hook);
                continue;
            }
            if (hook->function && !hook->function())
                result = false;
            else
                done.add(hook);
        }
        if (!result || deferred.isEmpty()) break;
        if (deferred.getCount() == list->getCount()) {
            // No progress: whatever is left waits for a name that never runs.
            forced = true;
        } else {
            list->removeAll();
            list->appendAll(deferred);
        }
    }
    list->release();
    return result;
}

void FInitializer::clearList() {
    CmLinkedList* list = initializers;
    initializers = nullptr;
    releaseObject(list);
}

void clearStartupHooks() {
    FPreInitializer::clearList();
    FInitializer::clearList();
    FPostInitializer::clearList();
    FTerminator::clearList();
}
