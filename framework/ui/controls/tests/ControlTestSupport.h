#pragma once

// The test kit of the controls: a controller that records what controls ask of it and tell it, a
// mouse and key script that tracking loops consume through the tracking hook and the fake clock,
// and a fixture with a scheme and shown windows whose pixels can be read.

#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

#include "framework/edit/GEditModifiers.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UDialogControl.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// An IController that logs, in order, the values asked by name ("value NAME"), the conditions
// ("condition NAME"), the messages ("message NAME"; "begin TAG" and "end TAG" for edit brackets),
// the views made and built ("createView", "viewCreated NAME") and the changes its values tell it
// ("changed TAG VALUE"). Each change is also kept with the tick time it came at.
class ControlRecorder : public FController {
public:
    ControlRecorder() = default;
    ControlRecorder(const ControlRecorder&) = delete;
    ControlRecorder& operator=(const ControlRecorder&) = delete;
    // Every bound value forgets this controller, so values that outlive it stay usable.
    ~ControlRecorder() override {
        for (UValue* value : bound) {
            if (value->getController() == this) value->setController(nullptr, value->getTag(), false);
            value->release();
        }
    }

    // The value reports to this controller with the tag and sends it its edit brackets; one
    // reference is kept. With a name the skin builder finds it under that name.
    UValue* bind(UValue* value, int32 tag, const char* name = nullptr) {
        value->addRef();
        bound.push_back(value);
        value->setController(this, tag, false);
        value->setWantsEditMessages(true);
        if (name) named[name] = value;
        return value;
    }

    CmObject* getValue(const char* name) override {
        log.push_back(std::string("value ") + (name ? name : ""));
        const auto found = name ? named.find(name) : named.end();
        return found == named.end() ? nullptr : found->second;
    }
    bool checkCondition(const char* name) override {
        log.push_back(std::string("condition ") + (name ? name : ""));
        return name && conditions.count(name);
    }
    int32 notify(FMessage* message) override {
        const std::string name = message->getName().str() ? message->getName().str() : "";
        auto* value = dynamic_cast<UValue*>(message->getObject(UValue::kValueArgument));
        if (name == UValue::kBeginEdit && value)
            log.push_back("begin " + std::to_string(value->getTag()));
        else if (name == UValue::kEndEdit && value)
            log.push_back("end " + std::to_string(value->getTag()));
        else
            log.push_back("message " + name);
        messages.push_back(name);
        if (onMessage) return onMessage(message);
        return answer;
    }
    void update(CmObject* sender, int32 message) override {
        auto* value = dynamic_cast<UValue*>(sender);
        if (!value || message != kChanged) return;
        log.push_back("changed " + std::to_string(value->getTag()) + " " + std::to_string(value->getValue()));
        changes.push_back({UController::getTicks(), value->getValue(), value->getNormalized()});
    }
    UView* createView(FViewNode*, UIDescription*) override {
        log.push_back("createView");
        return nullptr;
    }
    UView* viewCreated(UView* view, FViewNode*) override {
        log.push_back(std::string("viewCreated ") + (view && view->getName().str() ? view->getName().str() : ""));
        return view;
    }

    // The entries of the log that begin with the prefix.
    std::vector<std::string> entries(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& each : log)
            if (each.compare(0, prefix.size(), prefix) == 0) out.push_back(each);
        return out;
    }
    int32 count(const std::string& prefix) const { return int32(entries(prefix).size()); }
    void clear() {
        log.clear();
        messages.clear();
        changes.clear();
    }

    struct Change {
        uint32 time;
        int32 value;
        float normalized;
    };
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<Change> changes;
    std::map<std::string, bool> conditions;
    // The answer to messages when onMessage is not set.
    int32 answer = 1;
    std::function<int32(FMessage*)> onMessage;

private:
    std::vector<UValue*> bound;
    std::map<std::string, UValue*> named;
};

// The toolkit's modifier bits (1 Shift, 2 Option, 4 Command, 8 Control) as the platform's.
inline uint32 platformModifiers(int32 bits) {
    uint32 out = 0;
    if (bits & 1) out |= plat::kModShift;
    if (bits & 2) out |= plat::kModOption;
    if (bits & 4) out |= plat::kModCommand;
    if (bits & 8) out |= plat::kModControl;
    return out;
}

// A press, the mouse's way while it is held and the release, as a tracking loop sees them: each
// pass of the loop (each call of the tracking hook) takes the next step, and once the steps are
// used up the button goes up. Points are in the coordinates of the view the script is made for,
// or global with moveToGlobal; moveBy moves from where the mouse is (a pointer warp included).
class MouseScript {
public:
    MouseScript(UView* view, plat::FakeClock& clock) : view(view), clock(clock) {}
    MouseScript(const MouseScript&) = delete;
    MouseScript& operator=(const MouseScript&) = delete;
    ~MouseScript() { UController::setTrackingHook(nullptr); }

    // One step: the mouse moves to the point.
    MouseScript& moveTo(int32 x, int32 y) { return add(Step::kLocal, UPoint(x, y)); }
    MouseScript& moveToGlobal(int32 x, int32 y) { return add(Step::kGlobal, UPoint(x, y)); }
    MouseScript& moveBy(int32 dx, int32 dy) { return add(Step::kRelative, UPoint(dx, dy)); }
    // One step in which the mouse rests.
    MouseScript& hold() { return add(Step::kNone, UPoint()); }
    // Steps in which the mouse rests, the clock moving by the interval at each.
    MouseScript& holdFor(int32 count, int32 milliseconds) {
        for (int32 i = 0; i < count; ++i)
            add(Step::kNone, UPoint(), milliseconds);
        return *this;
    }
    // From the next step on these modifiers are held (toolkit bits).
    MouseScript& modifiers(int32 bits) {
        pendingModifiers = bits;
        return *this;
    }
    // The clock moves by that much at every later step.
    MouseScript& tick(int32 milliseconds) {
        stepTime = milliseconds;
        return *this;
    }
    // A key goes to the view that has the keyboard focus (or the script's view) at the next step.
    MouseScript& key(const UKeyCode& code) {
        if (steps.empty()) hold();
        steps.back().keys.push_back(code);
        return *this;
    }
    // Something to do at the next step, before the mouse moves (a test looks at the screen).
    MouseScript& then(std::function<void()> action) {
        if (steps.empty()) hold();
        steps.back().action = std::move(action);
        return *this;
    }

    // Presses the buttons at the point (the view's coordinates) with the modifiers, calls the
    // view's mouseDown and answers it; the hook runs the steps while the view tracks.
    bool click(const UPoint& at, int32 clickModifiers = 0, int32 buttons = UController::kLeftButton) {
        UController* controller = UController::getController();
        UPoint global(at);
        view->localToGlobal(global);
        setMouse(global);
        heldModifiers = clickModifiers;
        plat::setCurrentModifiers(platformModifiers(clickModifiers));
        plat::setCurrentButtons(((buttons & UController::kLeftButton) ? 1u : 0u) |
                                ((buttons & UController::kRightButton) ? 2u : 0u) |
                                ((buttons & UController::kMiddleButton) ? 4u : 0u));
        if (controller) {
            controller->setModifiers(clickModifiers);
            controller->setMouseButtons(buttons);
            controller->setClickCount(1);
        }
        next = 0;
        passes = 0;
        UController::setTrackingHook([this] { step(); });
        const bool handled = view->mouseDown(at);
        UController::setTrackingHook(nullptr);
        plat::setCurrentButtons(0);
        return handled;
    }

    // Tracking passes run by the last click.
    int32 getPasses() const { return passes; }
    // Steps left when the loop ended.
    int32 getStepsLeft() const { return int32(steps.size()) - next; }
    // The global mouse position at each pass, before the step's move.
    std::vector<UPoint> seen;

private:
    struct Step {
        enum Kind { kNone, kLocal, kGlobal, kRelative };
        Kind kind = kNone;
        UPoint point;
        int32 modifiers = -1;
        int32 milliseconds = -1;
        std::vector<UKeyCode> keys;
        std::function<void()> action;
    };

    MouseScript& add(Step::Kind kind, const UPoint& point, int32 milliseconds = -1) {
        Step s;
        s.kind = kind;
        s.point = point;
        s.modifiers = pendingModifiers;
        pendingModifiers = -1;
        s.milliseconds = milliseconds < 0 ? stepTime : milliseconds;
        steps.push_back(std::move(s));
        return *this;
    }

    static void setMouse(const UPoint& global) {
        plat::setGlobalMouse(global.x, global.y);
        if (UController* controller = UController::getController()) controller->setLastMousePosition(global);
    }

    void step() {
        ++passes;
        const plat::QDPoint now = plat::globalMouse();
        seen.emplace_back(now.h, now.v);
        if (next >= int32(steps.size())) {
            plat::setCurrentButtons(0);
            return;
        }
        Step& s = steps[size_t(next++)];
        if (s.action) s.action();
        if (s.milliseconds > 0) clock.advance(s.milliseconds);
        if (s.modifiers >= 0) {
            heldModifiers = s.modifiers;
            plat::setCurrentModifiers(platformModifiers(s.modifiers));
        }
        switch (s.kind) {
        case Step::kLocal: {
            UPoint global(s.point);
            view->localToGlobal(global);
            setMouse(global);
            break;
        }
        case Step::kGlobal:
            setMouse(s.point);
            break;
        case Step::kRelative:
            setMouse(UPoint(now.h + s.point.x, now.v + s.point.y));
            break;
        case Step::kNone:
            break;
        }
        for (const UKeyCode& code : s.keys) {
            UController* controller = UController::getController();
            UView* target = controller && controller->getFocus() ? controller->getFocus() : view;
            target->keyDown(code);
        }
    }

    UView* view;
    plat::FakeClock& clock;
    std::vector<Step> steps;
    int32 next = 0;
    int32 passes = 0;
    int32 pendingModifiers = -1;
    int32 heldModifiers = 0;
    int32 stepTime = 0;
};

// A control drawn by a native control of its own class: the native control fills itself with
// one colour while active and another while inactive, through the window's backbuffer.
class NativeSwatch : public UDialogControl {
public:
    static constexpr uint32 kActiveColor = 0x3070D0u, kInactiveColor = 0xA0A0A0u;
    static constexpr const char* kClassId = "test.controls.swatch";

    NativeSwatch(const URect& frame, UValue* value, const char* name) : UDialogControl(frame, value, name) {}
    NativeSwatch(const NativeSwatch& other) : UDialogControl(other) {}
    CmObject* clone() const override { return new NativeSwatch(*this); }

    bool attached(UView* parent) override {
        registerClass();
        plat::Event init(plat::kClassObject, plat::kObjectInitialize);
        plat::NativeView* made = nullptr;
        constructing() = this;
        plat::createViewObject(kClassId, init, made);
        constructing() = nullptr;
        installNativeControl(made);
        return UControl::attached(parent);
    }
    bool removed(UView* parent) override {
        disposeNativeControl();
        return UControl::removed(parent);
    }
    int32 draws = 0;

private:
    static NativeSwatch*& constructing() {
        static NativeSwatch* control = nullptr;
        return control;
    }
    static void registerClass() {
        if (plat::findViewClass(kClassId)) return;
        plat::registerViewClass(
            kClassId, plat::kBaseViewClassID,
            {{plat::kClassObject, plat::kObjectConstruct}, {plat::kClassControl, plat::kControlDraw}},
            [](plat::HandlerCall&, plat::Event& event, void* instance) -> int32 {
                if (event.is(plat::kClassObject, plat::kObjectConstruct)) {
                    event.setInt(plat::kParamObjectInstance, int64(reinterpret_cast<std::intptr_t>(constructing())));
                    return plat::kNoErr;
                }
                if (!instance || !event.is(plat::kClassControl, plat::kControlDraw)) return plat::kEventNotHandled;
                static_cast<NativeSwatch*>(instance)->drawNative();
                return plat::kNoErr;
            });
    }
    void drawNative() {
        ++draws;
        plat::NativeView* native = getNativeControl();
        std::unique_ptr<plat::Context> context = beginNativeDrawing(this, native);
        if (!context) return;
        const uint32 rgb = native->active ? kActiveColor : kInactiveColor;
        context->setRGBFillColor(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1);
        context->fillRect(
            {0, 0, double(native->frame.right - native->frame.left), double(native->frame.bottom - native->frame.top)});
        endNativeDrawing(context);
    }
};

// A new 32-bit bitmap of that size, painted by the painter (the caller releases it).
inline UDIBitmap* paintBitmap(int32 width, int32 height, const std::function<void(UDrawPort&)>& painter) {
    auto* bitmap = new UDIBitmap(UPoint(width, height), 32);
    UOffscreen device(bitmap);
    device.setClipRect(URect(0, 0, width, height));
    {
        UDrawPort port(&device, UPoint(0, 0));
        painter(port);
    }
    return bitmap;
}

// The Mac key code and character of a key a test presses.
struct TestKey {
    uint32 code, character;
};

// A controller with a fake clock, the grey scheme with theme colours and fonts, one display, and
// shown document windows (composited, no title bar) that close at the end.
class ControlFixture : public ControllerFixture {
protected:
    explicit ControlFixture(int32 mode = 0) : ControllerFixture(mode) {
        // The start-up hooks register the controls' modifier group.
        if (!GEditModifierPool::getModifierPool().find(UControl::kModifierGroup)) FInitializer::runAll();
        plat::resetDisplays();
        scheme = new UGrayScheme;
        scheme->loadThemeColors();
        scheme->loadThemeFonts();
        UScheme::setApplicationScheme(scheme);
    }
    ~ControlFixture() override {
        UController::setTrackingHook(nullptr);
        plat::setCurrentButtons(0);
        plat::setCurrentModifiers(0);
        for (UWindow* window : windows)
            window->close();
        UScheme::setApplicationScheme(nullptr);
        scheme->release();
    }

    // A shown window of that frame (screen coordinates of its content) holding the view.
    UDocWindow* showInWindow(UView* view, const URect& frame = URect(100, 100, 300, 200), int32 style = 0) {
        auto* window = new UDocWindow(frame, style | UWindow::kNoTitleBar, "controls");
        window->setBackground(UBrush(UColor(0xE8E8E8u)));
        if (view) window->addView(view);
        window->show();
        window->setDrawingSuspended(false);
        windows.push_back(window);
        return window;
    }
    static plat::WindowRef native(UWindow* window) { return static_cast<plat::WindowRef>(window->getNativeWindow()); }

    static plat::EventRef toWindow(UWindow* window, plat::EventRef event) {
        event->setDestination(plat::windowTarget(native(window)));
        return event;
    }
    // A press and release of the key, taken by the window as its events; answers the press.
    plat::EventRef press(UWindow* window, TestKey key, uint32 modifiers = 0) {
        plat::EventRef down = toWindow(window, plat::inject::keyDown(key.code, key.character, modifiers));
        toWindow(window, plat::inject::keyUp(key.code, key.character, modifiers));
        pass();
        return down;
    }
    void type(UWindow* window, const std::u32string& text) {
        for (char32_t c : text) {
            uint32 code = 0x100;
            if (c < 0x80) plat::findKeyCode(char(c), code);
            press(window, {code, uint32(c)});
        }
    }
    // What a pass of the event loop does: the events, then the changes values deferred.
    void pass() {
        dispatchAll();
        FDependencies::instance->deliverDeferredChanges(nullptr);
    }

    // Paints the whole window and reads what its backbuffer holds.
    struct Pixels {
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        // 0xRRGGBB of a pixel (the backbuffer is opaque where the window drew).
        uint32 at(int32 x, int32 y) const {
            const uint8* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
            return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
        }
    };
    Pixels snapshot(UWindow* window) {
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        Pixels out;
        plat::readSurfacePixels(plat::windowBackbuffer(native(window)), out.bytes, out.width, out.height);
        return out;
    }
    ::testing::AssertionResult matchesGolden(const std::string& name, UWindow* window) {
        Pixels p = snapshot(window);
        return golden::matchesGolden(name, p.bytes.data(), p.width, p.height, p.width * 4);
    }

    UGrayScheme* scheme = nullptr;
    std::vector<UWindow*> windows;
};
