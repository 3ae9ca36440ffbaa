#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Help tags: a short text shown next to a hot rectangle of the screen, one at a time. The
// headless stand-in records the tag that is up, so that tests read what the user would see.

// The content of a tag: the hot rectangle in screen coordinates (16-bit, as the record keeps
// it), the side the tag prefers (0 the default) and the UTF-8 text.
struct HelpTagContent {
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;
    std::int32_t side = 0;
    std::string text;
};

// Shows the tag, replacing one that is up.
void displayHelpTag(const HelpTagContent& content);
// Hides the tag that is up, if any.
void hideHelpTag();
// Whether a tag is up, and which.
bool isHelpTagShown();
const HelpTagContent& currentHelpTag();
// Tags shown since the process started; tests compare differences.
int countHelpTagsShown();

struct NativeWindow;
// The tag up is drawn in a help-class window below its hot rectangle (above it when the screen
// ends there); null while no tag is up.
NativeWindow* helpTagWindow();

} // namespace plat
