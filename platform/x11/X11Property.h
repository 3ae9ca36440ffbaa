#pragma once

#include <X11/Xlib.h>

#include <cstddef>

namespace plat::x11 {

// The largest property this connection can put in one request, with room for the header.
inline std::size_t maxPropertyPut(::Display* dpy) {
    long words = XExtendedMaxRequestSize(dpy);
    if (words == 0) words = XMaxRequestSize(dpy);
    return std::size_t(words) * 4 - 1024;
}

} // namespace plat::x11
