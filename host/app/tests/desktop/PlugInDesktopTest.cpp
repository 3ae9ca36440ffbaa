// The full edition's editor inside a plain host's window (vst-test-host) on the desktop: drawn
// inside the host's window, its macro page's smaller size reaching the host, which sizes its
// window to it, its menus opening under their buttons and at the pointer, and at the end the
// plug-in unloaded with no thread of its own left behind.

#include "host/app/tests/desktop/DesktopTestSupport.h"

using namespace desktop;

namespace {

// Drives one vst-test-host process through synthetic mouse and keyboard input and judges the
// result from window geometry, stacking order and screen images. The fixture starts that process
// once and keeps it in a static State which the tests share, so a page or window left open by one
// test is what the next one meets. Tests that switch page therefore return with F6, and tests that
// open windows close them. Coordinates are relative to the host's window and have its current
// screen position added just before use. The closing test ends the shared process, so it has to
// run after the others.
constexpr int kEditorWidth = 800, kEditorHeight = 580, kMacroHeight = 400;

class PlugInOnDesktop : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the host goes before the desktop it was launched
    // on. A non-empty why means that setup failed, and it holds the reason.
    struct State {
        Desktop desktop;
        Program host;
        fs::path folder;
        ::Window window = 0;
        std::string why;
    };
    static inline State* state = nullptr;

    // A failure here is only recorded in why. SetUp turns it into a skip or a failure for each
    // test.
    static void SetUpTestSuite() {
        state = new State;
        state->why = state->desktop.open();
        if (!state->why.empty()) return;
        const ProgramFolder folder("plugin");
        state->folder = folder.folder;
        state->why = state->desktop.launch(state->host, {SAMPLER_TEST_HOST, SAMPLER_FULL_MODULE}, folder, "Test Host",
                                           state->window);
    }

    // The host is stopped before its folder is removed, since its log lies there. The error code
    // overload keeps a failed removal from throwing.
    static void TearDownTestSuite() {
        if (!state) return;
        state->host.stop();
        std::error_code ignored;
        fs::remove_all(state->folder, ignored);
        delete state;
        state = nullptr;
    }

    void SetUp() override {
        if (!state || !state->why.empty()) {
            // rfind with position 0 tests for a prefix: a reason starting with "no desktop" skips
            // the test, while any other reason fails it.
            if (state && state->why.rfind("no desktop", 0) == 0) GTEST_SKIP() << state->why;
            FAIL() << (state ? state->why : std::string("no host"));
        }
        // The process is shared, so if it ended during an earlier test, the later ones stop here
        // instead of sending input to a window that is gone.
        ASSERT_TRUE(state->host.running()) << "the host ended; see " << state->folder / "program.log";
    }

    static Desktop& desk() { return state->desktop; }
    static Rect hostBounds() { return state->desktop.bounds(state->window); }

    // Besides activating the window, this puts the pointer at a fixed spot, 400,60 inside it, so
    // each test starts from the same pointer position.
    static void focusHost() {
        desk().activate(state->window);
        const Rect bounds = hostBounds();
        desk().move(bounds.left + 400, bounds.top + 60);
    }

    // Waits for the host's window to have the height.
    static int waitForHeight(int height) {
        // Polls every 50 ms for at most 3 seconds. The height is returned even on a timeout, so
        // the caller has to compare it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (hostBounds().height != height && std::chrono::steady_clock::now() < deadline)
            sleepMs(50);
        return hostBounds().height;
    }

    // x and y are relative to the host's window. With a buttonRect the menu must touch that
    // button, give or take 4 pixels; with null its top left corner must lie within 4 pixels of the
    // click. A failed ASSERT leaves only this helper, and the calling test goes on.
    static void checkMenu(const std::string& name, int x, int y, unsigned button, const Rect* buttonRect) {
        const Rect host = hostBounds();
        // Taken before the click, so that the new menu can be told from pop-ups already open.
        const auto before = desk().popups();
        desk().click(host.left + x, host.top + y, button);
        const ::Window menu = desk().waitForPopup(before);
        ASSERT_NE(menu, 0u) << name << ": no menu opened";
        const Rect bounds = desk().bounds(menu);
        if (buttonRect) {
            const Rect onScreen{host.left + buttonRect->left, host.top + buttonRect->top, buttonRect->width,
                                buttonRect->height};
            EXPECT_TRUE(bounds.grown(4).intersects(onScreen))
                << name << ": the menu " << bounds << " is away from its button " << onScreen;
        } else {
            EXPECT_LE(std::abs(bounds.left - (host.left + x)), 4)
                << name << ": the menu " << bounds << " is not at the "
                << "pointer";
            EXPECT_LE(std::abs(bounds.top - (host.top + y)), 4) << name << ": the menu " << bounds << " is not at the "
                                                                << "pointer";
        }
        expectDrawnAndKept(desk(), name, bounds, true, false);
        desk().key(XK_Escape);
        EXPECT_TRUE(desk().waitForNoPopups()) << name << " stays open after Esc";
    }
};

} // namespace

TEST_F(PlugInOnDesktop, TheEditorFillsTheHostsWindow) {
    const Rect bounds = hostBounds();
    EXPECT_EQ(bounds.width, kEditorWidth);
    EXPECT_EQ(bounds.height, kEditorHeight);
    focusHost();
    expectDrawnAndKept(desk(), "plugin-global", hostBounds());
}

TEST_F(PlugInOnDesktop, TheMacroPagesSizeReachesTheHost) {
    focusHost();
    desk().key(XK_F12);
    // The resize takes a round trip: the plug-in asks the host, which asks the X server. The
    // height is therefore polled, going from 580 to 400 while the width stays 800.
    EXPECT_EQ(waitForHeight(kMacroHeight), kMacroHeight) << "the host's window keeps the old size";
    EXPECT_EQ(hostBounds().width, kEditorWidth);
    expectDrawnAndKept(desk(), "plugin-macro", hostBounds());
    focusHost();
    desk().key(XK_F6);
    EXPECT_EQ(waitForHeight(kEditorHeight), kEditorHeight);
    expectDrawnAndKept(desk(), "plugin-global-again", hostBounds(), false);
}

TEST_F(PlugInOnDesktop, TheEditorIsActiveAgainWhenAnotherProgramGaveTheKeyboardBack) {
    focusHost();
    // The loop page's check boxes show whether the editor is active.
    const Rect boxes{hostBounds().left + 506, hostBounds().top + 347, 14, 90};
    // Grabbed before F8 is sent, otherwise a fast redraw could already be in the picture and no
    // change would be seen.
    const Image before = desk().grab(boxes);
    desk().key(XK_F8);
    desk().waitForChange(boxes, before);
    // A click on an empty part of the page gives the editor the keyboard.
    desk().click(hostBounds().left + 760, hostBounds().top + 473);
    const Image active = desk().settled(boxes);
    const ::Window other = desk().showOther({hostBounds().left + 200, hostBounds().top + 100, 200, 100});
    // A loaded machine (a sanitizer build among other tests) takes a while to pass the focus on.
    desk().waitForChange(boxes, active, 10000);
    const Image away = desk().settled(boxes);
    desk().closeOther(other, state->window);
    const Image back = waitForImage(desk(), boxes, active, {}, 10000);
    // The same two conditions as the expectations below, so the three pictures are written just
    // when one of those fails.
    if (differingShare(active, away) == 0.0 || differingShare(active, back) > golden::kPixelShare) {
        writeImage(failureFolder() / "plugin-focus-active.png", active);
        writeImage(failureFolder() / "plugin-focus-away.png", away);
        writeImage(failureFolder() / "plugin-focus-back.png", back);
    }
    // Without this check the next one would prove little: boxes that never change would also match
    // their active picture at the end.
    EXPECT_GT(differingShare(active, away), 0.0) << "the check boxes do not show the editor inactive";
    EXPECT_LE(differingShare(active, back), golden::kPixelShare)
        << "the editor stays inactive after the keyboard came back to the host's window";
    focusHost();
    desk().key(XK_F6);
}

TEST_F(PlugInOnDesktop, MenusOpenUnderTheirButtonsAndAtThePointer) {
    focusHost();
    // The host has no menu strip, so points lie 22 pixels higher than in the standalone program's
    // tests: 541 here is 563 there. The click lands at 188 + 33 = 221, 541 + 8 = 549.
    const Rect programs{188, 541, 66, 17};
    checkMenu("plugin-programs-menu", programs.left + programs.width / 2, programs.top + 8, 1, &programs);
    focusHost();
    // Button 3 is the right button; the null rectangle selects the check against the pointer.
    checkMenu("plugin-global-context-menu", 400, 363, 3, nullptr);
}

TEST_F(PlugInOnDesktop, TheEditorsButtonsOpenTheirWindowsOverTheHost) {
    // The same windows as in the standalone program, so the same goldens.
    const struct {
        const char* name;
        int x;
        const char* title;
    } buttons[] = {{"full-modulation", 646, "Modulation"},
                   {"full-megatrigg", 679, "Megatrigg"},
                   {"full-alternate", 711, "Alternate"},
                   {"full-quick-controls", 742, "Quick Controls"},
                   {"full-browser-window", 774, "Browser"}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        focusHost();
        const auto before = desk().clients();
        // The windows listed before the click, so that one already open under the same title is
        // not taken for the new one.
        const std::set<::Window> known(before.begin(), before.end());
        desk().click(hostBounds().left + button.x, hostBounds().top + 18);
        const ::Window opened = desk().waitForClient(button.title, known);
        // Ends the whole test, so the buttons after a missing window are not tried.
        ASSERT_NE(opened, 0u) << "no window \"" << button.title << "\" opened";
        desk().activate(opened);
        expectDrawnAndKept(desk(), button.name, desk().bounds(opened));
        desk().close(opened);
        EXPECT_TRUE(desk().waitUntilGone(opened)) << button.name << " does not close";
    }
}

TEST_F(PlugInOnDesktop, TheModulationPanelStaysOverTheHostAfterAClickInTheEditor) {
    focusHost();
    const auto before = desk().clients();
    const std::set<::Window> known(before.begin(), before.end());
    desk().click(hostBounds().left + 646, hostBounds().top + 18);
    const ::Window panel = desk().waitForClient("Modulation", known);
    ASSERT_NE(panel, 0u) << "Mod opens no window \"Modulation\"";
    EXPECT_TRUE(desk().stackedOver(panel, state->window)) << "the panel opened under the host's window";
    // A click on an empty part of the editor, away from the panel.
    const Rect panelBounds = desk().bounds(panel).grown(8);
    const Rect host = hostBounds();
    // The fallback if the panel covers all three candidates; it equals the first of them.
    int x = host.left + 760, y = host.top + 473;
    // Takes the first point outside the panel's bounds, which were grown by 8 pixels. If the panel
    // covers 760,473 but not 400,200, the click goes to the latter.
    for (const auto& [px, py] : {std::pair{760, 473}, std::pair{400, 200}, std::pair{20, 300}})
        if (!panelBounds.contains(host.left + px, host.top + py)) {
            x = host.left + px;
            y = host.top + py;
            break;
        }
    const Image shown = desk().settled(desk().bounds(panel));
    desk().click(x, y);
    // A fixed pause, because success means that nothing changes and there is no event to wait for.
    sleepMs(300);
    EXPECT_TRUE(desk().stackedOver(panel, state->window)) << "a click in the editor buried the panel";
    const Image after = desk().settled(desk().bounds(panel));
    if (differingShare(shown, after) > golden::kPixelShare)
        writeImage(failureFolder() / "plugin-buried-panel.png", after);
    // Complements the stacking check by comparing what is actually visible where the panel lies.
    EXPECT_LE(differingShare(shown, after), golden::kPixelShare)
        << "the panel is no longer on screen; see " << failureFolder() / "plugin-buried-panel.png";
    desk().close(panel);
    EXPECT_TRUE(desk().waitUntilGone(panel));
}

// Last of the suite: the host closes the plug-in and unloads it, and no thread the plug-in started
// runs on into the code that went with it.
TEST_F(PlugInOnDesktop, ClosingTheHostUnloadsThePlugInWithNoThreadLeft) {
    // The window manager's close makes the host leave its loop, close the editor and the plug-in,
    // and unload the library. It then exits with 3 if extra threads or foreign X error handlers
    // remain, so status 0 below covers both. SetUp demands a running host, so a test placed after
    // this one would fail.
    desk().close(state->window);
    ASSERT_TRUE(state->host.waitForEnd(10000)) << "the host does not end on its window's close";
    const int status = state->host.status();
    std::ifstream in(state->folder / "program.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // WEXITSTATUS has a meaning only after a normal exit, hence the WIFEXITED test first;
    // otherwise the message gives the signal's number.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended with " << (WIFEXITED(status) ? "status " : "signal ")
        << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)) << ": " << log;
}
