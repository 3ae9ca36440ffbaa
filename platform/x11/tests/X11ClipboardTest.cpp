// Copy and paste with another program over a real display: a second connection of the test plays
// that program. Skips without a display; CI runs it under a virtual one.

#include "framework/object/CmString.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UConverter.h"
#include "platform/PlatClipboard.h"
#include "platform/x11/X11Clipboard.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Another program with a window of its own: it copies (owning CLIPBOARD and answering from a
// thread until it stops) and pastes.
class OtherProgram {
public:
    OtherProgram() : dpy(XOpenDisplay(nullptr)) {
        if (!dpy) return;
        win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy, win, PropertyChangeMask);
        clipboard = XInternAtom(dpy, "CLIPBOARD", False);
        utf8 = XInternAtom(dpy, "UTF8_STRING", False);
        targets = XInternAtom(dpy, "TARGETS", False);
        property = XInternAtom(dpy, "OTHER_PROGRAM_PASTE", False);
        stop = eventfd(0, EFD_CLOEXEC);
    }
    ~OtherProgram() {
        stopServing();
        if (dpy) {
            XDestroyWindow(dpy, win);
            XCloseDisplay(dpy);
        }
        if (stop >= 0) close(stop);
    }
    bool isOpen() const { return dpy != nullptr; }

    // Owns the clipboard with the text, offered as UTF8_STRING or only as Latin-1 STRING.
    void copy(const std::string& bytes, bool asUtf8 = true) {
        stopServing();
        text = bytes;
        offered = asUtf8 ? utf8 : XA_STRING;
        XSetSelectionOwner(dpy, clipboard, win, serverTime());
        XSync(dpy, False);
        lostSelection = false;
        serving = std::thread([this] { serve(); });
    }

    void stopServing() {
        if (!serving.joinable()) return;
        const std::uint64_t one = 1;
        (void)!write(stop, &one, sizeof one);
        serving.join();
        std::uint64_t count = 0;
        (void)!read(stop, &count, sizeof count);
    }

    // What the clipboard gives as the target; false when nobody answers with it.
    bool paste(std::string& out, Atom target = None) {
        stopServing();
        out.clear();
        XConvertSelection(dpy, clipboard, target == None ? utf8 : target, property, win, CurrentTime);
        XFlush(dpy);
        XEvent event;
        if (!waitFor(SelectionNotify, event) || event.xselection.property == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(dpy, win, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        if (data) {
            out.assign(reinterpret_cast<const char*>(data), count * std::size_t(format / 8));
            XFree(data);
        }
        return type != None;
    }

    bool lost() const { return lostSelection; }

    Atom targets = None;

private:
    Time serverTime() {
        XChangeProperty(dpy, win, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XFlush(dpy);
        XEvent event;
        waitFor(PropertyNotify, event);
        return event.xproperty.time;
    }

    bool waitFor(int type, XEvent& event) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(dpy) > 0) {
                XNextEvent(dpy, &event);
                if (event.type == type) return true;
            }
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        return false;
    }

    void serve() {
        for (;;) {
            while (XPending(dpy) > 0) {
                XEvent event;
                XNextEvent(dpy, &event);
                if (event.type == SelectionClear) lostSelection = true;
                if (event.type != SelectionRequest) continue;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = request.requestor;
                reply.selection = request.selection;
                reply.target = request.target;
                reply.time = request.time;
                if (request.target == offered) {
                    XChangeProperty(dpy, request.requestor, request.property, offered, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
                    reply.property = request.property;
                }
                XSendEvent(dpy, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
                XFlush(dpy);
            }
            pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {stop, POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents & POLLIN) return;
        }
    }

    ::Display* dpy;
    Window win = 0;
    Atom clipboard = None, utf8 = None, property = None, offered = None;
    int stop = -1;
    std::string text;
    std::atomic<bool> lostSelection{false};
    std::thread serving;
};

std::string pasted() {
    CmString* text = UClipboard::getText(UClipboard::kText);
    std::string result = text ? text->str() : "<none>";
    releaseObject(text);
    return result;
}

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display";
        if (!plat::x11::openClipboard()) GTEST_SKIP() << "the display cannot be opened";
        ASSERT_TRUE(other.isOpen());
        UConverter::registerTextFilter();
        UClipboard::instance->removeAll();
    }
    void TearDown() override {
        if (UClipboard::instance) UClipboard::instance->removeAll();
        other.stopServing();
        plat::x11::closeClipboard();
    }

    void copy(const char* text) {
        UClipboard::instance->removeAll();
        auto* object = new CmString(text);
        UClipboard::instance->add(object);
        object->release();
    }

    OtherProgram other;
};

TEST_F(X11ClipboardTest, EachSidePastesTheOthersCopy) {
    copy("Ours: café ✓");
    std::string theirs;
    ASSERT_TRUE(other.paste(theirs));
    EXPECT_EQ(theirs, "Ours: café ✓");
    EXPECT_TRUE(other.paste(theirs, other.targets));
    // Our own copy reads back without asking the server's owner.
    EXPECT_EQ(pasted(), "Ours: café ✓");

    // The other program's copy replaces ours, pictures included.
    const unsigned char picture[] = {1, 2, 3};
    plat::putScrapFlavor(plat::kScrapPicture, picture, sizeof picture);
    other.copy("Theirs: Grüße 日本");
    EXPECT_TRUE(UClipboard::hasData(UClipboard::kText));
    EXPECT_EQ(pasted(), "Theirs: Grüße 日本");
    EXPECT_FALSE(UClipboard::hasData(UClipboard::kPicture));
    std::string plain;
    EXPECT_TRUE(plat::getClipboardText(plain));
    EXPECT_EQ(plain, "Theirs: Grüße 日本");

    // Copying again takes the clipboard back.
    copy("again");
    other.stopServing();
    EXPECT_TRUE(other.lost());
    ASSERT_TRUE(other.paste(theirs));
    EXPECT_EQ(theirs, "again");

    // Emptying the clipboard leaves nothing to paste.
    UClipboard::instance->removeAll();
    EXPECT_FALSE(other.paste(theirs));
}

TEST_F(X11ClipboardTest, TextsOfOtherProgramsReadWhateverTheyOffer) {
    // Latin-1 only, as older programs offer it.
    other.copy("caf\xE9", false);
    EXPECT_EQ(pasted(), "café");
    // An owner that offers nothing this side reads gives no text.
    other.copy("", true);
    EXPECT_EQ(pasted(), "<none>");
    EXPECT_FALSE(UClipboard::hasData(UClipboard::kText));
    // An empty string copied here leaves the other program's copy alone.
    other.copy("kept");
    auto* empty = new CmString("");
    UClipboard::instance->add(empty);
    empty->release();
    EXPECT_EQ(pasted(), "kept");
}

} // namespace
