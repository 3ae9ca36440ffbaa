/*
 * Collects hooks in one list as their objects are built and runs them in that order, once: runAll
 * and clearList both leave the list pointer null.
 */
#include "framework/foundation/FPostInitializer.h"

#include "framework/object/CmLinkedList.h"

#include <new>

namespace {

// Null before dynamic initialisation starts, so hook objects built in other source files can
// register in whatever order these run.
CmLinkedList* postInitializers = nullptr;

} // namespace

FPostInitializer::FPostInitializer(Function function, const char* name) : function(function), name(name) {
    if (!postInitializers) postInitializers = new (std::nothrow) CmLinkedList;
    if (postInitializers) postInitializers->add(this);
}

bool FPostInitializer::runAll() {
    // Detached first, so a hook that clears or registers cannot pull the list from under the walk.
    CmLinkedList* list = postInitializers;
    postInitializers = nullptr;
    if (!list) return true;
    bool result = true;
    for (CmLinkedListNode* node = list->getHead(); node; node = node->next) {
        Function hook = static_cast<FPostInitializer*>(node->element)->function;
        // The first hook to fail ends the walk; a null hook is skipped.
        if (hook && !hook()) {
            result = false;
            break;
        }
    }
    list->release();
    return result;
}

void FPostInitializer::clearList() {
    CmLinkedList* list = postInitializers;
    postInitializers = nullptr;
    releaseObject(list);
}
