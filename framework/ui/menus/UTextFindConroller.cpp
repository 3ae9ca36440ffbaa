/*
 * Runs the find dialog of a text editor: it holds the values behind the controls, searches in the
 * view of a shared buffer and keeps the history and the options in a defaults group. The
 * constructor loads the values from that group, and openDialog builds the view and puts it into a
 * panel. After that the controls drive everything through update, which starts a search or closes
 * the dialog. The history list and the options are written back only in close.
 */
#include "framework/ui/menus/UTextFindConroller.h"

#include "framework/attributes/FTypesBuffer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UViewSupport.h"

#include <cstring>

namespace {

constexpr const char* kHistoryKey = "FindHistory";
constexpr const char* kMatchCaseKey = "Match Case";
constexpr const char* kMatchWholeWordKey = "Match Whole Word";

// Null without a defaults pool; the callers then work without stored history and options.
FDefaults* defaultsGroup(const char* name) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(name, 0, true) : nullptr;
}

struct BoundTo {
    UValue* value;
};

// Several controls may share one value, so the match also has to be one that accepts the focus.
bool isFocusableControlOf(UView* view, void* argument) {
    auto* control = dynamic_cast<UControl*>(view);
    return control && control->getValue() == static_cast<BoundTo*>(argument)->value && control->wantsFocus();
}

} // namespace

// The control names, and the menu name "history", must be those the constructor gives its values,
// since they tie the two together. The Close button is placed relative to the other one: with a
// button height of 20, Find Next ends at 30 and Close starts at 35.
const char* const UTextFindConroller::kTemplateText =
    "<template name=\"FindTextDialog\" title=\"Find\" style=\"panelstyle|rememberpos\" size=\"50,50,320,90\">"
    "<font name=\"label\">"
    "<control class=\"combobox\" name=\"findText\" size=\"10,10,200,20\" menu=\"history\" "
    "style=\"border|always-notify|no-navigation\" just=\"left\"/>"
    "</font>"
    "<checkbox name=\"matchCase\" title=\"Match case\" size=\"10,40,10,20\" attach=\"left\"/>"
    "<checkbox name=\"matchWholeWord\" title=\"Match whole word\" size=\"10,60,10,20\" attach=\"left\"/>"
    "<button name=\"findNext\" title=\"Find Next\" size=\"230,10,80,scheme.buttonheight\" attach=\"left\"/>"
    "<button name=\"close\" title=\"Close\" size=\"230,findNext.bottom+5,80,scheme.buttonheight\" attach=\"left\"/>"
    "</template>";

UTextFindConroller::UTextFindConroller(UTextEditorBuffer* buffer, const char* groupName)
    : model(buffer), name(groupName ? groupName : "") {
    // The dialog may outlive the editor window's use of the buffer, so the controller holds a
    // reference until its destructor.
    if (model) model->addRef();
    FDefaults* group = defaultsGroup(name.str());
    if (group) {
        history = dynamic_cast<CmLinkedList*>(group->getObject(kHistoryKey, "CmLinkedList"));
        // Nothing usable is stored yet, as on the first run: an empty list goes into the group
        // now, and close later fills this same object in place.
        if (!history) {
            history = new CmLinkedList;
            history->setOwnership(CmContainer::kOwning);
            group->setObject(kHistoryKey, history);
        }
    }
    values.addStringValue(this, kFindText, "findText");
    values.addBoolValue(this, kFindNext, "findNext");
    values.addBoolValue(this, kClose, "close");
    values.addBoolValue(this, kMatchCase, "matchCase")->setValue(group && group->getInt(kMatchCaseKey) ? 1 : 0);
    values.addBoolValue(this, kMatchWholeWord, "matchWholeWord")
        ->setValue(group && group->getInt(kMatchWholeWordKey) ? 1 : 0);
    auto* list = static_cast<UStringListValue*>(values.addStringListValue(this, kHistory, "history"));
    if (history) {
        int32 shown = 0;
        for (int32 i = 0; i < history->getCount(); ++i) {
            auto* text = dynamic_cast<CmString*>(history->at(i));
            if (!text) continue;
            // Compares before counting up, so exactly kShownHistory strings are taken and the next
            // one ends the loop. Entries that are not strings do not count.
            if (shown++ == kShownHistory) break;
            list->addString(text->str() ? text->str() : "");
        }
    }
    // The proposed find text: a short selection of the searched view, else the latest entry.
    auto* findText = static_cast<UStringValue*>(values.findValue(kFindText));
    FTypes::Buffer selected;
    UTextEditorView* view = model ? model->getView() : nullptr;
    // The fill size includes the terminator, so a selection of three bytes counts as four. A
    // selection that reaches the limit is passed over in favour of the history.
    if (view && view->getSelectedText(selected) && selected.getFillSize() < kProposedSelectionLimit)
        findText->setText(reinterpret_cast<const char*>(selected.getData()));
    else if (list->getCount() > 0)
        findText->setText(list->getStringAt(0));
}

UTextFindConroller::UTextFindConroller(const UTextFindConroller& other)
    : FController(other), values(other.values), model(other.model), name(other.name), history(other.history) {
    // The copy needs a reference of its own, because each destructor releases one.
    if (model) model->addRef();
}

UTextFindConroller::~UTextFindConroller() {
    if (model) model->release();
}

UView* UTextFindConroller::controlBoundTo(UWindow* window, int32 tag) const {
    // The search data lives on the stack, which is enough as it is needed only during findView.
    // The cast is there because findValue is not const.
    BoundTo bound{const_cast<UValueContainer&>(values).findValue(tag)};
    return window && bound.value ? window->findView(isFocusableControlOf, &bound, true) : nullptr;
}

// Searches with the current text and options. Does nothing for an empty text or while the buffer
// has no view, and the history then stays as it is.
void UTextFindConroller::search(bool fromTextField) {
    auto* findText = static_cast<UStringValue*>(values.findValue(kFindText));
    const char* text = findText->getText().str();
    UTextEditorView* view = model ? model->getView() : nullptr;
    if (!text || !*text || !view) return;
    // The text moves to the front of the history.
    const std::string searched(text);
    auto* list = static_cast<UStringListValue*>(values.findValue(kHistory));
    // Removes every equal entry before adding the text in front, so it appears once: searching for
    // b in a, b, c gives b, a, c.
    for (int32 at = list->indexOf(searched.c_str()); at >= 0; at = list->indexOf(searched.c_str()))
        list->removeAt(at);
    list->addStringFirst(searched.c_str());
    int32 options = 0;
    // The options are read at each search, which is why update need not react to the check boxes.
    if (values.findValue(kMatchCase)->getValue()) options |= UTextEditorView::kMatchCase;
    if (values.findValue(kMatchWholeWord)->getValue()) options |= UTextEditorView::kMatchWholeWord;
    // The result says that a search ran, not that the text was found. After one started from the
    // text field the focus moves on to the Find Next button; a search from that button leaves it
    // alone.
    if (!view->find(searched.c_str(), options) || !fromTextField) return;
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    if (UView* button = controlBoundTo(window, kFindNext))
        if (UController* controller = UController::getController()) controller->setFocus(button);
}

// Asks the window to close, then saves history and options. Without a window nothing is saved. The
// values are still needed after the close request; the reference taken in update keeps them alive.
void UTextFindConroller::close() {
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    if (!window) return;
    window->postCloseMessage();
    auto* list = static_cast<UStringListValue*>(values.findValue(kHistory));
    if (history) {
        // The stored history is replaced by the list as shown, so older entries that the
        // constructor did not take over are dropped here.
        history->removeAll();
        // Set before the new strings go in, so that the list is what deletes them.
        history->setOwnership(CmContainer::kOwning);
        for (int32 i = 0; i < list->getCount(); ++i)
            history->add(new CmString(list->getStringAt(i)));
    }
    if (FDefaults* group = defaultsGroup(name.str())) {
        group->setInt(kMatchCaseKey, values.findValue(kMatchCase)->getValue() ? 1 : 0);
        group->setInt(kMatchWholeWordKey, values.findValue(kMatchWholeWord)->getValue() ? 1 : 0);
    }
}

void UTextFindConroller::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != kChanged) return;
    // Closing the window or moving the focus may release the view that holds this controller. The
    // extra reference keeps it alive until the switch is done.
    addRef();
    switch (value->getTag()) {
    case kFindText:
        search(true);
        break;
    case kFindNext:
        // Only a nonzero button value acts, so resetting the value to 0 does not search again.
        if (value->getValue()) search(false);
        break;
    case kClose:
        if (value->getValue()) close();
        break;
    default:
        break;
    }
    release();
}

int32 UTextFindConroller::notify(FMessage* message) {
    if (!message) return 0;
    // A controller without a model never matches, not even a message without one.
    if (message->getName() == "ModelCompare") return model && message->getObject("Model") == model ? 1 : 0;
    if (message->getName() == "Windowized") {
        auto* window = dynamic_cast<UWindow*>(message->getObject("Window"));
        if (!window) return 1;
        if (UView* field = controlBoundTo(window, kFindText)) {
            // The field is made the window's focus view first, so that activating the focus finds
            // it there.
            window->setFocusView(field);
            if (UController* controller = UController::getController()) controller->activateFocus(window);
        }
        return 1;
    }
    return 0;
}

UWindow* UTextFindConroller::openDialog(UWindow* owner, const char* templateName) {
    UIWizard* wizard = UIWizard::getInstance();
    if (!templateName) {
        templateName = kTemplateName;
        // The built-in template is added only when the wizard knows none by that name, so one that
        // is already loaded wins. A template named by the caller gets no such fallback.
        if (!wizard->getDescription().findTemplate(kTemplateName)) wizard->addTemplateText(kTemplateText);
    }
    UView* built = wizard->createView(templateName, this);
    auto* view = dynamic_cast<UBaseView*>(built);
    if (!view) {
        // The template may describe another kind of view; that view is still ours to release.
        if (built) built->release();
        return nullptr;
    }
    view->setName(name.str());
    // The panel takes the view (with a reference of its own) and tells this controller
    // "Windowized", which gives the find text the focus.
    UWindow* panel = view->windowize(UBaseView::kPanel, false, true);
    // Done before the test for a panel, so that a view which got no panel is released too.
    view->release();
    if (!panel) return nullptr;
    // Without an owner the desktop takes the panel.
    if (!owner) owner = UDesktop::getDesktop();
    if (owner) owner->addOwnedWindow(panel);
    return panel;
}
