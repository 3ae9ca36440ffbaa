#include "framework/ui/application/UDesktop.h"

#include "framework/ui/views/UWindow.h"

UDesktop* UDesktop::global = nullptr;

void UDesktop::addWindow(UWindow* window) {
    if (window && !windows.containsPointer(window)) windows.add(window);
}

void UDesktop::removeWindow(UWindow* window) {
    windows.remove(window);
    if (frontDocumentWindow == window) frontDocumentWindow = nullptr;
}

UWindow* UDesktop::findWindowByNativeWindow(void* nativeWindow) const {
    for (CmLinkedListNode* node = windows.getHead(); node; node = node->next)
        if (static_cast<UWindow*>(node->element)->isNativeWindow(nativeWindow))
            return static_cast<UWindow*>(node->element);
    return nullptr;
}

bool UDesktop::closeAll() {
    for (CmLinkedListNode* node = windows.getHead(); node; node = node->next)
        if (!static_cast<UWindow*>(node->element)->canClose()) return false;
    while (CmObject* first = windows.removeFirst())
        static_cast<UWindow*>(first)->close();
    frontDocumentWindow = nullptr;
    return true;
}
