#pragma once

// Tests against a real X server: the program's window system on it, and a second connection that
// stands for the user and other programs (pointer and keys through XTest, what the server shows).

// gtest before Xlib: Xlib's macros (None, Bool) would break gtest's names.
#include <gtest/gtest.h>

#include "platform/PlatEvents.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string>

namespace x11test {

// Starts the window system on $DISPLAY and opens the second connection; empty when the tests can
// run, else why not.
inline std::string openServer(::Display*& peer, bool& hasXTest) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return "no X display";
    setenv("SAMPLER_HEADLESS", "0", 1);
    plat::startWindowSystem();
    if (!plat::windowBackend() || !plat::x11::display()) return "the display cannot be opened";
    peer = XOpenDisplay(nullptr);
    if (!peer) return "no second connection to the display";
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest = XTestQueryExtension(peer, &event, &error, &major, &minor);
    return std::string();
}

inline ::Display* ours() {
    return static_cast<::Display*>(plat::x11::display());
}

// Everything the server has for us is read and posted; what we have goes to the server.
inline void pass(::Display* peer) {
    if (peer) XSync(peer, False);
    plat::x11::runIdlePass();
    XSync(ours(), False);
    plat::x11::runIdlePass();
}

// A pass, then every posted event goes to the dispatcher.
inline void deliver(::Display* peer) {
    pass(peer);
    while (plat::EventRef event = plat::mainQueue().receive({}, 0, true))
        plat::dispatcherTarget().send(*event);
}

} // namespace x11test
