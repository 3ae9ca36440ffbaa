// The on-screen keyboard on a real X server, clicked with the server's pointer as a user clicks
// it: a press of a few tenths of a second plays the key until the release, and a drag out of the
// window ends the note there. Skipped without a display or XTest.

#ifdef SAMPLER_HAVE_X11

#include "platform/x11/tests/X11ControlTestSupport.h"

#include "platform/PlatInput.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/plugin/IKeyboardPlayer.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

class NotePlayer : public IKeyboardPlayer {
public:
    void playKey(int32 type, int32 key, int32) override {
        calls.push_back((type ? "on " : "off ") + std::to_string(key));
    }
    std::vector<std::string> calls;
};

class KeyboardViewX11Test : public X11ControlFixture {
protected:
    void SetUp() override {
        X11ControlFixture::SetUp();
        if (IsSkipped()) return;
        auto* frame = new CFrame(URect(0, 0, 720, 80));
        showInWindow(frame, URect(100, 100, 820, 180));
        view = new KeyboardView(CRect(10, 10, 710, 70), &player);
        frame->addView(view);
        view->setBlackKeyHeight(30);
        view->setZoom({1.0, 1.0, 0.0, 1.0});
        deliver();
    }
    void TearDown() override {
        UController::setTrackingHook(nullptr);
        X11ControlFixture::TearDown();
    }
    // The server's pointer on the view's point; the button goes down and the events are handed
    // to the framework, whose tracking runs the hook until it returns.
    void pressAt(const UPoint& at, std::function<void(double seconds)> whileHeld) {
        UPoint global(at);
        view->localToGlobal(global);
        XTestFakeMotionEvent(peer, DefaultScreen(peer), global.x, global.y, 0);
        deliver();
        const auto start = std::chrono::steady_clock::now();
        UController::setTrackingHook([&, whileHeld] {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            steps++;
            // A loop that never sees the release would freeze the program: the test ends it.
            if (seconds > 5.0) plat::setCurrentButtons(0);
            whileHeld(seconds);
            XSync(peer, False);
        });
        XTestFakeButtonEvent(peer, 1, True, 0);
        deliver();
        UController::setTrackingHook(nullptr);
        tracked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void release() {
        if (!released) XTestFakeButtonEvent(peer, 1, False, 0);
        released = true;
    }

    NotePlayer player;
    KeyboardView* view = nullptr;
    int32 steps = 0;
    double tracked = 0;
    bool released = false;
};

} // namespace

TEST_F(KeyboardViewX11Test, AShortPressPlaysTheKeyUntilTheRelease) {
    for (const double hold : {0.1, 0.4, 0.8}) {
        SCOPED_TRACE(hold);
        player.calls.clear();
        released = false;
        const int32 x = int32(view->getStripeX(60)) + 2;
        int32 velocity = 0;
        const int32 key = view->keyAt(UPoint(x, 55), velocity);
        pressAt(UPoint(x, 55), [&](double seconds) {
            if (seconds >= hold) release();
        });
        EXPECT_LT(tracked, 4.0) << "the release ended the tracking";
        EXPECT_GE(tracked, hold);
        EXPECT_EQ(player.calls, (std::vector<std::string>{"on " + std::to_string(key), "off " + std::to_string(key)}));
        EXPECT_EQ(plat::currentButtons() & 1, 0u);
        deliver();
    }
}

TEST_F(KeyboardViewX11Test, LeavingTheWindowWithTheButtonHeldStopsTheNote) {
    const int32 x = int32(view->getStripeX(64)) + 2;
    int32 velocity = 0;
    const int32 key = view->keyAt(UPoint(x, 55), velocity);
    UPoint away(x, 400);
    view->localToGlobal(away);
    pressAt(UPoint(x, 55), [&](double seconds) {
        if (seconds >= 0.2) XTestFakeMotionEvent(peer, DefaultScreen(peer), away.x, away.y, 0);
    });
    EXPECT_LT(tracked, 4.0) << "leaving the window ended the tracking";
    EXPECT_EQ(player.calls, (std::vector<std::string>{"on " + std::to_string(key), "off " + std::to_string(key)}));
    release();
    deliver();
}

#endif
