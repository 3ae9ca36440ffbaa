/*
 * Plays the owner and the requestor of the CLIPBOARD selection over one connection. A copy takes
 * ownership on the calling thread, then leaves the connection to a serving thread that answers
 * requests until an eventfd wakes it to end. Copying again, pasting and destroying stop that
 * thread first, so it and the caller do not read events from the connection at the same time. A
 * paste therefore also ends the answers to an earlier copy, and a loss of ownership is known once
 * the serving thread has read it.
 */
#pragma once

// Another program on the same display for the copy and paste tests: a second connection with a
// window of its own.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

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
        // The old thread reads text and offered without a lock, so it has to be gone before they
        // change.
        stopServing();
        text = bytes;
        offered = asUtf8 ? utf8 : XA_STRING;
        XSetSelectionOwner(dpy, clipboard, win, serverTime());
        XSync(dpy, False);
        // Reset before the thread starts: a loss that arrives after the sync waits in the queue
        // until serve() reads it.
        lostSelection = false;
        serving = std::thread([this] { serve(); });
    }

    void stopServing() {
        if (!serving.joinable()) return;
        const std::uint64_t one = 1;
        (void)!write(stop, &one, sizeof one);
        serving.join();
        // Reading sets the counter back to zero. Left at one, it would end the next serving thread
        // after its first poll.
        std::uint64_t count = 0;
        (void)!read(stop, &count, sizeof count);
    }

    // What the clipboard gives as the target; false when nobody answers with it.
    bool paste(std::string& out, Atom target = None) {
        stopServing();
        out.clear();
        // With no owner the server itself answers with property None, so an empty clipboard fails
        // at once and does not use up the five seconds.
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
        // An owner that answers with empty text still leaves a typed property, so that counts as a
        // paste with out empty.
        return type != None;
    }

    bool lost() const { return lostSelection; }

    Atom targets = None;

private:
    // Appending zero bytes leaves the property's content alone but makes the server send a
    // PropertyNotify that carries its time. This needs the PropertyChangeMask selected in the
    // constructor.
    Time serverTime() {
        XChangeProperty(dpy, win, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XFlush(dpy);
        XEvent event;
        waitFor(PropertyNotify, event);
        return event.xproperty.time;
    }

    // Events of other types read on the way are dropped. XPending comes before poll because events
    // already in Xlib's queue would not make the socket readable.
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
        for (bool stopping = false;;) {
            while (XPending(dpy) > 0) {
                XEvent event;
                XNextEvent(dpy, &event);
                if (event.type == SelectionClear) lostSelection = true;
                if (event.type != SelectionRequest) continue;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                // The zeroed reply has property None, which is a refusal; it stays so for a target
                // other than the offered one, TARGETS included.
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
            if (stopping) return;
            pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {stop, POLLIN, 0}};
            poll(fds, 2, -1);
            // What the server sent before the stop (a lost selection) is still read.
            if (fds[1].revents & POLLIN) {
                // The round trip brings in what the server sent earlier, and the loop then makes
                // one more pass over it before it returns.
                XSync(dpy, False);
                stopping = true;
            }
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
