/*
 * Hosts a plug-in's editor in a document window and turns window events into dispatcher calls:
 * wheel, keys and idle time go to the plug-in, and a resize of its view resizes the window. The
 * plug-in object is borrowed and may be null. The window stands for the whole program, so closing
 * it asks whether to quit, closes the editor and then quits.
 */
#include "host/app/VstPlugEditorWind.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/menus/UKeyCode.h"
#include "host/app/WendelbarApplication.h"
#include "host/app/VstPlug.h"

#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FTerminator.h"

#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <cstdint>
#include <cstdio>

CM_IMPLEMENT_CLASS(VstPlugEditorWind, UDocWindow, 1)

namespace {

// There is no state to set up or tear down, so both objects below share it.
bool nothingToDo() {
    return true;
}

FInitializer editorInitializer(nothingToDo, "VstPlugEditorWind", nullptr);
FTerminator editorTerminator(nothingToDo, "VstPlugEditorWind");

} // namespace

VstPlugEditorWind::VstPlugEditorWind(const URect& frame, VstPlug* plug, const char* name)
    : UDocWindow(frame, kStyle, name), plug(plug) {
    setWantsIdle(true);
    if (!plug) return;
    char product[256] = {};
    // Only an answer of 1 replaces the name given by the caller.
    if (plug->dispatch(effGetProductString, 0, 0, product) == 1) {
        product[sizeof product - 1] = 0;
        setName(product);
    }
}

CmObject* VstPlugEditorWind::clone() const {
    // The copy shares the plug-in but is not registered as its editorWindow, so closing the copy
    // does not send effEditClose.
    auto* copy = new VstPlugEditorWind(URect(), plug, getName().str());
    return copy;
}

int32 VstPlugEditorWind::notify(FMessage* message) {
    if (message && plug && message->hasName("Wheel")) {
        const float distance = float(message->getInt("Distance"));
        plug->dispatch(effVendorSpecific, VstPlug::kVendorIndex, plat::vstFourCC("Whee"), nullptr, distance);
        // The message counts as handled whatever the plug-in answers; only a throw passes it to
        // the base class.
        if (!plug->lastCallThrew()) return 1;
    }
    return UDocWindow::notify(message);
}

float VstPlugEditorWind::translateModifiers(uint8 modifiers) {
    // The dispatcher takes the modifiers as a float, so the bits are summed first: Shift with
    // Command is 1 + 8 = 9.0.
    int bits = 0;
    if (modifiers & UKeyCode::kShift) bits |= 1;
    if (modifiers & UKeyCode::kOption) bits |= 2;
    if (modifiers & UKeyCode::kControl) bits |= 4;
    if (modifiers & UKeyCode::kCommand) bits |= 8;
    return float(bits);
}

void* VstPlugEditorWind::getParentForPlugIn() const {
    auto* native = static_cast<plat::WindowRef>(getNativeWindow());
    // The returned pointer may hold a window id rather than an address, so it must not be
    // dereferenced here.
    if (const std::uint64_t id = plat::systemWindowId(native)) return reinterpret_cast<void*>(std::uintptr_t(id));
    return native;
}

void VstPlugEditorWind::followPlugInSize() {
    auto* native = static_cast<plat::WindowRef>(getNativeWindow());
    // Installed once: a second call finds sizeHandler set and leaves.
    if (!native || sizeHandler) return;
    // The handler goes with the window's target.
    sizeHandler = plat::windowTarget(native)->install(
        {{plat::kClassWindow, plat::kWindowEventForeignChildResized}}, [this](plat::HandlerCall&, plat::Event& event) {
            plat::PointF size;
            // A missing or empty size is passed on unhandled, so the window never shrinks to
            // nothing.
            if (!event.get(plat::kParamDimensions, size) || size.x < 1 || size.y < 1) return plat::kEventNotHandled;
            setSize(UPoint(int32(size.x), int32(size.y)));
            return plat::kNoErr;
        });
}

bool VstPlugEditorWind::keyDown(const UKeyCode& key) {
    // The program's menu keys come before the plug-in, as menu key equivalents do.
    if (key.modifiers & UKeyCode::kCommand)
        if (auto* application = dynamic_cast<WendelbarApplication*>(UApplication::getApplication()))
            if (application->handleFileKey(key)) return true;
    if (!plug) return false;
    // The character goes through signed char, so codes above 127 arrive negative: 0xE9 becomes
    // -23.
    const VstIntPtr answer = plug->dispatch(effEditKeyDown, VstInt32(static_cast<signed char>(key.character)),
                                            key.virtualKey, nullptr, translateModifiers(key.modifiers));
    return !plug->lastCallThrew() && answer > 0;
}

void VstPlugEditorWind::idle(const int32&) {
    if (plug) plug->dispatch(effEditIdle);
}

bool VstPlugEditorWind::canClose() {
    if (!UDocWindow::canClose()) return false;
    // The quit was asked already.
    auto* application = dynamic_cast<WendelbarApplication*>(UApplication::getApplication());
    // Without this the user would get the same question twice.
    if (application && application->isQuitConfirmed()) return true;
    char question[512];
    std::snprintf(question, sizeof question, "Do you want to quit %s?", getName().str());
    return UAlert::ask(question, "Quit", "Cancel") == 1;
}

void VstPlugEditorWind::close() {
    // The editor is closed while its parent window still exists, and the pointers are cleared so
    // that nobody uses them afterwards. A window that is not the plug-in's registered editor
    // leaves both alone.
    if (plug && plug->editorWindow == this) {
        plug->dispatch(effEditClose);
        plug->editorWindow = nullptr;
        plug->nativeEditorWindow = nullptr;
    }
    UDocWindow::close();
    if (UController* controller = UController::getController()) controller->quit();
}
