#pragma once

#include <cstdint>
#include <vector>

namespace plat {
class WindowBackend;
struct NativeWindow;
} // namespace plat

// The X11 window system: each native window an X window drawn from its backbuffer, the X
// connection polled by the main event queue. Xlib stays inside the backend's sources.
namespace plat::x11 {

// Opens the display named by DISPLAY and installs the backend as the event queue's source; null
// (and nothing installed) when it cannot be opened.
WindowBackend* openBackend();

// For tests and for code that embeds: the connection in use (an Xlib Display), the X window of
// a native window (0 for none), whether MIT-SHM puts the pixels and whether the connection went.
void* display();
std::uint64_t windowId(NativeWindow* window);
bool usesSharedMemory();
// Tests put the pixels both ways: false makes every put a plain one.
void allowSharedMemory(bool allowed);
bool connectionLost();
// The window showing the drag image while a drag made here is tracked; 0 when none is shown.
std::uint64_t dragImageWindowId();
// Whether our windows show the blank cursor of a hidden pointer.
bool cursorBlank();
// What the server shows of a native window, as premultiplied A,R,G,B bytes like the backbuffer's
// (opaque); false when the window has no X window or the server gives no image.
bool readServerPixels(NativeWindow* window, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                      std::int32_t& height);
// One idle pass now: states, stacking and dirty pixels go to the server, then what it sent is
// read; whether events were posted.
bool runIdlePass();

} // namespace plat::x11
