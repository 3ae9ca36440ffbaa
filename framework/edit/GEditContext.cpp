/*
 * Keeps one process-wide pointer to the installed context and falls back to a built-in default
 * while it is null; the window queries go to the desktop and answer null without one.
 */
#include "framework/edit/GEditContext.h"

#include "framework/ui/application/UDesktop.h"

namespace {

GEditContext* current = nullptr;

} // namespace

GEditContext& GEditContext::get() {
    // Built on the first call and kept afterwards.
    static GEditContext none;
    return current ? *current : none;
}

void GEditContext::set(GEditContext* context) {
    current = context;
}

CmObject* GEditContext::getFrontModalWindow() {
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop ? desktop->getFrontModalWindow() : nullptr;
}

CmObject* GEditContext::getFrontPanel() {
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop ? desktop->getFrontPanel() : nullptr;
}

CmObject* GEditContext::getFrontDocumentWindow() {
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop ? desktop->getFrontDocumentWindow() : nullptr;
}
