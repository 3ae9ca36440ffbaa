/*
 * Translates host editor calls into toolkit calls: rectangles, keys, clicks and window handles are
 * converted, then handed to UPluginEditor. open installs the application event handlers before the
 * toolkit window is built, and close removes them before both base classes shut down. The knob
 * mode and the no-resize flag are shared by all editors of the module and are held in relaxed
 * atomics, as no other data depends on their order.
 */
#include "sampler/plugin/VSTPluginEditor.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/windows/UChildWindow.h"
#include "framework/ui/views/UWindow.h"
#include "sampler/plugin/AudioEffectX.h"

#include <atomic>

namespace {
std::atomic<bool> noResizeHost{false};
} // namespace

VSTPluginEditor::VSTPluginEditor(PlugInHostBase* plugIn) : PlugInEditorBase(plugIn) {
    char product[kVstMaxProductStrLen + 1] = {};
    if (plugIn && plugIn->getHostProductString(product)) {
        // The buffer has one byte more than the longest product name, so this write is in range
        // and ends a name that fills it.
        product[kVstMaxProductStrLen] = 0;
        // Nothing here resets the flag, so one matching host name holds for every editor of the
        // module.
        if (AudioEffectX::isSameText(product, "Live")) noResizeHost.store(true, std::memory_order_relaxed);
    }
}

PlugInHostBase* VSTPluginEditor::getPlugIn() const {
    // The base keeps the pointer under its own type. The cast down holds because the constructor
    // accepts only a PlugInHostBase.
    return static_cast<PlugInHostBase*>(effect);
}

bool VSTPluginEditor::isForAudioUnit() const {
    const PlugInHostBase* plugIn = getPlugIn();
    return plugIn && plugIn->isAudioUnit();
}

bool VSTPluginEditor::getRect(ERect** out) {
    URect bounds;
    getRect(bounds);
    // ERect runs top, left, bottom, right in 16-bit fields. The host receives a pointer to this
    // member, so its contents change with the next call and it lives only as long as the editor.
    rect = ERect{VstInt16(bounds.top), VstInt16(bounds.left), VstInt16(bounds.bottom), VstInt16(bounds.right)};
    if (!out) return false;
    *out = &rect;
    return true;
}

bool VSTPluginEditor::open(void* window) {
    UCarbonEventHandler::installApplicationHandlers();
    systemWindow = window;
    // The host window is recorded before the toolkit's open runs, and the typed pointer in the
    // next call selects that overload instead of calling this one again.
    setHostWindow(static_cast<UHostWindow*>(window));
    return open(static_cast<UHostWindow*>(window));
}

void VSTPluginEditor::close() {
    UCarbonEventHandler::removeApplicationHandlers();
    PlugInEditorBase::close();
    UPluginEditor::close();
}

// Both tests read the original modifier, not result; otherwise the second would undo the first.
// 0x08 becomes 0x04 and 0x04 becomes 0x08. With 0x0C the first step leaves 0x04 and the second
// turns it into 0x08.
uint8 VSTPluginEditor::exchangeCommandAndControl(uint8 modifier) {
    uint8 result = modifier;
    if (modifier & MODIFIER_CONTROL) result = uint8((result & 0xF3) | MODIFIER_COMMAND);
    if (modifier & MODIFIER_COMMAND) result = uint8((result & 0xFB) | MODIFIER_CONTROL);
    return result;
}

void VSTPluginEditor::draw(ERect* area) {
    // URect takes left before top, unlike ERect. Without an area the whole client rectangle is
    // drawn, and without a window nothing is.
    if (area)
        UPluginEditor::draw(URect(area->left, area->top, area->right, area->bottom));
    else if (UWindow* window = getWindow())
        UPluginEditor::draw(window->getClientRect());
}

VstInt32 VSTPluginEditor::mouse(VstInt32 x, VstInt32 y) {
    return mouseDown(UPoint(x, y)) ? 1 : 0;
}

bool VSTPluginEditor::onKeyDown(VstKeyCode& keyCode) {
    // Only the low byte of the host's character is passed on; keys without a character are told
    // apart by the virtual code.
    return keyDown(UKeyCode(char(keyCode.character & 0xff), keyCode.virt, exchangeCommandAndControl(keyCode.modifier)));
}

bool VSTPluginEditor::onKeyUp(VstKeyCode& keyCode) {
    return keyUp(UKeyCode(char(keyCode.character & 0xff), keyCode.virt, exchangeCommandAndControl(keyCode.modifier)));
}

bool VSTPluginEditor::setKnobMode(VstInt32 mode) {
    // A mode the knobs do not know is circular; a wide host value must not wrap into a known one.
    const bool known = mode >= UKnob::kCircular && mode <= UKnob::kLinear;
    UKnob::knobMode.store(known ? int16(mode) : int16(UKnob::kCircular), std::memory_order_relaxed);
    return true;
}

int16 VSTPluginEditor::getKnobMode() {
    return UKnob::knobMode.load(std::memory_order_relaxed);
}

bool VSTPluginEditor::isNoResizeHost() {
    return noResizeHost.load(std::memory_order_relaxed);
}

void VSTPluginEditor::resizeToRect(const URect& bounds) {
    UWindow* window = getWindow();
    // A VST host is asked to size its window to the editor's; the editor's own window inside it
    // follows in any case, since a window inside another does not take its parent's size.
    PlugInHostBase* plugIn = getPlugIn();
    if (window && plugIn && !plugIn->isAudioUnit() && plugIn->canHostDo("sizeWindow"))
        plugIn->sizeWindow(bounds.getWidth(), bounds.getHeight());
    if (window && window->isKindOf(UChildWindow::kClassName))
        static_cast<UChildWindow*>(window)->resize(bounds.getWidth(), bounds.getHeight());
}

void* VSTPluginEditor::getRootView() {
    // The root view as the child window inserts it (with kCallerEmbeds: for the caller to embed).
    UWindow* built = getWindow();
    // Only a child window has an inserted view, so the type is checked before the cast; other
    // windows give their root view.
    if (built && built->isKindOf(UChildWindow::kClassName)) return static_cast<UChildWindow*>(built)->getInsertedView();
    return built ? built->getRootView() : nullptr;
}
