// The standalone program with the full-editor bundle on a real display, driven as a user drives
// it through XTest: each case starts the program afresh, does what once froze it (a click on a
// folder row of the browser, a short press on the on-screen keyboard, a start with FIFOs at its
// preference files) and then switches its pages with F11 and F6, which a frozen program never
// shows. Exit 0 when the program answered every case, 1 otherwise, 77 (skip) without a display or
// XTest.
//
// editor-drive <Wendelbar executable> <full-editor bundle> <default bank> <fonts.conf>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSkip = 77;
constexpr int kEditorWidth = 800;

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The deepest viewable window of the editor's width, depth first.
::Window findEditor(Display* display, ::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++)
            found = findEditor(display, children[i]);
        if (children) XFree(children);
    }
    if (found) return found;
    XWindowAttributes attributes{};
    if (window != DefaultRootWindow(display) && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable && attributes.width == kEditorWidth && attributes.height >= 400)
        return window;
    return 0;
}

// One start of the program in a folder of its own, with the user's actions on its editor.
class Session {
public:
    Session(Display* display, char** argv) : display(display), argv(argv) {
        std::string pattern = (fs::temp_directory_path() / "editor-drive-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~Session() {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

    // The bundle, a home folder with samples, and preferences that are no first start.
    bool prepare() {
        if (folder.empty()) return false;
        std::error_code error;
        const fs::path contents = folder / "Wendelbar.app" / "Contents";
        fs::create_directories(contents / "x86_64-linux", error);
        fs::create_directories(contents / "Resources", error);
        fs::copy_file(argv[1], contents / "x86_64-linux" / "Wendelbar", error);
        if (error) return false;
        fs::copy(argv[2], contents / "plugin.vst", fs::copy_options::recursive, error);
        if (error) return false;
        fs::copy_file(argv[3], contents / "korveldef.fxb", error);
        if (error) return false;
        fs::create_directories(folder / "prefs", error);
        fs::create_directories(folder / "support" / "KorvelPlayer", error);
        fs::create_directories(folder / "home" / "Samples" / "Drums", error);
        // A copy of the bundle's sample stands for the user's.
        for (const auto& entry : fs::recursive_directory_iterator(contents / "plugin.vst", error))
            if (entry.path().extension() == ".wav") {
                fs::copy_file(entry.path(), folder / "home" / "Samples" / "kick.wav", error);
                break;
            }
        std::ofstream(folder / "prefs" / "Defaults.xml")
            << "<Defaults><list name=\"Entries\" type=\"list\"><item><string name=\"Group\" value=\"Wendelbar\"/>"
               "<member name=\"Values\"><int name=\"First Start\" value=\"1\"/></member></item></list></Defaults>";
        return true;
    }
    // FIFOs, with no writer, at the other files the program reads at its start.
    bool putFifos() {
        for (const fs::path& path :
             {folder / "prefs" / "Key Commands.xml", folder / "prefs" / "archives.xml",
              folder / "prefs" / "favorites.xml", folder / "prefs" / "lang.cfg", folder / "prefs" / "autobrowse2.db",
              folder / "support" / "KorvelPlayer" / "controllers.ini"})
            if (mkfifo(path.c_str(), 0600) != 0) return false;
        return true;
    }

    bool start() {
        const fs::path log = folder / "log.txt";
        child = fork();
        if (child == 0) {
            if (std::FILE* out = std::freopen(log.c_str(), "w", stderr)) (void)out;
            unsetenv("SAMPLER_HEADLESS");
            unsetenv("SAMPLER_CONTENTS_DIR");
            setenv("SAMPLER_PREFERENCES_DIR", (folder / "prefs").c_str(), 1);
            setenv("SAMPLER_APPLICATION_SUPPORT_DIR", (folder / "support").c_str(), 1);
            // The file device renders as fast as it can: nowhere, not onto the disk.
            setenv("SAMPLER_AUDIO", "file", 1);
            setenv("SAMPLER_AUDIO_FILE", "/dev/null", 1);
            setenv("FONTCONFIG_FILE", argv[4], 1);
            setenv("HOME", (folder / "home").c_str(), 1);
            setenv("XDG_DATA_HOME", (folder / "support").c_str(), 1);
            setenv("XDG_DATA_DIRS", (folder / "support").c_str(), 1);
            const std::string program = (folder / "Wendelbar.app" / "Contents" / "x86_64-linux" / "Wendelbar").string();
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!editor && std::chrono::steady_clock::now() < deadline) {
            pause(200);
            if (waitpid(child, nullptr, WNOHANG) == child) {
                child = 0;
                return false;
            }
            editor = findEditor(display, DefaultRootWindow(display));
        }
        if (!editor) return false;
        // The window settles (drawn, the window manager done with it) before the user acts.
        pause(1500);
        top = editor;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        while (XQueryTree(display, top, &root, &parent, &children, &count) && parent != root) {
            if (children) XFree(children);
            children = nullptr;
            top = parent;
        }
        if (children) XFree(children);
        XRaiseWindow(display, top);
        XSetInputFocus(display, top, RevertToParent, CurrentTime);
        XSync(display, False);
        return true;
    }

    // A point of the editor (its own coordinates) on the screen.
    void moveTo(int x, int y) {
        int left = 0, topEdge = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, editor, DefaultRootWindow(display), x, y, &left, &topEdge, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), left, topEdge, 0);
        XSync(display, False);
        pause(100);
    }
    void press(int x, int y, int milliseconds) {
        moveTo(x, y);
        XTestFakeButtonEvent(display, 1, True, 0);
        XSync(display, False);
        pause(milliseconds);
        XTestFakeButtonEvent(display, 1, False, 0);
        XSync(display, False);
        pause(600);
    }
    void key(KeySym symbol, KeySym modifier = NoSymbol) {
        XSetInputFocus(display, top, RevertToParent, CurrentTime);
        const KeyCode held = modifier != NoSymbol ? XKeysymToKeycode(display, modifier) : 0;
        if (held) XTestFakeKeyEvent(display, held, True, 0);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, 0);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), False, 0);
        if (held) XTestFakeKeyEvent(display, held, False, 0);
        XSync(display, False);
        pause(500);
    }
    // What the screen shows of the editor.
    std::vector<unsigned long> pixels() {
        XWindowAttributes attributes{};
        std::vector<unsigned long> out;
        if (!XGetWindowAttributes(display, editor, &attributes)) return out;
        int left = 0, topEdge = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, editor, DefaultRootWindow(display), 0, 0, &left, &topEdge, &child);
        XImage* image = XGetImage(display, DefaultRootWindow(display), left, topEdge, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap);
        if (!image) return out;
        for (int y = 0; y < attributes.height; y += 2)
            for (int x = 0; x < attributes.width; x += 2)
                out.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return out;
    }
    // Whether the program still answers the user: F11 shows the options page, F6 the global page
    // again, and each time the editor shows another picture within five seconds.
    bool answers() {
        for (KeySym page : {XK_F11, XK_F6}) {
            const std::vector<unsigned long> before = pixels();
            key(page);
            bool changed = false;
            for (int attempt = 0; attempt < 50 && !changed; attempt++) {
                if (waitpid(child, nullptr, WNOHANG) == child) {
                    child = 0;
                    return false;
                }
                changed = pixels() != before;
                if (!changed) pause(100);
            }
            if (!changed) return false;
        }
        return true;
    }
    std::string log() const {
        std::ifstream in(folder / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The descriptors the program holds open, by what they are open on.
    std::map<std::string, int> descriptors() const {
        std::map<std::string, int> open;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
            std::error_code ignored;
            const fs::path target = fs::read_symlink(entry.path(), ignored);
            if (!ignored) open[target.string()]++;
        }
        return open;
    }
    fs::path bundle() const { return folder / "Wendelbar.app"; }

private:
    Display* display;
    char** argv;
    fs::path folder;
    pid_t child = 0;
    ::Window editor = 0, top = 0;
};

bool report(const char* name, bool passed, const std::string& why) {
    std::fprintf(stderr, "editor-drive: %s: %s%s%s\n", name, passed ? "answered" : "FAILED", passed ? "" : ": ",
                 passed ? "" : why.c_str());
    return passed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: editor-drive <Wendelbar> <full-editor bundle> <default bank> <fonts.conf>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "editor-drive: no display\n");
        return kSkip;
    }
    // A window may go while the tree is walked: the call that names it then fails, where Xlib's
    // own handler would end this driver and leave the program running.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "editor-drive: the display has no XTest\n");
        XCloseDisplay(display);
        return kSkip;
    }
    bool all = true;
    // A click on a folder row of the browser: F10 shows the page, the expander opens "home" and
    // one click chooses its "Samples" folder.
    {
        Session session(display, argv);
        bool ok = session.prepare() && session.start();
        if (ok) {
            session.key(XK_F10);
            session.press(23, 106, 80);
            session.press(99, 122, 80);
            // Typing into the filter field under the tree.
            session.press(150, 450, 80);
            session.key(XK_k);
        }
        all = report("a click on a browser folder row", ok && session.answers(), session.log()) && all;
    }
    // Presses of 0.1 to 0.8 s on a key of the on-screen keyboard.
    {
        Session session(display, argv);
        bool ok = session.prepare() && session.start();
        if (ok)
            for (int held : {100, 400, 800})
                session.press(376, 506, held);
        all = report("short presses on the keyboard", ok && session.answers(), session.log()) && all;
    }
    // FIFOs at the preference files: each is skipped with a message; one descriptor at most on
    // each file of the bundle (the default bank's sample among them).
    {
        Session session(display, argv);
        bool ok = session.prepare() && session.putFifos() && session.start();
        std::string why;
        if (ok) {
            pause(2000);
            if (session.log().find("skipped: not a regular file") == std::string::npos) {
                ok = false;
                why = "no message names the FIFOs; ";
            }
            for (const auto& [target, count] : session.descriptors())
                if (count > 1 && target.rfind(session.bundle().string(), 0) == 0) {
                    ok = false;
                    why += target + " is open " + std::to_string(count) + " times; ";
                }
        }
        all = report("FIFOs at the preference files", ok && session.answers(), why + session.log()) && all;
    }
    XCloseDisplay(display);
    return all ? 0 : 1;
}
