// The standalone program on a desktop with a window manager, as a user meets it: with the player
// edition and with the full edition, every page, every window and dialog that a button or key of
// the editor and of the program opens, and each pop-up and context menu. The tests of a suite
// run in order on one running program; points are the window's own (its menu strip included).

#include "host/app/tests/desktop/DesktopTestSupport.h"

#include <cmath>
#include <utility>

using namespace desktop;

namespace {

constexpr int kStrip = 22; // the program's menu strip above the editor
constexpr int kEditorWidth = 800, kEditorHeight = 580, kMacroHeight = 400;

struct Point {
    int x, y;
};

// One program on the desktop for a whole suite.
class ProgramOnDesktop : public ::testing::Test {
protected:
    struct State {
        Desktop desktop;
        Program program;
        fs::path folder;
        ::Window main = 0;
        ::Window preferences = 0;
        std::string why; // not empty: the suite cannot run
    };
    static inline State* state = nullptr;

    // Starts the program of the bundle in a folder of its own on a first start (which opens the
    // preferences beside the editor's window).
    static void startProgram(const fs::path& program, const std::string& folderName, const std::string& title,
                             const std::map<std::string, std::string>& audio = {{"SAMPLER_AUDIO", "null"}}) {
        state = new State;
        state->why = state->desktop.open();
        if (!state->why.empty()) return;
        ProgramFolder folder(folderName);
        state->folder = folder.folder;
        const fs::path& f = state->folder;
        // The options page shows the machine's memory: the same figures on every machine.
        std::ofstream(f / "meminfo") << "MemTotal: 4194304 kB\nMemFree: 1048576 kB\nActive: 2097152 kB\n"
                                        "Inactive: 524288 kB\nUnevictable: 0 kB\nMlocked: 0 kB\n";
        // The file dialogs (zenity) need the machine's types and settings, not its icons.
        std::error_code linked;
        for (const char* shared : {"mime", "glib-2.0"})
            fs::create_directory_symlink(fs::path("/usr/share") / shared, f / "support" / shared, linked);
        folder.environment["SAMPLER_MEMINFO_FILE"] = (f / "meminfo").string();
        // No sound card: the null device or a file, and MIDI inside the program.
        for (const auto& [name, value] : audio)
            folder.environment[name] = value;
        folder.environment["SAMPLER_MIDI"] = "virtual";
        // The window is named after the plug-in's product.
        state->why = state->desktop.launch(state->program, {program.string()}, folder, title, state->main);
        if (!state->why.empty()) return;
        state->preferences = state->desktop.waitForClient("Preferences", {state->main}, 5000);
    }

    static void endProgram() {
        if (!state) return;
        state->program.stop();
        std::error_code ignored;
        fs::remove_all(state->folder, ignored);
        delete state;
        state = nullptr;
    }

    void SetUp() override {
        if (!state || !state->why.empty()) {
            if (state && state->why.rfind("no desktop", 0) == 0) GTEST_SKIP() << state->why;
            FAIL() << (state ? state->why : std::string("no program"));
        }
        ASSERT_TRUE(state->program.running()) << "the program ended; see " << state->folder / "program.log";
    }

    static Desktop& desk() { return state->desktop; }
    static ::Window mainWindow() { return state->main; }
    static Rect mainBounds() { return state->desktop.bounds(state->main); }

    // A point of the main window on the screen.
    static Point at(Point p) {
        const Rect bounds = mainBounds();
        return {bounds.left + p.x, bounds.top + p.y};
    }

    static void clickMain(Point p, unsigned button = 1) {
        const Point screen = at(p);
        desk().click(screen.x, screen.y, button);
    }

    static std::set<::Window> listed() {
        const auto clients = desk().clients();
        return {clients.begin(), clients.end()};
    }

    // The window comes to the front with the focus, with the pointer over it.
    static void focusMain() {
        desk().activate(mainWindow());
        const Point p = at({400, 8});
        desk().move(p.x, p.y);
    }

    // The editor's page the function key names, drawn and settled. What a key before it asked
    // for settles first, so a late redraw of the page before is not taken for this one.
    static bool showPage(KeySym key) {
        focusMain();
        const Rect page = mainBounds();
        const Image before = desk().settled(page);
        desk().key(key);
        if (!desk().waitForChange(page, before)) return false;
        desk().settled(page);
        return true;
    }

    // The window a click or key opened: checked, then closed by the window manager's close.
    static void checkOpenedWindow(const std::string& name, const std::string& title, const std::set<::Window>& known) {
        const ::Window opened = desk().waitForClient(title, known);
        ASSERT_NE(opened, 0u) << name << ": no window \"" << title << "\" opened";
        desk().activate(opened);
        expectDrawnAndKept(desk(), name, desk().bounds(opened));
        desk().close(opened);
        EXPECT_TRUE(desk().waitUntilGone(opened)) << name << " does not close";
    }

    // A menu a click opens: under or over its button (a pop-up button's menu lies over it with
    // the chosen item on the button), or at the pointer; drawn, kept and as its golden; Esc
    // closes it.
    static void checkMenu(const std::string& name, Point where, unsigned button, const Rect* buttonRect) {
        const auto before = desk().popups();
        clickMain(where, button);
        const ::Window menu = desk().waitForPopup(before);
        ASSERT_NE(menu, 0u) << name << ": no menu opened";
        const Rect bounds = desk().bounds(menu);
        const Point pointer = at(where);
        if (buttonRect) {
            const Point corner = at({buttonRect->left, buttonRect->top});
            const Rect onScreen{corner.x, corner.y, buttonRect->width, buttonRect->height};
            EXPECT_TRUE(bounds.grown(4).intersects(onScreen))
                << name << ": the menu " << bounds << " is away from its button " << onScreen;
        } else {
            EXPECT_LE(std::abs(bounds.left - pointer.x), 4) << name << ": the menu " << bounds << " is not at the "
                                                            << "pointer " << pointer.x << "," << pointer.y;
            EXPECT_LE(std::abs(bounds.top - pointer.y), 4) << name << ": the menu " << bounds << " is not at the "
                                                           << "pointer " << pointer.x << "," << pointer.y;
        }
        expectDrawnAndKept(desk(), name, bounds, true, false);
        desk().key(XK_Escape);
        EXPECT_TRUE(desk().waitForNoPopups()) << name << " stays open after Esc";
    }

    // The whole window, menu strip and editor.
    static void checkMain(const std::string& name) {
        focusMain();
        expectDrawnAndKept(desk(), name, mainBounds());
    }
};

// The program with the bundle's own plug-in, the player edition.
class PlayerOnDesktop : public ProgramOnDesktop {
protected:
    static void SetUpTestSuite() { startProgram(SAMPLER_WENDELBAR_EXECUTABLE, "player", "KorvelPlayer"); }
    static void TearDownTestSuite() { endProgram(); }
};

// The program with the player edition whose sound goes to a file, paced as a sound card plays.
class PlayerPartsOnDesktop : public ProgramOnDesktop {
protected:
    static fs::path soundFile() {
        return fs::temp_directory_path() / ("desktop-parts-" + std::to_string(getpid()) + ".wav");
    }
    static void SetUpTestSuite() {
        startProgram(SAMPLER_WENDELBAR_EXECUTABLE, "parts", "KorvelPlayer",
                     {{"SAMPLER_AUDIO", "file"},
                      {"SAMPLER_AUDIO_FILE", soundFile().string()},
                      {"SAMPLER_AUDIO_FILE_PACED", "1"}});
    }
    static void TearDownTestSuite() {
        endProgram();
        std::error_code ignored;
        fs::remove(soundFile(), ignored);
    }

    // Return in a file dialog of zenity's once it took the typed name (a completion list that
    // showed meanwhile takes the first Return).
    static void enterInDialog(::Window dialog) {
        for (int attempt = 0; attempt < 3 && desk().viewable(dialog); ++attempt) {
            sleepMs(500);
            desk().key(XK_Return);
            desk().waitUntilGone(dialog, 2000);
        }
    }

    // The loudest sample the program wrote from the byte offset on (float samples after "data").
    static float peakFrom(std::uintmax_t offset) {
        std::ifstream in(soundFile(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t data = bytes.find("data");
        if (data == std::string::npos) return 0.0f;
        const std::size_t start = data + 8, from = start + (std::max<std::uintmax_t>(offset, start) - start) / 8 * 8;
        float peak = 0.0f;
        for (std::size_t at = from; at + 4 <= bytes.size(); at += 4) {
            float sample = 0.0f;
            std::memcpy(&sample, bytes.data() + at, 4);
            peak = std::max(peak, std::abs(sample));
        }
        return peak;
    }
};

// The program with the full edition as its plug-in, in a bundle of its own.
class FullOnDesktop : public ProgramOnDesktop {
protected:
    static void SetUpTestSuite() {
        const fs::path bundle = fs::temp_directory_path() / ("desktop-full-bundle-" + std::to_string(getpid())) / "app";
        const fs::path contents = bundle / "Wendelbar.app" / "Contents";
        std::error_code error;
        fs::remove_all(bundle, error);
        fs::create_directories(contents / "x86_64-linux");
        fs::create_directories(contents / "Resources");
        fs::copy_file(SAMPLER_WENDELBAR_EXECUTABLE, contents / "x86_64-linux" / "Wendelbar", error);
        // Links where the file system allows, else copies.
        fs::copy(SAMPLER_FULL_BUNDLE, contents / "plugin.vst",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
        if (error) {
            error.clear();
            fs::remove_all(contents / "plugin.vst");
            fs::copy(SAMPLER_FULL_BUNDLE, contents / "plugin.vst", fs::copy_options::recursive, error);
        }
        fs::copy_file(SAMPLER_DEFAULT_BANK, contents / "korveldef.fxb", error);
        startProgram(contents / "x86_64-linux" / "Wendelbar", "full", "Korvel");
    }
    static void TearDownTestSuite() {
        endProgram();
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("desktop-full-bundle-" + std::to_string(getpid())), ignored);
    }
};

// The program's menus in its menu strip: the application's, File and Help.
void checkMenuStrip(const std::string& edition,
                    const std::function<void(const std::string&, Point, unsigned, const Rect*)>& checkMenu) {
    const struct {
        const char* name;
        Rect title;
    } menus[] = {{"application-menu", {2, 0, 170, kStrip}},
                 {"file-menu", {176, 0, 30, kStrip}},
                 {"help-menu", {220, 0, 36, kStrip}}};
    for (const auto& menu : menus)
        checkMenu(edition + "-" + menu.name, {menu.title.left + menu.title.width / 2, 10}, 1, &menu.title);
}

} // namespace

// --- the player edition

TEST_F(PlayerOnDesktop, AFirstStartShowsThePreferencesBesideTheEditor) {
    ASSERT_NE(state->preferences, 0u) << "no preferences window at the first start";
    desk().activate(state->preferences);
    expectDrawnAndKept(desk(), "player-preferences", desk().bounds(state->preferences));
    // Its Close button.
    const Rect bounds = desk().bounds(state->preferences);
    desk().click(bounds.left + 294, bounds.top + 449);
    EXPECT_TRUE(desk().waitUntilGone(state->preferences));
}

TEST_F(PlayerOnDesktop, TheEditorsWindow) {
    const Rect bounds = mainBounds();
    EXPECT_EQ(bounds.width, kEditorWidth);
    EXPECT_EQ(bounds.height, kEditorHeight + kStrip);
    checkMain("player-main");
}

TEST_F(PlayerOnDesktop, TheMenuStripsMenusOpenUnderTheirTitles) {
    focusMain();
    checkMenuStrip("player", checkMenu);
}

TEST_F(PlayerOnDesktop, ButtonsOpenTheirWindows) {
    const struct {
        const char* name;
        Point button;
        const char* title;
    } buttons[] = {{"player-options", {141, 471}, "Options"}, {"player-outputs", {229, 471}, "Outputs"}};
    for (const auto& button : buttons) {
        focusMain();
        const auto known = listed();
        clickMain(button.button);
        checkOpenedWindow(button.name, button.title, known);
    }
}

TEST_F(PlayerOnDesktop, TheContentButtonTellsThatThereIsNoContent) {
    focusMain();
    const auto known = listed();
    clickMain({318, 471});
    const ::Window alert = desk().waitForClient("Message", known);
    ASSERT_NE(alert, 0u);
    expectDrawnAndKept(desk(), "player-no-content", desk().bounds(alert));
    // A click on the editor's window leaves the alert over it, as the window waits for it.
    const Image shown = desk().settled(desk().bounds(alert));
    clickMain({600, 300});
    EXPECT_LE(differingShare(shown, desk().settled(desk().bounds(alert))), golden::kPixelShare)
        << "the alert went behind the window that waits for it";
    desk().activate(alert);
    desk().key(XK_Return);
    EXPECT_TRUE(desk().waitUntilGone(alert));
}

TEST_F(PlayerOnDesktop, TheAboutButtonShowsTheAboutWindow) {
    focusMain();
    const auto known = listed();
    clickMain({749, 578});
    checkOpenedWindow("player-about", "About", known);
}

TEST_F(PlayerOnDesktop, PopUpButtonsOpenTheirMenusAtThemselves) {
    const struct {
        const char* name;
        Rect button;
    } popups[] = {{"player-category-menu", {275, 53, 108, 18}},
                  {"player-subcategory-menu", {389, 53, 108, 18}},
                  {"player-output-menu", {543, 53, 74, 18}}};
    for (const auto& popup : popups) {
        focusMain();
        checkMenu(popup.name, {popup.button.right() - 6, popup.button.top + 8}, 1, &popup.button);
    }
}

TEST_F(PlayerOnDesktop, FileKeysOpenTheirDialogs) {
    // Command+F1 the preferences; the program's own window.
    focusMain();
    auto known = listed();
    desk().key(XK_F1, {XK_Control_L});
    checkOpenedWindow("player-preferences-again", "Preferences", known);

    // Command+S and Command+O: the file dialogs (zenity's, so no golden of ours); Esc cancels.
    for (const KeySym key : {XK_s, XK_o}) {
        focusMain();
        known = listed();
        desk().key(key, {XK_Control_L});
        const ::Window dialog = desk().waitForClient("", known);
        ASSERT_NE(dialog, 0u) << "no file dialog for Command+" << char(key);
        expectDrawnAndKept(desk(), std::string("player-file-dialog-") + char(key), desk().bounds(dialog), false, false);
        desk().activate(dialog);
        desk().key(XK_Escape);
        EXPECT_TRUE(desk().waitUntilGone(dialog)) << "Esc does not cancel the file dialog";
        EXPECT_TRUE(state->program.waitForChildren("zenity")) << "the file dialog's program does not end";
    }
    EXPECT_TRUE(state->program.running());
}

TEST_F(PlayerOnDesktop, MenuStripItemsOpenTheirWindows) {
    // Rows are the item's middle below the menu's top; a file dialog (zenity's) has no golden of
    // ours and is cancelled by Esc, the program's own windows close by the window manager.
    const struct {
        const char* name;
        Rect title;
        int row;
        const char* window;
        bool fileDialog;
    } items[] = {{"player-preferences-again", {2, 0, 170, kStrip}, 54, "Preferences", false},
                 {"player-save-bank", {176, 0, 30, kStrip}, 49, "", true},
                 {"player-load-bank", {176, 0, 30, kStrip}, 65, "", true},
                 {"player-vu-meters", {176, 0, 30, kStrip}, 102, "VU Meters", false}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        focusMain();
        const auto known = listed();
        const auto before = desk().popups();
        clickMain({item.title.left + item.title.width / 2, 10});
        const ::Window menu = desk().waitForPopup(before);
        ASSERT_NE(menu, 0u) << "no menu opened";
        const Rect bounds = desk().bounds(menu);
        desk().click(bounds.left + 50, bounds.top + item.row);
        if (!item.fileDialog) {
            checkOpenedWindow(item.name, item.window, known);
            continue;
        }
        const ::Window dialog = desk().waitForClient("", known);
        ASSERT_NE(dialog, 0u) << "no file dialog";
        expectDrawnAndKept(desk(), item.name, desk().bounds(dialog), false, false);
        desk().activate(dialog);
        desk().key(XK_Escape);
        EXPECT_TRUE(desk().waitUntilGone(dialog)) << "Esc does not cancel the file dialog";
        EXPECT_TRUE(state->program.waitForChildren("zenity")) << "the file dialog's program does not end";
    }
    EXPECT_TRUE(state->program.running());
}

TEST_F(PlayerOnDesktop, QuitAsksFirstAndEndsTheProgram) {
    // Run on its own, the first start's preferences would lie over the question.
    if (state->preferences) {
        desk().close(state->preferences);
        desk().waitUntilGone(state->preferences);
    }
    focusMain();
    auto known = listed();
    desk().key(XK_q, {XK_Control_L});
    ::Window question = desk().waitForClient("Question", known);
    ASSERT_NE(question, 0u) << "Command+Q does not ask";
    expectDrawnAndKept(desk(), "player-quit-question", desk().bounds(question));
    desk().key(XK_Escape);
    EXPECT_TRUE(desk().waitUntilGone(question));
    EXPECT_TRUE(state->program.running()) << "Cancel quit all the same";

    focusMain();
    known = listed();
    desk().key(XK_q, {XK_Control_L});
    question = desk().waitForClient("Question", known);
    ASSERT_NE(question, 0u);
    desk().key(XK_Return);
    // Saving and unloading may take a while on a loaded machine: a hang is what this catches.
    EXPECT_TRUE(state->program.waitForEnd(60000)) << "Quit does not end the program";
    const int status = state->program.status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended with " << (WIFEXITED(status) ? "status " : "signal ")
        << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)) << ": "
        << logTail(state->folder / "program.log");
}

// --- a part's program

TEST_F(PlayerPartsOnDesktop, APartsLoadButtonLoadsAProgramFileThatThePartThenPlays) {
    if (state->preferences) {
        desk().close(state->preferences);
        desk().waitUntilGone(state->preferences);
    }
    const fs::path saved = state->folder / "saved.fxp", chimes = state->folder / "chimes.fxp";
    // The current program saved (Command+S), then renamed inside the file.
    focusMain();
    auto known = listed();
    desk().key(XK_s, {XK_Control_L});
    ::Window dialog = desk().waitForClient("", known);
    ASSERT_NE(dialog, 0u) << "no save dialog";
    desk().activate(dialog);
    desk().key(XK_a, {XK_Control_L});
    desk().type(saved.string());
    enterInDialog(dialog);
    ASSERT_TRUE(desk().waitUntilGone(dialog, 10000));
    std::error_code unsaved;
    for (int i = 0; i < 100 && (!fs::exists(saved, unsaved) || fs::file_size(saved, unsaved) == 0); ++i)
        sleepMs(50);
    std::string bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const std::size_t name = bytes.find("KorvelTone");
    ASSERT_NE(name, std::string::npos) << "the saved program names its program";
    bytes.replace(name, 10, "DeskChimes");
    std::ofstream(chimes, std::ios::binary) << bytes;

    // Part 3's button, its program's name beside it; part 1's name shows the program of before.
    constexpr int kRow3 = 53 + 2 * 24;
    const Point load{68, kRow3 + 8};
    const auto nameOf = [](int top) {
        const Point corner = at({92, top});
        return Rect{corner.x, corner.y, 178, 18};
    };
    focusMain();
    const Image before = desk().settled(nameOf(kRow3));
    const Image other = desk().settled(nameOf(53));
    const auto popups = desk().popups();
    clickMain(load);
    const ::Window popup = desk().waitForPopup(popups);
    ASSERT_NE(popup, 0u) << "no content browser under the button";
    const Rect shown = desk().bounds(popup);
    EXPECT_LE(std::abs(shown.top - at({0, kRow3 + 18}).y), 6) << "the browser " << shown << " is not under the button";
    expectDrawnAndKept(desk(), "player-content-popup", shown, true, false);

    // Its first row opens the file dialog; the program's windows stay drawn meanwhile.
    const Rect strip{mainBounds().left, mainBounds().top, kEditorWidth, kStrip};
    const Image stripBefore = desk().settled(strip);
    known = listed();
    desk().click(shown.left + 90, shown.top + 29);
    dialog = desk().waitForClient("Load Program...", known);
    ASSERT_NE(dialog, 0u) << "\"Load Program...\" opens no file dialog";
    EXPECT_TRUE(desk().waitForNoPopups()) << "the browser stays open";
    desk().moveWindow(dialog, mainBounds().right() + 20, mainBounds().top + 200);
    EXPECT_LE(differingShare(stripBefore, waitForImage(desk(), strip, stripBefore, {}, 3000)), golden::kPixelShare)
        << "the menu strip is not drawn while the dialog is open";
    desk().activate(dialog);
    desk().type(chimes.string());
    enterInDialog(dialog);
    ASSERT_TRUE(desk().waitUntilGone(dialog, 10000));
    EXPECT_EQ(desk().waitForClient("Message", known, 1500), 0u) << "the program did not load";

    // The part's field names the loaded program, part 1's does not change.
    EXPECT_TRUE(desk().waitForChange(nameOf(kRow3), before)) << "part 3 does not show its new program";
    EXPECT_LE(differingShare(other, desk().settled(nameOf(53))), golden::kPixelShare);
    EXPECT_GT(differingShare(other, desk().settled(nameOf(kRow3))), 0.0) << "part 3 shows part 1's program";

    // The part is the current one: a key of the keyboard plays its program.
    std::error_code error;
    const std::uintmax_t written = fs::file_size(soundFile(), error);
    ASSERT_FALSE(error) << "no sound file";
    const Point keyboard = at({290, 555});
    desk().press(keyboard.x, keyboard.y);
    sleepMs(700);
    desk().release();
    sleepMs(1500);
    EXPECT_GT(peakFrom(written), 0.01f) << "the part is silent";
    EXPECT_TRUE(state->program.running());
}

TEST_F(PlayerPartsOnDesktop, AModalWindowKeepsTheWindowBehindDrawnAndTheFirstClickAfterItCounts) {
    // The menu strip is the program's own drawing, the rest the plug-in's.
    focusMain();
    const Rect strip{mainBounds().left, mainBounds().top, kEditorWidth, kStrip};
    const Image stripBefore = desk().settled(strip);
    auto known = listed();
    clickMain({141, 471});
    const ::Window options = desk().waitForClient("Options", known);
    ASSERT_NE(options, 0u) << "no options window";
    desk().moveWindow(options, mainBounds().left + 40, mainBounds().top - 10);
    sleepMs(300);
    desk().moveWindow(options, mainBounds().right() + 20, mainBounds().top + 100);
    EXPECT_LE(differingShare(stripBefore, waitForImage(desk(), strip, stripBefore, {}, 3000)), golden::kPixelShare)
        << "the menu strip is not drawn again behind the modal window";
    desk().activate(options);
    desk().key(XK_Escape);
    ASSERT_TRUE(desk().waitUntilGone(options));

    // Part 2's solo box takes the first click.
    const Point solo{769, 85};
    const Point corner = at({solo.x - 8, solo.y - 8});
    const Rect box{corner.x, corner.y, 16, 16};
    const Image off = desk().settled(box);
    clickMain(solo);
    EXPECT_TRUE(desk().waitForChange(box, off, 3000)) << "the first click after the modal window was lost";
    clickMain(solo);
    waitForImage(desk(), box, off, {}, 3000);
}

TEST_F(PlayerPartsOnDesktop, SigtermWhileAFileDialogIsOpenEndsTheProgramAsQuitDoes) {
    focusMain();
    const auto known = listed();
    desk().key(XK_o, {XK_Control_L});
    const ::Window dialog = desk().waitForClient("", known);
    ASSERT_NE(dialog, 0u) << "no file dialog";
    state->program.signal(SIGTERM);
    EXPECT_TRUE(state->program.waitForEnd(20000)) << "the program waits for the dialog";
    const int status = state->program.status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended with " << (WIFEXITED(status) ? "status " : "signal ")
        << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)) << ": "
        << logTail(state->folder / "program.log");
    EXPECT_TRUE(desk().waitUntilGone(dialog)) << "the dialog stays";
}

// --- the full edition

TEST_F(FullOnDesktop, EachPageOfTheEditor) {
    if (state->preferences) {
        desk().close(state->preferences);
        desk().waitUntilGone(state->preferences);
    }
    const struct {
        KeySym key;
        const char* page;
        int height;
    } pages[] = {{XK_F7, "keyzones", kEditorHeight}, {XK_F8, "loop", kEditorHeight},
                 {XK_F9, "sound", kEditorHeight},    {XK_F10, "browser", kEditorHeight},
                 {XK_F11, "options", kEditorHeight}, {XK_F12, "macro", kMacroHeight},
                 {XK_F6, "global", kEditorHeight}};
    for (const auto& page : pages) {
        focusMain();
        const Image before = desk().grab(mainBounds());
        desk().key(page.key);
        EXPECT_TRUE(desk().waitForChange(mainBounds(), before)) << page.page << " does not show";
        // The macro page's editor is smaller: the window takes its size.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (mainBounds().height != page.height + kStrip && std::chrono::steady_clock::now() < deadline)
            desktop::sleepMs(50);
        EXPECT_EQ(mainBounds().height, page.height + kStrip) << page.page;
        checkMain(std::string("full-") + page.page);
    }
}

TEST_F(FullOnDesktop, TheEditorIsActiveAgainWhenAnotherProgramGaveTheKeyboardBack) {
    focusMain();
    // The loop page's check boxes show whether the editor is active.
    const Point corner = at({506, kStrip + 347});
    const Rect boxes{corner.x, corner.y, 14, 90};
    const Image before = desk().grab(boxes);
    desk().key(XK_F8);
    desk().waitForChange(boxes, before);
    // A click on an empty part of the page gives the editor the keyboard.
    clickMain({760, kStrip + 473});
    const Image active = desk().settled(boxes);
    const ::Window other = desk().showOther({mainBounds().left + 200, mainBounds().top + 100, 200, 100});
    // A loaded machine (a sanitizer build among other tests) takes a while to pass the focus on.
    desk().waitForChange(boxes, active, 10000);
    const Image away = desk().settled(boxes);
    desk().closeOther(other, mainWindow());
    const Image back = waitForImage(desk(), boxes, active, {}, 10000);
    if (differingShare(active, away) == 0.0 || differingShare(active, back) > golden::kPixelShare) {
        writeImage(failureFolder() / "full-focus-active.png", active);
        writeImage(failureFolder() / "full-focus-away.png", away);
        writeImage(failureFolder() / "full-focus-back.png", back);
    }
    EXPECT_GT(differingShare(active, away), 0.0) << "the check boxes do not show the editor inactive";
    EXPECT_LE(differingShare(active, back), golden::kPixelShare)
        << "the editor stays inactive after the keyboard came back to its window";
    desk().key(XK_F6);
}

TEST_F(FullOnDesktop, TheMenuStripsMenusOpenUnderTheirTitles) {
    focusMain();
    checkMenuStrip("full", checkMenu);
}

TEST_F(FullOnDesktop, TheEditorsButtonsOpenTheirWindows) {
    const struct {
        const char* name;
        Point button;
        const char* title;
    } buttons[] = {{"full-modulation", {646, 40}, "Modulation"},
                   {"full-megatrigg", {679, 40}, "Megatrigg"},
                   {"full-alternate", {711, 40}, "Alternate"},
                   {"full-quick-controls", {742, 40}, "Quick Controls"},
                   {"full-browser-window", {774, 40}, "Browser"}};
    for (const auto& button : buttons) {
        focusMain();
        const auto known = listed();
        clickMain(button.button);
        checkOpenedWindow(button.name, button.title, known);
    }
}

TEST_F(FullOnDesktop, TheAboutButtonShowsTheAboutWindowWhoseScrollSwitchStopsTheCredits) {
    focusMain();
    const auto known = listed();
    clickMain({749, 590});
    const ::Window about = desk().waitForClient("About", known);
    ASSERT_NE(about, 0u) << "no window \"About\" opened";
    desk().activate(about);
    // The credits scroll along their line until the switch stops them at their start.
    const Rect bounds = desk().bounds(about);
    const Rect credits{bounds.left + 50, bounds.top + 272, 400, 16};
    EXPECT_TRUE(desk().waitForChange(credits, desk().grab(credits), 3000)) << "the credits do not scroll";
    desk().click(bounds.left + 466, bounds.top + 16);
    const Image stopped = desk().settled(credits);
    sleepMs(500);
    EXPECT_EQ(differingShare(stopped, desk().grab(credits)), 0.0) << "the scroll switch does not stop the credits";
    checkOpenedWindow("full-about", "About", known);
}

TEST_F(FullOnDesktop, PopUpButtonsOpenTheirMenusAtThemselves) {
    const struct {
        const char* name;
        Rect button;
    } popups[] = {{"full-programs-menu", {188, 563, 66, 17}},
                  {"full-zones-menu", {411, 563, 48, 17}},
                  {"full-part-output-menu", {307, 77, 76, 17}},
                  {"full-insert-fx-menu", {520, 447, 130, 17}}};
    for (const auto& popup : popups) {
        focusMain();
        checkMenu(popup.name, {popup.button.left + popup.button.width / 2, popup.button.top + 8}, 1, &popup.button);
    }
}

TEST_F(FullOnDesktop, ContextMenusOpenAtThePointer) {
    focusMain();
    // The global page's empty part below the parts.
    checkMenu("full-global-context-menu", {400, 385}, 3, nullptr);
}

// --- a quick click in a pop-up slider's box, a floating panel over the editor, the loop page's
// play toggles, the key-command editor and the bottom bar's category menu

namespace {

// Press and release at once, as a scripted click or a quick tap gives them.
void quickClick(Desktop& desktop, int x, int y) {
    desktop.move(x, y);
    XTestFakeButtonEvent(desktop.get(), 1, True, 0);
    XTestFakeButtonEvent(desktop.get(), 1, False, 0);
    XSync(desktop.get(), False);
}

} // namespace

TEST_F(FullOnDesktop, AQuickClickInThePreferencesTempoBoxLeavesTheTempo) {
    if (state->preferences) {
        desk().close(state->preferences);
        desk().waitUntilGone(state->preferences);
    }
    focusMain();
    const auto known = listed();
    desk().key(XK_F1, {XK_Control_L});
    const ::Window preferences = desk().waitForClient("Preferences", known);
    ASSERT_NE(preferences, 0u) << "Command+F1 opens no preferences";
    desk().activate(preferences);
    const Rect window = desk().bounds(preferences);
    const Rect box{window.left + 112, window.top + 385, 36, 20};
    const int x = window.left + 131, y = window.top + 395;
    desk().move(window.left + 300, window.top + 300);
    const Image before = desk().settled(box);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        quickClick(desk(), x, y);
        EXPECT_TRUE(desk().waitForNoPopups()) << "the slider stays open after the click";
        desk().move(window.left + 300, window.top + 300);
        const Image after = desk().settled(box);
        if (differingShare(before, after) > golden::kPixelShare) {
            writeImage(failureFolder() / "full-tempo-before.png", before);
            writeImage(failureFolder() / "full-tempo-after.png", after);
        }
        EXPECT_LE(differingShare(before, after), golden::kPixelShare)
            << "a quick click moved the tempo; see " << failureFolder() / "full-tempo-after.png";
    }
    // A held press opens the box's slider there, so the clicks above reached it.
    const auto popupsBefore = desk().popups();
    desk().move(x, y);
    XTestFakeButtonEvent(desk().get(), 1, True, 0);
    XSync(desk().get(), False);
    const ::Window slider = desk().waitForPopup(popupsBefore);
    XTestFakeButtonEvent(desk().get(), 1, False, 0);
    XSync(desk().get(), False);
    EXPECT_NE(slider, 0u) << "a press in the tempo box opens no slider";
    EXPECT_TRUE(desk().waitForNoPopups());
    desk().close(preferences);
    EXPECT_TRUE(desk().waitUntilGone(preferences));
}

TEST_F(FullOnDesktop, TheModulationPanelStaysOverTheEditorAfterAClickInTheEditor) {
    focusMain();
    const auto known = listed();
    clickMain({646, 40});
    const ::Window panel = desk().waitForClient("Modulation", known);
    ASSERT_NE(panel, 0u) << "Mod opens no window \"Modulation\"";
    EXPECT_TRUE(desk().stackedOver(panel, mainWindow())) << "the panel opened under the editor";
    // A click on an empty part of the editor's window, away from the panel.
    const Rect panelBounds = desk().bounds(panel).grown(8);
    const Point empty = [&] {
        for (const Point p : {Point{760, kStrip + 473}, Point{400, kStrip + 200}, Point{20, kStrip + 300}})
            if (!panelBounds.contains(at(p).x, at(p).y)) return p;
        return Point{760, kStrip + 473};
    }();
    const Image shown = desk().settled(desk().bounds(panel));
    clickMain(empty);
    sleepMs(300);
    EXPECT_TRUE(desk().stackedOver(panel, mainWindow())) << "a click in the editor buried the panel";
    const Image after = desk().settled(desk().bounds(panel));
    if (differingShare(shown, after) > golden::kPixelShare)
        writeImage(failureFolder() / "full-buried-panel.png", after);
    EXPECT_LE(differingShare(shown, after), golden::kPixelShare)
        << "the panel is no longer on screen; see " << failureFolder() / "full-buried-panel.png";
    desk().close(panel);
    EXPECT_TRUE(desk().waitUntilGone(panel));
}

TEST_F(FullOnDesktop, PlayAStaysOnUntilTheNextClick) {
    ASSERT_TRUE(showPage(XK_F8)) << "the loop page does not show";
    const Point playA{646, kStrip + 351};
    // The button's face inside the mark that shows which control was clicked last.
    const Point corner = at({620, kStrip + 348});
    const Rect button{corner.x, corner.y, 76, 7};
    const Point away = at({760, kStrip + 473});
    desk().move(away.x, away.y);
    const Image off = desk().settled(button);
    clickMain(playA);
    desk().move(away.x, away.y);
    const Image on = desk().settled(button);
    clickMain(playA);
    desk().move(away.x, away.y);
    const Image offAgain = desk().settled(button);
    if (differingShare(off, on) <= golden::kPixelShare || differingShare(off, offAgain) > golden::kPixelShare) {
        writeImage(failureFolder() / "full-play-a-off.png", off);
        writeImage(failureFolder() / "full-play-a-on.png", on);
        writeImage(failureFolder() / "full-play-a-off-again.png", offAgain);
    }
    EXPECT_GT(differingShare(off, on), golden::kPixelShare)
        << "Play A is not drawn pressed after a click; see " << failureFolder() / "full-play-a-on.png";
    EXPECT_LE(differingShare(off, offAgain), golden::kPixelShare)
        << "a second click leaves Play A on; see " << failureFolder() / "full-play-a-off-again.png";
    desk().key(XK_F6);
}

TEST_F(FullOnDesktop, KeyCommandsOpensTheKeyCommandEditor) {
    ASSERT_TRUE(showPage(XK_F11)) << "the options page does not show";
    const auto known = listed();
    clickMain({592, kStrip + 360});
    if (!desk().waitForClient("Key Commands", known)) {
        writeImage(failureFolder() / "full-no-key-commands.png", desk().grab(mainBounds()));
        FAIL() << "Key Commands opens no window; see " << failureFolder() / "full-no-key-commands.png";
    }
    checkOpenedWindow("full-key-commands", "Key Commands", known);
    focusMain();
    desk().key(XK_F6);
}

TEST_F(FullOnDesktop, TheBottomBarsCategoryMenuOpensAtItsButton) {
    focusMain();
    const Rect button{395, 582, 70, 17};
    checkMenu("full-bottom-category-menu", {button.left + button.width / 2, button.top + 8}, 1, &button);
}

namespace {

// A mono 16-bit WAV file of a tenth of a second of a tone.
void writeTone(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++)
            out.put(char(v >> (8 * i)));
    };
    const uint32_t frames = 4410;
    out.write("RIFF", 4);
    put(36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    for (const auto& [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {44100u, 4}, {88200u, 4}, {2u, 2}, {16u, 2}})
        put(v, n);
    out.write("data", 4);
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; i++)
        put(uint16_t(int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0))), 2);
}

} // namespace

// The browser page as a user works it with the pointer: its content scan opens its dialog, the
// folder chosen in the tree lists its samples, and the import button imports the one chosen
// through the mapping dialog.
TEST_F(FullOnDesktop, TheBrowserPagesScanAndImportButtonsOpenTheirDialogs) {
    fs::create_directories(state->folder / "home" / "Samples");
    writeTone(state->folder / "home" / "Samples" / "tone.wav");
    ASSERT_TRUE(showPage(XK_F10)) << "the browser page does not show";

    auto known = listed();
    clickMain({457, 68});
    const ::Window scan = desk().waitForClient("Auto Browse", known);
    ASSERT_NE(scan, 0u) << "\"Scan...\" opens no window \"Auto Browse\"";
    desk().close(scan);
    EXPECT_TRUE(desk().waitUntilGone(scan));

    // The home folder's expander, then its folder "Samples", then its sample in the folder view.
    focusMain();
    const Rect folderView{mainBounds().left + 231, mainBounds().top + 80, 320, 60};
    clickMain({22, 127});
    desk().settled(mainBounds());
    Image list = desk().grab(folderView);
    clickMain({106, 143});
    EXPECT_TRUE(desk().waitForChange(folderView, list)) << "the folder view does not list \"Samples\"";
    list = desk().settled(folderView);
    clickMain({281, 87});
    EXPECT_TRUE(desk().waitForChange(folderView, list)) << "the sample's row is not chosen";
    desk().settled(mainBounds());
    known = listed();
    clickMain({745, 449});
    const ::Window mapping = desk().waitForClient("Mapping", known);
    ASSERT_NE(mapping, 0u) << "\"Import\" opens no mapping dialog";
    desk().close(mapping);
    EXPECT_TRUE(desk().waitUntilGone(mapping));
}
