#include "framework/ui/windows/UComboBox.h"

#include "framework/ui/application/IController.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"

UComboBox::UComboBox(const URect& frame, int32 style, UStringValue* value, UStringListValue* list, const char* title,
                     int32 titleWidth)
    : UTextEdit(frame, style, value, title, titleWidth), choices(list) {
    if (choices) choices->addRef();
}

UComboBox::UComboBox(const UComboBox& other) : UTextEdit(other), choices(other.choices) {
    if (choices) choices->addRef();
}

UComboBox::~UComboBox() {
    if (choices) choices->release();
}

namespace {

// The skin's "control" of class "combobox": the text is the controller's string value of the
// node's name, the choices its string list of the "menu" attribute.
UView* createComboBox(FViewNode* node, IController* controller) {
    auto* control = static_cast<FControlNode*>(node);
    auto* text = dynamic_cast<UStringValue*>(controller->getValue(node->getName().str()));
    const char* menu = control->getAttributeText("menu");
    auto* choices = *menu ? dynamic_cast<UStringListValue*>(controller->getValue(menu)) : nullptr;
    int32 style = 0;
    control->getEditStyle(style);
    return new UComboBox(node->getRect(), style, text, choices, node->getTitle().str(), 0);
}

const bool comboBoxRegistered = UIWizard::registerControlClass("combobox", &createComboBox);

} // namespace
