#include "framework/edit/UKeyCodeEdit.h"

#include "framework/object/FString.h"
#include "framework/ui/application/UController.h"

#include <array>
#include <cctype>

namespace {

struct PassedKey {
    uint8 virtualKey;
    uint8 modifiers;
};

// Keys the dialog keeps for itself, compared exactly: the same keys with other modifiers are
// captured.
constexpr uint8 kTab = 2, kPageUp = 15, kPageDown = 16, kF1 = 40;
constexpr std::array<PassedKey, 8> kPassedKeys = {{{kTab, 0},
                                                   {kTab, UKeyCode::kShift},
                                                   {kPageUp, 0},
                                                   {kPageDown, 0},
                                                   {kF1, 0},
                                                   {UKeyCode::kShiftKey, 0},
                                                   {UKeyCode::kCommandKey, 0},
                                                   {UKeyCode::kOptionKey, 0}}};

bool isBareModifier(const UKeyCode& key) {
    return key.character == 0 && (key.virtualKey == UKeyCode::kShiftKey || key.virtualKey == UKeyCode::kCommandKey ||
                                  key.virtualKey == UKeyCode::kOptionKey);
}

} // namespace

UKeyCodeEdit::UKeyCodeEdit(const URect& frame, int32 style) : UTextDisplay(frame, style, nullptr, nullptr) {
    setWantsFocus(true);
}

bool UKeyCodeEdit::keyDown(const UKeyCode& key) {
    if (isBareModifier(key)) return false;
    for (const PassedKey& passed : kPassedKeys)
        if (key.virtualKey == passed.virtualKey && key.modifiers == passed.modifiers) return false;
    keyCode = key;
    keyCode.character = char(std::toupper(static_cast<unsigned char>(keyCode.character)));
    FString text;
    keyCode.toString(text, true);
    setText(text.str() ? text.str() : "");
    changed(kChanged);
    return true;
}

bool UKeyCodeEdit::mouseDown(const UPoint& where) {
    if (UTextDisplay::mouseDown(where)) return true;
    UController* controller = UController::getController();
    if (!controller) return false;
    controller->setFocus(this);
    return true;
}

void UKeyCodeEdit::focusGained() {
    swapColours();
}

void UKeyCodeEdit::focusLost() {
    swapColours();
}

void UKeyCodeEdit::swapColours() {
    UBrush background(fillBrush());
    UFont text(getTextFont());
    const UColor fontColour = text.getColor();
    text.setColor(background.getColor());
    background.getColor() = fontColour;
    setFont(text);
    setBrush(background);
    invalidateFrame();
}
