#include "framework/ui/menus/UTextFindConroller.h"

#include "framework/attributes/FTypesBuffer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/windows/UComboBox.h"

#include <cstring>

namespace {

constexpr const char* kHistoryKey = "FindHistory";
constexpr const char* kMatchCaseKey = "Match Case";
constexpr const char* kMatchWholeWordKey = "Match Whole Word";
// The panel's frame and window style: remembers its position.
const URect kDialogFrame(50, 50, 370, 140);
constexpr int32 kPanelStyle = 0x2000;
constexpr int32 kButtonHeightMetric = 1;

FDefaults* defaultsGroup(const char* name) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(name, 0, true) : nullptr;
}

struct BoundTo {
    UValue* value;
};

bool isFocusableControlOf(UView* view, void* argument) {
    auto* control = dynamic_cast<UControl*>(view);
    return control && control->getValue() == static_cast<BoundTo*>(argument)->value && control->wantsFocus();
}

} // namespace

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
    if (model) model->addRef();
    FDefaults* group = defaultsGroup(name.str());
    if (group) {
        history = dynamic_cast<CmLinkedList*>(group->getObject(kHistoryKey, "CmLinkedList"));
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
            if (shown++ == kShownHistory) break;
            list->addString(text->str() ? text->str() : "");
        }
    }
    // The proposed find text: a short selection of the searched view, else the latest entry.
    auto* findText = static_cast<UStringValue*>(values.findValue(kFindText));
    FTypes::Buffer selected;
    UTextEditorView* view = model ? model->getView() : nullptr;
    if (view && view->getSelectedText(selected) && selected.getFillSize() < kProposedSelectionLimit)
        findText->setText(reinterpret_cast<const char*>(selected.getData()));
    else if (list->getCount() > 0)
        findText->setText(list->getStringAt(0));
}

UTextFindConroller::UTextFindConroller(const UTextFindConroller& other)
    : FController(other), values(other.values), model(other.model), name(other.name), history(other.history) {
    if (model) model->addRef();
}

UTextFindConroller::~UTextFindConroller() {
    if (model) model->release();
}

UView* UTextFindConroller::controlBoundTo(UWindow* window, int32 tag) const {
    BoundTo bound{const_cast<UValueContainer&>(values).findValue(tag)};
    return window && bound.value ? window->findView(isFocusableControlOf, &bound, true) : nullptr;
}

void UTextFindConroller::search(bool fromTextField) {
    auto* findText = static_cast<UStringValue*>(values.findValue(kFindText));
    const char* text = findText->getText().str();
    UTextEditorView* view = model ? model->getView() : nullptr;
    if (!text || !*text || !view) return;
    // The text moves to the front of the history.
    const std::string searched(text);
    auto* list = static_cast<UStringListValue*>(values.findValue(kHistory));
    for (int32 at = list->indexOf(searched.c_str()); at >= 0; at = list->indexOf(searched.c_str()))
        list->removeAt(at);
    list->addStringFirst(searched.c_str());
    int32 options = 0;
    if (values.findValue(kMatchCase)->getValue()) options |= UTextEditorView::kMatchCase;
    if (values.findValue(kMatchWholeWord)->getValue()) options |= UTextEditorView::kMatchWholeWord;
    if (!view->find(searched.c_str(), options) || !fromTextField) return;
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    if (UView* button = controlBoundTo(window, kFindNext))
        if (UController* controller = UController::getController()) controller->setFocus(button);
}

void UTextFindConroller::close() {
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    if (!window) return;
    window->postCloseMessage();
    auto* list = static_cast<UStringListValue*>(values.findValue(kHistory));
    if (history) {
        history->removeAll();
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
    addRef();
    switch (value->getTag()) {
    case kFindText:
        search(true);
        break;
    case kFindNext:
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
    if (message->getName() == "ModelCompare") return model && message->getObject("Model") == model ? 1 : 0;
    if (message->getName() == "Windowized") {
        auto* window = dynamic_cast<UWindow*>(message->getObject("Window"));
        if (!window) return 1;
        if (UView* field = controlBoundTo(window, kFindText)) {
            window->setFocusView(field);
            if (UController* controller = UController::getController()) controller->activateFocus(window);
        }
        return 1;
    }
    return 0;
}

UView* UTextFindConroller::buildDialogView() {
    // The template's layout, until the skin builder makes its combo box.
    UScheme* scheme = UScheme::getCurrentScheme() ? UScheme::getCurrentScheme() : UScheme::getSystemScheme();
    if (!scheme) return nullptr;
    const int32 buttonHeight = scheme->getMetric(kButtonHeightMetric);
    auto* view = new UView(URect(0, 0, kDialogFrame.getWidth(), kDialogFrame.getHeight()), kTemplateName);
    auto* findText = static_cast<UStringValue*>(values.findValue(kFindText));
    auto* list = static_cast<UStringListValue*>(values.findValue(kHistory));
    view->addView(new UComboBox(URect(10, 10, 210, 30), UTextDisplay::kBorder, findText, list, nullptr, 0));
    struct Row {
        int32 kind, tag;
        URect frame;
        const char* title;
    };
    const Row rows[] = {
        {2, kMatchCase, URect(10, 40, 200, 60), "Match case"},
        {2, kMatchWholeWord, URect(10, 60, 200, 80), "Match whole word"},
        {0, kFindNext, URect(230, 10, 310, 10 + buttonHeight), "Find Next"},
        {0, kClose, URect(230, 15 + buttonHeight, 310, 15 + 2 * buttonHeight), "Close"},
    };
    for (const Row& row : rows)
        if (UView* control = scheme->createControl(row.kind, row.frame, 1, values.findValue(row.tag), row.title))
            view->addView(control);
    return view;
}

UWindow* UTextFindConroller::openDialog(UWindow* owner, const char* templateName) {
    if (!templateName) {
        templateName = kTemplateName;
        UIWizard* wizard = UIWizard::getInstance();
        if (wizard && !wizard->getDescription().findTemplate(kTemplateName)) wizard->addTemplateText(kTemplateText);
    }
    UView* view = buildDialogView();
    if (!view) return nullptr;
    view->setName(name.str());
    auto* panel = new UPanel(kDialogFrame, kPanelStyle, name.str());
    panel->setController(this);
    view->setFrame(URect(0, 0, kDialogFrame.getWidth(), kDialogFrame.getHeight()), false);
    panel->addView(view);
    panel->createNativeWindow();
    if (UController* controller = UController::getController()) controller->showPanel(panel);
    panel->show();
    if (!owner) owner = UDesktop::getDesktop();
    if (owner) owner->addOwnedWindow(panel);
    if (UView* field = controlBoundTo(panel, kFindText)) {
        panel->setFocusView(field);
        if (UController* controller = UController::getController()) controller->activateFocus(panel);
    }
    return panel;
}
