#pragma once

#include <cstdint>

// The X11 clipboard: the scrap's text offered to other programs as the CLIPBOARD selection
// (UTF8_STRING) and read from them. A connection and a thread of its own serve the selection, so
// other programs can paste whatever this process's event loop is doing.
namespace plat::x11 {

// Opens the display named by DISPLAY and installs the clipboard as the scrap's backend; true when
// it is (or already was) running.
bool openClipboard();
// Stops serving, gives the selection up and removes the backend (tests).
void closeClipboard();
// The clipboard's own window, 0 when it is not running (tests tell its requests apart).
std::uint64_t clipboardWindow();

} // namespace plat::x11
