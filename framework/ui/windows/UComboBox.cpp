#include "framework/ui/windows/UComboBox.h"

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
