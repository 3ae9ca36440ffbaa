#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Plain text on the clipboard. The clipboard is the process's own, kept in memory: it carries
// texts between the plug-in instances and windows of one process, and tests read and write it
// freely. Safe to use from any thread.
void clearClipboard();
// Replaces the clipboard's content by the bytes; false (clipboard unchanged) for null.
bool setClipboardText(const char* bytes, std::size_t size);
// The text on the clipboard; false (out empty) when it holds none.
bool getClipboardText(std::string& out);
// The clipboard holds text, empty texts included.
bool hasClipboardText();

} // namespace plat
