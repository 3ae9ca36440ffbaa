// The standalone program with the full-editor bundle on a real display: it starts the program,
// waits for the editor's window, compares the page it opens on with its golden, then types F6 to
// F12 through XTest and compares each page. The goldens are the program's own pictures on this
// display ("wendelbar-full-editor-<page>.png"; UPDATE_GOLDEN=1 rewrites them): on a display the
// plug-in draws with the scheme its module installs and the desktop's icons, which the headless
// goldens of the editor do not show. Exit 0 when every page matches, 1 on a mismatch, on a window
// that stays blank or that does not show within 30 s, 77 (skip) without a display or XTest.
//
// editor-capture <Wendelbar executable> <full-editor bundle> <default bank> <golden folder>
//                <fonts.conf>

#include "platform/PlatGraphics.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSkip = 77;
constexpr int kEditorWidth = 800;
constexpr int kChannelTolerance = 8;
constexpr double kPixelShare = 0.005;

struct Image {
    std::vector<std::uint8_t> bytes; // A, R, G, B
    int width = 0, height = 0;
};

// The deepest viewable window of the editor's width under the window, depth first.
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

// The viewable windows with their sizes, for a run that finds no editor.
void listWindows(Display* display, ::Window window, int depth) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        char* name = nullptr;
        XFetchName(display, window, &name);
        std::fprintf(stderr, "%*s0x%lx %dx%d \"%s\"\n", depth * 2, "", window, attributes.width, attributes.height,
                     name ? name : "");
        if (name) XFree(name);
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; i++)
        listWindows(display, children[i], depth + 1);
    if (children) XFree(children);
}

// What the screen shows of the window (the program may draw through a surface of its own).
bool capture(Display* display, ::Window window, Image& out) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    const ::Window root = DefaultRootWindow(display);
    int left = 0, top = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child)) return false;
    XImage* image = XGetImage(display, root, left, top, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    out.width = attributes.width;
    out.height = attributes.height;
    out.bytes.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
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
    return true;
}

// The share of pixels further apart than the tolerance in some channel; 1 for other sizes.
double differingShare(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.bytes.size(); i += 4)
        for (std::size_t c = 1; c < 4; c++)
            if (std::abs(int(a.bytes[i + c]) - int(b.bytes[i + c])) > kChannelTolerance) {
                differing++;
                break;
            }
    return double(differing) / double(std::size_t(a.width) * std::size_t(a.height));
}

// Whether the editor's part of the window (its lowest 400 rows, below the program's menu strip)
// is one colour.
bool isBlank(const Image& image) {
    const std::size_t row = std::size_t(image.width) * 4;
    const std::size_t rows = std::min<std::size_t>(400, std::size_t(image.height));
    if (image.bytes.size() < row * rows || rows == 0) return true;
    const std::size_t first = image.bytes.size() - row * rows;
    for (std::size_t i = first + 4; i + 3 < image.bytes.size(); i += 4)
        if (std::memcmp(&image.bytes[i], &image.bytes[first], 4) != 0) return false;
    return true;
}

// The capture after the page settled: drawn, then two equal captures in a row; or the last one.
bool settledCapture(Display* display, ::Window window, Image& out) {
    Image previous;
    for (int attempt = 0; attempt < 40; attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (!capture(display, window, out)) return false;
        if (isBlank(out)) continue;
        if (!previous.bytes.empty() && differingShare(previous, out) == 0.0) return true;
        previous = out;
    }
    return true;
}

bool matches(const Image& shown, const fs::path& golden, const fs::path& failures, const std::string& name) {
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!plat::writePng(golden.string(), shown.bytes.data(), shown.width, shown.height, shown.width * 4)) {
            std::fprintf(stderr, "editor-capture: cannot write %s\n", golden.c_str());
            return false;
        }
        return true;
    }
    Image expected;
    std::int32_t width = 0, height = 0;
    if (!plat::readPng(golden.string(), expected.bytes, width, height)) {
        std::fprintf(stderr, "editor-capture: no golden %s\n", golden.c_str());
        return false;
    }
    expected.width = width;
    expected.height = height;
    // The program's window holds its menu bar above the editor.
    Image editor = shown;
    if (shown.width == expected.width && shown.height > expected.height) {
        const std::size_t row = std::size_t(shown.width) * 4;
        editor.height = expected.height;
        editor.bytes.assign(shown.bytes.end() - std::ptrdiff_t(row * std::size_t(expected.height)), shown.bytes.end());
    }
    // The golden went through PNG: so does the capture.
    const fs::path actual = failures / (name + "-actual.png");
    Image trip;
    if (!plat::writePng(actual.string(), editor.bytes.data(), editor.width, editor.height, editor.width * 4) ||
        !plat::readPng(actual.string(), trip.bytes, width, height))
        return false;
    trip.width = width;
    trip.height = height;
    const double share = differingShare(trip, expected);
    if (share <= kPixelShare) {
        fs::remove(actual);
        return true;
    }
    std::fprintf(stderr, "editor-capture: %s differs from %s on %.2f %% of the pixels (%dx%d against %dx%d); see %s\n",
                 name.c_str(), golden.c_str(), share * 100.0, trip.width, trip.height, expected.width, expected.height,
                 actual.c_str());
    return false;
}

void pressKey(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
}

// The program's own bundle in a temporary folder with the full-editor bundle as its plug-in.
bool makeBundle(const fs::path& folder, const fs::path& program, const fs::path& plugin, const fs::path& bank) {
    std::error_code error;
    const fs::path contents = folder / "Wendelbar.app" / "Contents";
    fs::create_directories(contents / "x86_64-linux", error);
    fs::create_directories(contents / "Resources", error);
    fs::copy_file(program, contents / "x86_64-linux" / "Wendelbar", error);
    if (error) return false;
    fs::copy(plugin, contents / "plugin.vst", fs::copy_options::recursive, error);
    if (error) return false;
    fs::copy_file(bank, contents / "korveldef.fxb", error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: editor-capture <Wendelbar> <full-editor bundle> <default bank> <golden folder> "
                             "<fonts.conf>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "editor-capture: no display\n");
        return kSkip;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "editor-capture: the display has no XTest\n");
        return kSkip;
    }
    std::string pattern = (fs::temp_directory_path() / "editor-capture-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    if (!makeBundle(folder, argv[1], argv[2], argv[3])) {
        std::fprintf(stderr, "editor-capture: cannot make the bundle in %s\n", folder.c_str());
        return 1;
    }
    fs::create_directories(folder / "prefs");
    // Not a first start: that opens the preferences dialog over the editor.
    std::FILE* defaults = std::fopen((folder / "prefs" / "Defaults.xml").c_str(), "w");
    if (!defaults) return 1;
    std::fputs("<Defaults><list name=\"Entries\" type=\"list\"><item><string name=\"Group\" value=\"Wendelbar\"/>"
               "<member name=\"Values\"><int name=\"First Start\" value=\"1\"/></member></item></list></Defaults>",
               defaults);
    std::fclose(defaults);
    fs::create_directories(folder / "support");
    // The options page shows the machine's memory: fixed figures, the same on every machine.
    if (FILE* meminfo = std::fopen((folder / "meminfo").c_str(), "w")) {
        std::fputs("MemTotal: 4194304 kB\nMemFree: 1048576 kB\nActive: 2097152 kB\nInactive: 524288 kB\n"
                   "Unevictable: 0 kB\nMlocked: 0 kB\n",
                   meminfo);
        std::fclose(meminfo);
    }
    const fs::path failures = fs::temp_directory_path() / "golden-failures";
    fs::create_directories(failures);

    const pid_t child = fork();
    if (child == 0) {
        unsetenv("SAMPLER_HEADLESS");
        unsetenv("SAMPLER_CONTENTS_DIR");
        setenv("SAMPLER_PREFERENCES_DIR", (folder / "prefs").c_str(), 1);
        setenv("SAMPLER_APPLICATION_SUPPORT_DIR", (folder / "support").c_str(), 1);
        setenv("SAMPLER_AUDIO", "file", 1);
        setenv("SAMPLER_AUDIO_FILE", (folder / "out.wav").c_str(), 1);
        setenv("FONTCONFIG_FILE", argv[5], 1);
        // No icon theme of the machine: the icons are the program's own on every machine.
        setenv("XDG_DATA_HOME", (folder / "support").c_str(), 1);
        setenv("XDG_DATA_DIRS", (folder / "support").c_str(), 1);
        setenv("SAMPLER_MEMINFO_FILE", (folder / "meminfo").c_str(), 1);
        const std::string program = (folder / "Wendelbar.app" / "Contents" / "x86_64-linux" / "Wendelbar").string();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto finish = [&](int status) {
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        XCloseDisplay(display);
        return status;
    };

    ::Window editor = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!editor && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "editor-capture: the program ended before its window showed\n");
            return finish(1);
        }
        editor = findEditor(display, DefaultRootWindow(display));
    }
    if (!editor) {
        std::fprintf(stderr, "editor-capture: no editor window within 30 s; the display holds:\n");
        listWindows(display, DefaultRootWindow(display), 0);
        return finish(1);
    }
    // The keys go to the program's window.
    ::Window top = editor, root = 0, parent = 0, *children = nullptr;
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

    const fs::path goldens = argv[4];
    bool allMatch = true;
    Image shown;
    if (!settledCapture(display, editor, shown)) return finish(1);
    if (isBlank(shown)) {
        // The window is there but nothing of the editor reached the screen.
        std::fprintf(stderr, "editor-capture: the program's window stays blank on this display\n");
        return finish(1);
    }
    // The default bank opens on the global page.
    allMatch = matches(shown, goldens / "wendelbar-full-editor-global.png", failures, "wendelbar-full-editor-start") &&
               allMatch;
    const struct {
        KeySym key;
        const char* page;
    } pages[] = {{XK_F6, "global"},  {XK_F7, "keyzones"}, {XK_F8, "loop"},  {XK_F9, "sound"},
                 {XK_F10, "import"}, {XK_F11, "options"}, {XK_F12, "macro"}};
    for (const auto& page : pages) {
        XSetInputFocus(display, top, RevertToParent, CurrentTime);
        pressKey(display, page.key);
        // The window keeps its id across pages; the macro page makes it smaller.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (::Window now = findEditor(display, DefaultRootWindow(display))) editor = now;
        if (!settledCapture(display, editor, shown)) return finish(1);
        const std::string name = std::string("wendelbar-full-editor-") + page.page;
        allMatch = matches(shown, goldens / (name + ".png"), failures, name) && allMatch;
    }
    return finish(allMatch ? 0 : 1);
}
