#pragma once

// The style texts of controls ("border|wordwrap", "led,bold"): words joined by anything that is
// no letter.
namespace UStyleWords {

// Whether the word stands somewhere in the text with no letter right before or after it.
bool contains(const char* text, const char* word);

} // namespace UStyleWords
