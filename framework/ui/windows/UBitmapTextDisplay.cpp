/*
 * Builds the text to show from the value and the title, shortens it if the style asks for that,
 * and hands it to the bitmap font for placing and drawing. draw() leads to drawText(), which gets
 * its text from getDrawnText(), and that calls fitText() last. The helpers count in UTF-8
 * characters instead of bytes, so shortening never splits a character of valid text. The display
 * holds one reference to its font from construction to destruction.
 */
#include "framework/ui/windows/UBitmapTextDisplay.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UBitmapFont.h"

#include <string>

namespace {

// Continuation bytes have the form 10xxxxxx.
bool continues(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Characters of a UTF-8 text: every byte that does not continue a character starts one.
int32 characterCount(const std::string& text) {
    int32 count = 0;
    for (unsigned char c : text)
        if (!continues(c)) ++count;
    return count;
}

// The byte offset of character i (the text's length past its end).
size_t byteOffset(const std::string& text, int32 index) {
    size_t at = 0;
    for (int32 seen = 0; at < text.size(); ++at)
        if (!continues(static_cast<unsigned char>(text[at])) && seen++ == index) return at;
    return text.size();
}

// Characters first .. first + count - 1; a negative count gives nothing.
std::string substring(const std::string& text, int32 first, int32 count) {
    if (count <= 0) return {};
    const size_t from = byteOffset(text, first);
    // Both offsets stop at the text's length, so a range reaching past the end is cut short.
    return text.substr(from, byteOffset(text, first + count) - from);
}

} // namespace

UBitmapTextDisplay::UBitmapTextDisplay(const URect& frame, UValue* value, UBitmapFont* bitmapFont, int32 style)
    : UTextDisplay(frame, style, value, nullptr), font(bitmapFont) {
    if (font) font->addRef();
}

UBitmapTextDisplay::UBitmapTextDisplay(const URect& frame, int32 style, UValue* value, UBitmapFont* bitmapFont,
                                       const char* title, int32 displayWidth)
    : UTextDisplay(frame, style, value, title, displayWidth), font(bitmapFont) {
    if (font) font->addRef();
    // Without a value of its own the text is what the display shows: it goes into the value the
    // display made, and is not drawn a second time as the title.
    if (!value && title && *title) {
        // The member is named through this because the parameter of the same name is null here.
        this->value->fromString(title);
        setName(nullptr);
    }
}

UBitmapTextDisplay::UBitmapTextDisplay(const UBitmapTextDisplay& other) : UTextDisplay(other), font(other.font) {
    if (font) font->addRef();
}

UBitmapTextDisplay::~UBitmapTextDisplay() {
    if (font) font->release();
}

bool UBitmapTextDisplay::draw(const URect&) {
    UDrawPort port(this);
    drawText(port, URect(0, 0, getWidth(), getHeight()));
    return true;
}

bool UBitmapTextDisplay::redraw(const URect& rect) {
    if (!isVisible()) return true;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    // Goes through the window's update instead of drawing directly, so the area behind the letters
    // is painted again before the new text.
    invalidateAll();
    if (UWindow* window = getWindow()) window->update(true);
    return true;
}

void UBitmapTextDisplay::getDrawnText(FString& out, const URect& area) const {
    getText(out);
    // A disabled value loses its title only under the hide-inactive style; an empty title adds no
    // blank either.
    if ((value->isEnabled() || !(style & kHideInactive)) && !getName().isEmpty()) {
        out.append(' ');
        out.append(getName().str());
    }
    // Comes after the title is added, so the width of value and title together decides.
    if (style & kFitString) fitText(out, area);
}

void UBitmapTextDisplay::drawText(UDrawPort& port, const URect& rect) {
    // The brush fills the area even when there is no font to draw with.
    if (ownLook & kOwnBrush) {
        port.setBrush(brush);
        port.fillRect(rect);
    }
    if (!font) return;
    FString text;
    getDrawnText(text, rect);
    font->drawText(text.str(), port, rect, justification, 0, UBitmap::kModeCopy);
}

bool UBitmapTextDisplay::fitText(FString& text, const URect& area) const {
    const std::string whole(text.str());
    const int32 n = characterCount(whole);
    if (n < 8) return false;
    if (!font) return true;
    const int32 available = area.right - area.left;
    if (font->getStringWidth(whole.c_str()) <= available) return true;
    const int32 half = n / 2;
    // Each round drops one more character on both sides of the middle. For "abcdefghij" half is 5,
    // so i = 2 tries "abc...hij" and i = 3 tries "ab...ij". Once i reaches half, both sides are
    // empty and only the dots are left.
    for (int32 i = 2; i < n; ++i) {
        const std::string candidate =
            substring(whole, 0, half - i) + "..." + substring(whole, half + i, n - (half + i));
        // A candidate has to be narrower than the area, while the whole text may fill it exactly.
        // If none is, the text stays unshortened.
        if (font->getStringWidth(candidate.c_str()) < available) {
            text = FString(candidate.c_str());
            return true;
        }
    }
    return true;
}
