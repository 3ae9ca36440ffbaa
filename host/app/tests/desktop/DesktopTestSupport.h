#pragma once

// The desktop tests' side of the display: a client that stands for the user and for other
// programs. It starts a program on the desktop of the fixture (desktop.sh), finds its windows as
// the window manager lists them and its menus as the override-redirect windows on the root,
// clicks and types through XTest, reads back what the screen shows, and covers a window with one
// of its own and takes it away again.

// gtest before Xlib: Xlib's macros (None, Bool) would break gtest's names.
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

namespace fs = std::filesystem;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
    Rect grown(int by) const { return {left - by, top - by, width + 2 * by, height + 2 * by}; }
    bool intersects(const Rect& other) const {
        return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.width << "x" << r.height << "+" << r.left << "+" << r.top;
}

// Pixels as the golden helpers take them: A, R, G, B bytes, opaque.
struct Image {
    std::vector<std::uint8_t> bytes;
    int width = 0, height = 0;
    bool empty() const { return bytes.empty(); }
};

// The share of pixels further apart than the golden tolerance in some channel; 1 for other sizes.
inline double differingShare(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size() || a.empty()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.bytes.size(); i += 4)
        for (std::size_t c = 1; c < 4; c++)
            if (std::abs(int(a.bytes[i + c]) - int(b.bytes[i + c])) > golden::kChannelTolerance) {
                differing++;
                break;
            }
    return double(differing) / (double(a.width) * double(a.height));
}

// The share of the pixels that have the image's commonest colour.
// A drawn window or menu shows at least this share of pixels in other colours than its
// commonest one (the background): a stray pixel or a thin frame is not a drawing.
constexpr double kDrawnShare = 0.05;

inline double commonestColourShare(const Image& image) {
    if (image.empty()) return 1.0;
    std::map<std::uint32_t, std::size_t> counts;
    std::size_t best = 0;
    for (std::size_t i = 0; i + 3 < image.bytes.size(); i += 4) {
        std::uint32_t colour = 0;
        std::memcpy(&colour, &image.bytes[i], 4);
        best = std::max(best, ++counts[colour]);
    }
    return double(best) / (double(image.width) * double(image.height));
}

inline Image crop(const Image& image, const Rect& part) {
    Image out;
    const int left = std::clamp(part.left, 0, image.width), top = std::clamp(part.top, 0, image.height);
    out.width = std::clamp(part.right(), left, image.width) - left;
    out.height = std::clamp(part.bottom(), top, image.height) - top;
    for (int y = 0; y < out.height; ++y) {
        const auto from = image.bytes.begin() + (std::ptrdiff_t(top + y) * image.width + left) * 4;
        out.bytes.insert(out.bytes.end(), from, from + std::ptrdiff_t(out.width) * 4);
    }
    return out;
}

inline void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The display of the fixture's desktop, from the folder desktop.sh wrote it into.
inline std::string fixtureDisplay() {
    const char* folder = std::getenv("SAMPLER_DESKTOP_DIR");
    if (!folder || !*folder) return std::string();
    std::ifstream in(fs::path(folder) / "display");
    std::string name;
    std::getline(in, name);
    return name;
}

// A program started on the desktop, ended (SIGTERM, then SIGKILL) with the object.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { stop(); }

    // Starts the executable with the arguments; the environment is this process's with the
    // changes (an empty value removes the variable). Output goes to the log file.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& changes,
               const fs::path& log) {
        stop();
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            for (const auto& [name, value] : changes) {
                if (value.empty())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), value.c_str(), 1);
            }
            if (std::FILE* out = std::fopen(log.c_str(), "w")) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            std::vector<char*> args;
            for (const std::string& arg : argv)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        return true;
    }

    bool running() {
        if (pid <= 0) return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitStatus = status;
            pid = -1;
            return false;
        }
        return true;
    }

    // Waits up to the time for the program to end by itself; true when it did.
    bool waitForEnd(int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            sleepMs(50);
        }
        return true;
    }

    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        if (!waitForEnd(5000)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    int status() const { return exitStatus; }

    // Waits up to the time for the program's children of that name (a file dialog's zenity) to
    // end: its window goes before the process does, and the program takes no input until then.
    bool waitForChildren(const std::string& name, int ms = 5000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (hasChild(name)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            sleepMs(20);
        }
        return true;
    }

    // A signal as the system or a terminal sends it (a logout's SIGTERM, Ctrl+C's SIGINT).
    void signal(int number) {
        if (pid > 0) kill(pid, number);
    }

private:
    bool hasChild(const std::string& name) const {
        if (pid <= 0) return false;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
            const size_t open = line.find('(');
            const size_t close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close < open) continue;
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            long parent = 0;
            if (rest >> state >> parent && parent == pid && line.substr(open + 1, close - open - 1) == name)
                return true;
        }
        return false;
    }

    pid_t pid = -1;
    int exitStatus = 0;
};

// The end of a log, for a failure's message.
inline std::string logTail(const fs::path& log) {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// A program of the tests on the desktop: it runs in a folder of its own ("desktop-<name>-<pid>"
// in the temporary folder, made anew) that stands for the user's preferences, support, home and
// temporary folders, on the real backends.
struct ProgramFolder {
    fs::path folder;
    std::map<std::string, std::string> environment;

    explicit ProgramFolder(const std::string& name)
        : folder(fs::temp_directory_path() / ("desktop-" + name + "-" + std::to_string(getpid()))) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        for (const char* sub : {"prefs", "support", "home", "temp"})
            fs::create_directories(folder / sub);
        environment = {
            {"SAMPLER_HEADLESS", ""},
            {"SAMPLER_CONTENTS_DIR", ""},
            {"SAMPLER_PREFERENCES_DIR", (folder / "prefs").string()},
            {"SAMPLER_APPLICATION_SUPPORT_DIR", (folder / "support").string()},
            {"SAMPLER_TEMP_DIR", (folder / "temp").string()},
            // No icon theme or settings of the machine's: the program's own on every machine.
            {"HOME", (folder / "home").string()},
            {"XDG_CONFIG_HOME", (folder / "home").string()},
            {"XDG_DATA_HOME", (folder / "support").string()},
            {"XDG_DATA_DIRS", (folder / "support").string()},
        };
    }

    fs::path log() const { return folder / "program.log"; }
};

// The user's client on the desktop.
class Desktop {
public:
    // Empty when the desktop is there, else why not.
    std::string open() {
        const std::string name = fixtureDisplay();
        if (name.empty()) return "no desktop: SAMPLER_DESKTOP_DIR names no folder with a display (desktop.sh start)";
        setenv("DISPLAY", name.c_str(), 1);
        // The programs' windows come and go while they are looked at.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay(name.c_str());
        if (!display) return "the desktop's display " + name + " does not open";
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return "the display has no XTest";
        root = DefaultRootWindow(display);
        return std::string();
    }
    ~Desktop() {
        if (display) XCloseDisplay(display);
    }

    Display* get() const { return display; }

    // The windows the window manager lists, oldest first.
    std::vector<::Window> clients() { return rootWindowList("_NET_CLIENT_LIST"); }
    // The same windows from the bottom to the top, as the window manager stacks them.
    std::vector<::Window> stacking() { return rootWindowList("_NET_CLIENT_LIST_STACKING"); }
    // Whether the window manager stacks upper over lower.
    bool stackedOver(::Window upper, ::Window lower) {
        const std::vector<::Window> order = stacking();
        const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }
    std::vector<::Window> rootWindowList(const char* property) {
        std::vector<::Window> out;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, atom(property), 0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            out.assign(ids, ids + count);
            XFree(data);
        }
        return out;
    }

    std::string title(::Window window) {
        std::string out;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            out.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        if (out.empty()) {
            char* name = nullptr;
            if (XFetchName(display, window, &name) && name) {
                out = name;
                XFree(name);
            }
        }
        return out;
    }

    // The window's place on the screen; empty when it is gone.
    Rect bounds(::Window window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) return {};
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    bool viewable(::Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // Waits for a listed window with the title that is not among the known ones; 0 when none
    // comes within the time.
    ::Window waitForClient(const std::string& wanted, const std::set<::Window>& known, int ms = 8000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            for (::Window window : clients())
                if (!known.count(window) && viewable(window) && (wanted.empty() || title(window) == wanted))
                    return window;
            sleepMs(50);
        } while (std::chrono::steady_clock::now() < deadline);
        return 0;
    }

    // Starts the program in its folder and waits for its window with the title, one that was not
    // on the desktop before; empty when it showed, else why not.
    std::string launch(Program& program, const std::vector<std::string>& argv, const ProgramFolder& folder,
                       const std::string& wanted, ::Window& window) {
        const auto before = clients();
        const std::set<::Window> known(before.begin(), before.end());
        if (!program.start(argv, folder.environment, folder.log())) return "cannot start " + argv.front();
        window = waitForClient(wanted, known, 30000);
        if (!window) return "the window \"" + wanted + "\" did not show within 30 s: " + logTail(folder.log());
        return std::string();
    }

    bool waitUntilGone(::Window window, int ms = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            const auto listed = clients();
            if (std::find(listed.begin(), listed.end(), window) == listed.end() || !viewable(window)) return true;
            sleepMs(50);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // The viewable override-redirect windows on the root (menus, pop-ups), but the window
    // manager's own and ours.
    std::vector<::Window> popups() {
        std::vector<::Window> out;
        ::Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, root, &rootOut, &parent, &children, &count)) return out;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
            if (!attributes.override_redirect || attributes.map_state != IsViewable) continue;
            if (attributes.width <= 1 || attributes.height <= 1 || ours.count(children[i])) continue;
            out.push_back(children[i]);
        }
        if (children) XFree(children);
        return out;
    }

    // Waits for a pop-up that was not there before; 0 when none comes.
    ::Window waitForPopup(const std::vector<::Window>& before, int ms = 4000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            for (::Window window : popups())
                if (std::find(before.begin(), before.end(), window) == before.end()) return window;
            sleepMs(30);
        } while (std::chrono::steady_clock::now() < deadline);
        return 0;
    }

    bool waitForNoPopups(int ms = 3000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            if (popups().empty()) return true;
            sleepMs(30);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    void move(int x, int y) {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
        XSync(display, False);
        sleepMs(30);
    }

    void click(int x, int y, unsigned button = 1) {
        move(x, y);
        XTestFakeButtonEvent(display, button, True, 0);
        XSync(display, False);
        sleepMs(40);
        XTestFakeButtonEvent(display, button, False, 0);
        XSync(display, False);
    }

    // A press held until release: a played key sounds while it is held.
    void press(int x, int y, unsigned button = 1) {
        move(x, y);
        XTestFakeButtonEvent(display, button, True, 0);
        XSync(display, False);
    }
    void release(unsigned button = 1) {
        XTestFakeButtonEvent(display, button, False, 0);
        XSync(display, False);
    }

    // Typed as on the keyboard: lower-case letters, digits and the signs of a plain path.
    void type(const std::string& text) {
        for (const char c : text) {
            key(KeySym(static_cast<unsigned char>(c)));
            sleepMs(15);
        }
    }

    // Another window put elsewhere, as the user drags it by its title.
    void moveWindow(::Window window, int x, int y) {
        XMoveWindow(display, window, x, y);
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::abs(bounds(window).left - x) > 40 && std::chrono::steady_clock::now() < deadline)
            sleepMs(20);
    }

    // The key with the modifier keys held (XK_Control_L and such).
    void key(KeySym symbol, std::initializer_list<KeySym> modifiers = {}) {
        for (KeySym modifier : modifiers)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, 0);
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *it), False, 0);
        XSync(display, False);
    }

    // The window manager brings the window forward with the focus, as a click on its title does.
    void activate(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a pager, for the user
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (activeWindow() != window && std::chrono::steady_clock::now() < deadline)
            sleepMs(20);
    }

    // The window the window manager gave the focus.
    ::Window activeWindow() {
        ::Window out = 0;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, atom("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            if (count == 1) out = ::Window(*reinterpret_cast<const unsigned long*>(data));
            XFree(data);
        }
        return out;
    }

    // Waits for the rectangle to show something else than the image; false when it does not
    // within the time.
    bool waitForChange(const Rect& area, const Image& before, int ms = 4000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            if (differingShare(before, grab(area)) > 0.0) return true;
            sleepMs(30);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // The close button of the window's title bar: the window manager asks the program to close it.
    void close(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_CLOSE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display, False);
    }

    // What the screen shows in the rectangle.
    Image grab(const Rect& area) {
        Image out;
        if (area.width <= 0 || area.height <= 0) return out;
        XImage* image = XGetImage(display, root, area.left, area.top, unsigned(area.width), unsigned(area.height),
                                  AllPlanes, ZPixmap);
        if (!image) return out;
        out.width = area.width;
        out.height = area.height;
        out.bytes.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                std::uint8_t* p = &out.bytes[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
                p[0] = 0xFF;
                p[1] = std::uint8_t(pixel >> 16);
                p[2] = std::uint8_t(pixel >> 8);
                p[3] = std::uint8_t(pixel);
            }
        XDestroyImage(image);
        return out;
    }

    // The rectangle once it stopped changing (two equal reads in a row), or the last read.
    Image settled(const Rect& area, int ms = 4000) {
        Image previous = grab(area);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            sleepMs(120);
            Image now = grab(area);
            if (differingShare(previous, now) == 0.0) return now;
            previous = std::move(now);
        }
        return previous;
    }

    // Another program's window over the rectangle, shown until the screen shows it there and
    // taken away again.
    void cover(const Rect& area) {
        constexpr unsigned long kCoverColour = 0xFF00FF;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kCoverColour;
        const ::Window window = XCreateWindow(display, root, area.left, area.top, unsigned(std::max(1, area.width)),
                                              unsigned(std::max(1, area.height)), 0, CopyFromParent, InputOutput,
                                              CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        ours.insert(window);
        XMapRaised(display, window);
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        const Rect corner{area.left, area.top, std::min(area.width, 8), std::min(area.height, 8)};
        while (std::chrono::steady_clock::now() < deadline) {
            const Image shown = grab(corner);
            if (!shown.empty() && shown.bytes[1] == 0xFF && shown.bytes[2] == 0x00 && shown.bytes[3] == 0xFF) break;
            sleepMs(20);
        }
        XDestroyWindow(display, window);
        XSync(display, False);
        ours.erase(window);
    }

    // Another program's ordinary window: the window manager frames it and gives it the keyboard.
    ::Window showOther(const Rect& area) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = 0x00FFFF;
        const ::Window window = XCreateWindow(display, root, area.left, area.top, unsigned(std::max(1, area.width)),
                                              unsigned(std::max(1, area.height)), 0, CopyFromParent, InputOutput,
                                              CopyFromParent, CWBackPixel, &attributes);
        XStoreName(display, window, "Other Program");
        // Where it is asked to be, away from what the test watches.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = area.left;
        hints.y = area.top;
        hints.width = area.width;
        hints.height = area.height;
        XSetWMNormalHints(display, window, &hints);
        XMapRaised(display, window);
        XSync(display, False);
        waitForClient("Other Program", {}, 3000);
        activate(window);
        return window;
    }

    // The other program's window goes: the window manager gives the keyboard back.
    void closeOther(::Window window, ::Window backTo) {
        XDestroyWindow(display, window);
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (activeWindow() != backTo && std::chrono::steady_clock::now() < deadline)
            sleepMs(20);
    }

    Atom atom(const char* name) { return XInternAtom(display, name, False); }

private:
    Display* display = nullptr;
    ::Window root = 0;
    std::set<::Window> ours;
};

// What the screen shows of a rectangle for a while: the frames it shows and the pixels that
// change among them (a pulsing default button, a blinking caret), which the checks leave aside.
struct Shown {
    std::vector<Image> frames;
    std::vector<bool> moving;
    double movingShare() const {
        return moving.empty() ? 0.0 : double(std::count(moving.begin(), moving.end(), true)) / double(moving.size());
    }
};

// Pixels further apart than the golden tolerance that do not move.
inline std::size_t differingStill(const Image& a, const Image& b, const std::vector<bool>& moving) {
    if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) return a.bytes.size() / 4 + 1;
    std::size_t differing = 0;
    for (std::size_t i = 0, p = 0; i + 3 < a.bytes.size(); i += 4, ++p) {
        if (p < moving.size() && moving[p]) continue;
        for (std::size_t c = 1; c < 4; c++)
            if (std::abs(int(a.bytes[i + c]) - int(b.bytes[i + c])) > golden::kChannelTolerance) {
                differing++;
                break;
            }
    }
    return differing;
}

// Reads the rectangle once it settled: as soon as four reads in a row are the same, else for
// about a second and a half, noting what moves. A window still being drawn moves in more than a
// small share of its pixels: it is read again.
inline Shown watch(Desktop& desktop, const Rect& area) {
    Shown shown;
    for (int attempt = 0; attempt < 4; ++attempt) {
        shown = Shown();
        Image first = desktop.settled(area, 1500);
        shown.moving.assign(std::size_t(first.width) * std::size_t(first.height), false);
        shown.frames.push_back(std::move(first));
        int same = 0;
        for (int i = 0; i < 12 && same < 3; ++i) {
            sleepMs(110);
            Image next = desktop.grab(area);
            const Image& base = shown.frames.front();
            if (next.width != base.width || next.height != base.height) break;
            bool changed = false;
            for (std::size_t b = 0, p = 0; b + 3 < next.bytes.size(); b += 4, ++p)
                if (std::memcmp(&next.bytes[b], &base.bytes[b], 4) != 0) {
                    shown.moving[p] = true;
                    changed = true;
                }
            same = changed ? 0 : same + 1;
            if (changed) shown.frames.push_back(std::move(next));
        }
        if (shown.movingShare() < 0.05) break;
    }
    return shown;
}

inline fs::path failureFolder() {
    const auto folder = fs::temp_directory_path() / "golden-failures";
    fs::create_directories(folder);
    return folder;
}

inline void writeImage(const fs::path& path, const Image& image) {
    plat::writePng(path.string(), image.bytes.data(), image.width, image.height, image.width * 4);
}

inline std::size_t allowedDiffering(const Image& image) {
    return std::size_t(double(image.width) * image.height * golden::kPixelShare);
}

// Reads the rectangle until it shows the image (within the golden tolerance, the moving pixels
// left aside) or the time is up; the last read.
inline Image waitForImage(Desktop& desktop, const Rect& area, const Image& wanted, const std::vector<bool>& moving,
                          int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Image now = desktop.grab(area);
    while (differingStill(now, wanted, moving) > allowedDiffering(wanted) &&
           std::chrono::steady_clock::now() < deadline) {
        sleepMs(60);
        now = desktop.grab(area);
    }
    return now;
}

// The golden "desktop-<name>.png" beside the golden helpers' others, compared as they compare
// (the same tolerance, UPDATE_GOLDEN=1 rewrites it, failures in the temporary folder), the
// moving pixels left aside. A window that is still being drawn is given a few seconds to come
// to its golden; what it shows then is the shown image.
inline ::testing::AssertionResult matchesDesktopGolden(Desktop& desktop, const std::string& name, const Rect& area,
                                                       Shown& shown) {
    const fs::path path = golden::dataFolder() / "golden" / ("desktop-" + name + ".png");
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        const Image& image = shown.frames.front();
        if (!plat::writePng(path.string(), image.bytes.data(), image.width, image.height, image.width * 4))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const fs::path actualPath = failureFolder() / (name + "-actual.png");
    Image expected;
    std::int32_t width = 0, height = 0;
    if (!plat::readPng(path.string(), expected.bytes, width, height)) {
        writeImage(actualPath, shown.frames.front());
        return ::testing::AssertionFailure() << "no golden " << path;
    }
    expected.width = width;
    expected.height = height;
    const Image& first = shown.frames.front();
    if (first.width != expected.width || first.height != expected.height) {
        writeImage(actualPath, first);
        return ::testing::AssertionFailure()
               << "golden " << path << " is " << expected.width << "x" << expected.height << ", the window "
               << first.width << "x" << first.height << "; see " << actualPath;
    }
    Image now = waitForImage(desktop, area, expected, shown.moving, 5000);
    const std::size_t differing = differingStill(now, expected, shown.moving);
    const std::size_t allowed = allowedDiffering(expected);
    shown.frames.front() = std::move(now);
    if (differing <= allowed) return ::testing::AssertionSuccess();
    writeImage(actualPath, shown.frames.front());
    writeImage(failureFolder() / (name + "-expected.png"), expected);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << path << " (allowed " << allowed
                                         << "); see " << actualPath;
}

// What every window and menu of the programs is checked for: it matches its golden
// ("desktop-<name>.png", looked at before it was kept), it is drawn (not one flat colour), and it
// reads back the same after another program's window covered it and went away.
inline void expectDrawnAndKept(Desktop& desktop, const std::string& name, const Rect& area, bool withGolden = true,
                               bool coverIt = true) {
    SCOPED_TRACE(name);
    Shown shown = watch(desktop, area);
    ASSERT_FALSE(shown.frames.front().empty()) << "nothing to read at " << area;
    if (withGolden) {
        EXPECT_TRUE(matchesDesktopGolden(desktop, name, area, shown));
    }
    const Image& image = shown.frames.front();
    EXPECT_LE(commonestColourShare(image), 1.0 - kDrawnShare) << name << " is one flat colour or nearly";
    EXPECT_LT(shown.movingShare(), 0.05) << name << " keeps changing";
    if (coverIt) {
        desktop.cover(area);
        const Image again = waitForImage(desktop, area, image, shown.moving, 5000);
        const std::size_t differing = differingStill(image, again, shown.moving);
        if (differing > allowedDiffering(image)) {
            writeImage(failureFolder() / (name + "-before-cover.png"), image);
            writeImage(failureFolder() / (name + "-after-cover.png"), again);
        }
        EXPECT_LE(differing, allowedDiffering(image)) << name << " reads back otherwise after a cover went away";
    }
}

} // namespace desktop
