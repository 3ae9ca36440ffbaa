#pragma once

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A controller whose input dispatch records what reaches it; the answer is scripted.
class RecordingController : public UController {
public:
    explicit RecordingController(int32 mode = 0) : UController(mode) {}

    bool dispatchMouseMove(const UPoint& where) override {
        moves.push_back(where);
        return takesInput;
    }
    bool dispatchMouseUp(const UPoint& where) override {
        ups.push_back(where);
        return takesInput;
    }
    bool dispatchKeyDown(const UKeyCode& key) override {
        keys.push_back({"down", key});
        return takesInput;
    }
    bool dispatchKeyUp(const UKeyCode& key) override {
        keys.push_back({"up", key});
        return takesInput;
    }
    void setWaitCursor(bool state) override {
        waitCursors.push_back(state);
        UController::setWaitCursor(state);
    }

    struct Key {
        std::string what;
        UKeyCode key;
        bool operator==(const Key& other) const { return what == other.what && key.isSameAs(other.key); }
    };
    std::vector<UPoint> moves, ups;
    std::vector<Key> keys;
    // Each switch of the wait cursor, in order.
    std::vector<bool> waitCursors;
    bool takesInput = true;
};

inline std::ostream& operator<<(std::ostream& out, const RecordingController::Key& key) {
    return out << key.what << " {" << int(uint8(key.key.character)) << "," << int(key.key.virtualKey) << ","
               << int(key.key.modifiers) << "}";
}

// Logs the messages it is handed and may act on each.
class MessageLog : public CmObject {
public:
    int32 notify(FMessage* message) override {
        names.push_back(message->getName().str());
        if (onNotify) onNotify(message);
        return true;
    }
    std::vector<std::string> names;
    std::function<void(FMessage*)> onNotify;
};

// A fake clock, an empty queue, no buttons or keys, the US layout, and a controller.
class ControllerFixture : public ::testing::Test {
protected:
    explicit ControllerFixture(int32 mode = 0) : controller(mode) {
        plat::mainQueue().flush();
        plat::resetInput();
        plat::setKeyboardLayout(plat::KeyboardLayout::US);
        plat::setFrontWindow(nullptr);
        UController::setNextIdleTime(0);
    }
    ~ControllerFixture() override {
        plat::mainQueue().flush();
        plat::setMenuTracker(nullptr);
    }

    // Takes every queued event and sends it to the dispatcher.
    void dispatchAll() {
        while (plat::EventRef event = plat::mainQueue().receive({}, 0, true))
            plat::dispatcherTarget().send(*event);
    }

    plat::ScopedFakeClock clock{100000};
    RecordingController controller;
};
