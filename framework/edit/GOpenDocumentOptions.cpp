#include "framework/edit/GOpenDocumentOptions.h"

#include "framework/edit/GApplication.h"
#include "framework/edit/GRecentDocumentPaths.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UStringList.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32 kListStyle = 0x06DC0012;

CmObject* applicationObject() {
    return UApplication::getApplication();
}

int32 controllerMode() {
    UController* controller = UController::getController();
    return controller ? controller->getMode() : 0;
}

void post(FMessage* message) {
    FMessenger* messenger = FMessenger::instance;
    CmObject* application = applicationObject();
    if (!messenger || !application) {
        message->release();
        return;
    }
    messenger->post(application, message, false);
    messenger->skipNextDispatch();
}

} // namespace

GOpenDocumentOptions::GOpenDocumentOptions()
    : UModalDialog(URect(0, 0, kWidth, kHeight), UModalDialog::kDialogStyle, "") {
    char title[256];
    const char* name = UApplication::getApplication() ? UApplication::getApplication()->getName() : "";
    std::snprintf(title, sizeof title, UTranslator::translate("%s Open Document Options"), name ? name : "");
    setName(title);

    UScheme* scheme = getScheme();
    const int32 m = scheme ? scheme->getMetric(0) : 8;
    const int32 h = scheme ? scheme->getMetric(1) : 20;
    const int32 rowHeight = scheme ? scheme->getMetric(7) : 16;
    int32 w = scheme ? scheme->getMetric(2) : 80;
    if (scheme) {
        UFont font = scheme->getFont(0);
        for (const char* text : {"Open Selection", "Open Other...", "New Project"})
            w = std::max(w, measureStringWidth(font, UTranslator::translate(text)) + 20);
    }

    CmLinkedList& paths = recentDocumentPaths.getPaths();
    for (CmLinkedListNode* a = paths.getHead(); a && !fullPaths && a->element->isKindOf("FNPath"); a = a->next)
        for (CmLinkedListNode* b = a->next; b && b->element->isKindOf("FNPath"); b = b->next)
            if (static_cast<FPath*>(a->element)
                    ->getName()
                    .compare(static_cast<FPath*>(b->element)->getName().str(), 0) == 0) {
                fullPaths = true;
                break;
            }

    recentList = new UStringList(URect(m, m, kWidth - 2 * m - w, kHeight - 2 * m - h), int32(kListStyle), 0, nullptr);
    recentList->setAttachment(0xF00);
    for (CmLinkedListNode* node = paths.getHead(); node && node->element->isKindOf("FNPath"); node = node->next) {
        auto* path = static_cast<FNPath*>(node->element);
        FTypes::String text;
        if (fullPaths)
            path->getNativeText(text);
        else
            text.assign(path->getName().str());
        recentList->addString(text.str() ? text.str() : "");
    }
    const bool empty = paths.isEmpty();
    if (!empty) recentList->setSelection(0);
    addView(recentList);

    URect button(kWidth - w - m, m, kWidth - m, m + h);
    auto addButton = [&](const char* text, int32 tag, int16 attachment) {
        UControl* control = makeButton(button, "", UTranslator::translate(text), tag);
        if (!control) return control;
        control->setAttachment(attachment);
        addView(control);
        return control;
    };
    if (UControl* open = addButton("Open Selection", kOpenSelectionTag, 0x600)) {
        if (empty)
            open->enable(false);
        else
            setDefaultButton(open);
    }
    button.offsetBy(0, m + h);
    addButton("Open Other...", kOpenOtherTag, 0x600);
    button.offsetBy(0, m + h);
    if (UControl* fresh = addButton("New Project", kNewProjectTag, 0x600))
        if (empty) setDefaultButton(fresh);
    addHelpButton("open options");
    button = URect(kWidth - m - w, kHeight - m - h, kWidth - m, kHeight - m);
    addButton(controllerMode() == 1 ? "Quit" : "Cancel", kQuitTag, 0xC00);

    const int32 limit = recentDocumentPaths.getLimit();
    setSizeLimits(URect(w + 3 * m + 120, 150, fullPaths ? 800 : 500, 3 * m + (limit + 1) * rowHeight + h));
    GApplication::openOptionsShowing = true;
}

GOpenDocumentOptions::~GOpenDocumentOptions() {
    if (FMessenger* messenger = FMessenger::instance) {
        // After "Quit" the program ends: the dialog must not come back.
        if (!quitting) {
            auto* message = new FMessage(GApplication::kStartupAction);
            message->setInt("Type", 2);
            post(message);
        }
        messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
    }
    GApplication::openOptionsShowing = false;
}

bool GOpenDocumentOptions::show() {
    if (!UWindow::show()) return false;
    if (UController* controller = UController::getController()) controller->moveFocus(true, true);
    return true;
}

bool GOpenDocumentOptions::keyDown(const UKeyCode& key) {
    if (controllerMode() == 1 && (key.character == 'q' || key.character == 'Q') &&
        (key.modifiers & UKeyCode::kCommand)) {
        if (UController* controller = UController::getController()) controller->quit();
        quitting = true;
        close();
        return true;
    }
    return UModalDialog::keyDown(key);
}

void GOpenDocumentOptions::choose(int32 type, bool withPath) {
    auto* message = new FMessage(GApplication::kStartupAction);
    message->setInt("Type", type);
    if (withPath) {
        const int32 row = recentList ? recentList->getSelection() : -1;
        CmObject* path = row >= 0 ? recentDocumentPaths.getPaths().at(row) : nullptr;
        if (!path) {
            message->release();
            return;
        }
        // A copy: the recent list may drop its path before the message is delivered.
        message->setObject("Path", path->clone(), 1);
    }
    close();
    post(message);
}

void GOpenDocumentOptions::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) return UModalDialog::update(sender, message);
    switch (static_cast<UValue*>(sender)->getTag()) {
    case kOpenSelectionTag:
        choose(1, true);
        return;
    case kNewProjectTag:
        choose(0, false);
        return;
    case kOpenOtherTag:
        choose(1, false);
        return;
    case kQuitTag:
        if (controllerMode() == 1) {
            if (UController* controller = UController::getController()) controller->quit();
            quitting = true;
        }
        close();
        return;
    default:
        return;
    }
}
