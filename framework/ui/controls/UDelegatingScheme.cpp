/*
 * Passes scheme operations on to another scheme, or runs them on its own tables when it has no
 * target. The dialog scheme sits on top and replaces a few color and font indices before it hands
 * the lookup down. Drawing runs inside the target, so lookups the target makes on itself do not
 * pass through the dialog scheme's replacements. The target is shared by reference count and stays
 * the same between construction and destruction in the code here.
 */
#include "framework/ui/controls/UDelegatingScheme.h"

namespace {

enum : int32 { kWindowBack = 17, kDialogBack = 18, kFontLabel = 1, kFontTab = 10 };

// Maps 17 to 18 and returns other indices unchanged. As 18 stays 18, applying it twice, as with
// one dialog scheme over another, changes nothing.
int32 dialogColor(int32 index) {
    return index == kWindowBack ? kDialogBack : index;
}

} // namespace

// Without a delegate each operation runs on the scheme's own tables, as a plain scheme's would.
#define FORWARD(call) (delegate ? delegate->call : UScheme::call)

// A null target is allowed and selects the scheme's own tables.
UDelegatingScheme::UDelegatingScheme(UScheme* target) : delegate(target) {
    if (delegate) delegate->addRef();
}

// The copy shares the target rather than duplicating it, and takes its own reference because each
// destructor releases one.
UDelegatingScheme::UDelegatingScheme(const UDelegatingScheme& other) : UScheme(other), delegate(other.delegate) {
    if (delegate) delegate->addRef();
}

UDelegatingScheme::~UDelegatingScheme() {
    if (delegate) delegate->release();
}

// The qualified UScheme call in the macro bypasses virtual dispatch; a plain call would come back
// here without end. Both branches yield the same reference type, so no temporary is made and the
// caller gets a reference to the stored color itself.
const UColor& UDelegatingScheme::getColor(int32 index) const {
    return FORWARD(getColor(index));
}

const UBrush& UDelegatingScheme::getBrush(int32 index) const {
    return FORWARD(getBrush(index));
}

const UPen& UDelegatingScheme::getPen(int32 index) const {
    return FORWARD(getPen(index));
}

const UFont& UDelegatingScheme::getFont(int32 index) const {
    return FORWARD(getFont(index));
}

// Names pass through as they are; the dialog scheme's replacement works on indices.
bool UDelegatingScheme::findColor(const char* name, UColor& out) const {
    return FORWARD(findColor(name, out));
}

UView* UDelegatingScheme::createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) {
    return FORWARD(createControl(kind, frame, style, value, title));
}

bool UDelegatingScheme::drawElement(UDrawPort& port, const URect& rect, int32 kind, const char* parameter) {
    return FORWARD(drawElement(port, rect, kind, parameter));
}

int32 UDelegatingScheme::getMetric(int32 index) const {
    return FORWARD(getMetric(index));
}

// With a target the value is written there, so other schemes that share the target see it too,
// while this scheme's own table stays untouched.
void UDelegatingScheme::setMetric(int32 index, int32 value) {
    FORWARD(setMetric(index, value));
}

void UDelegatingScheme::drawThemeFrame(UDrawPort& port, const URect& rect, bool corner) {
    FORWARD(drawThemeFrame(port, rect, corner));
}

void UDelegatingScheme::drawDialogFrame(UDrawPort& port, const URect& rect, const char* title) {
    FORWARD(drawDialogFrame(port, rect, title));
}

void UDelegatingScheme::drawTitledFrame(UDrawPort& port, const URect& rect, const char* title) {
    FORWARD(drawTitledFrame(port, rect, title));
}

void UDelegatingScheme::drawBevelButton(UDrawPort& port, const URect& rect) {
    FORWARD(drawBevelButton(port, rect));
}

void UDelegatingScheme::drawBevelButtonOn(UDrawPort& port, const URect& rect, const char* parameter, bool flag) {
    FORWARD(drawBevelButtonOn(port, rect, parameter, flag));
}

void UDelegatingScheme::drawTextFieldFrame(UDrawPort& port, const URect& rect) {
    FORWARD(drawTextFieldFrame(port, rect));
}

void UDelegatingScheme::drawInactiveListFrame(UDrawPort& port, const URect& rect) {
    FORWARD(drawInactiveListFrame(port, rect));
}

void UDelegatingScheme::drawToolButton(UDrawPort& port, const URect& rect) {
    FORWARD(drawToolButton(port, rect));
}

void UDelegatingScheme::drawToolButtonOn(UDrawPort& port, const URect& rect) {
    FORWARD(drawToolButtonOn(port, rect));
}

void UDelegatingScheme::drawTabPane(UDrawPort& port, const URect& rect, bool tabsOnTop) {
    FORWARD(drawTabPane(port, rect, tabsOnTop));
}

void UDelegatingScheme::drawTopTab(UDrawPort& port, const URect& rect, bool front, bool flag) {
    FORWARD(drawTopTab(port, rect, front, flag));
}

void UDelegatingScheme::drawBottomTab(UDrawPort& port, const URect& rect, bool front, bool flag) {
    FORWARD(drawBottomTab(port, rect, front, flag));
}

void UDelegatingScheme::drawThemeSeparator(UDrawPort& port, const URect& rect) {
    FORWARD(drawThemeSeparator(port, rect));
}

void UDelegatingScheme::drawSeparator(UDrawPort& port, const URect& rect, bool vertical) {
    FORWARD(drawSeparator(port, rect, vertical));
}

void UDelegatingScheme::drawProgress(UDrawPort& port, const URect& rect, float fraction, const char* text) {
    FORWARD(drawProgress(port, rect, fraction, text));
}

void UDelegatingScheme::drawProgressBar(UDrawPort& port, const URect& rect, float fraction, const char* text,
                                        const UBrush& brush, const UFont& font) {
    FORWARD(drawProgressBar(port, rect, fraction, text, brush, font));
}

void UDelegatingScheme::drawColumnHeader(UDrawPort& port, const URect& rect, int32 state) {
    FORWARD(drawColumnHeader(port, rect, state));
}

void UDelegatingScheme::drawSortMarker(UDrawPort& port, const UPoint& origin, bool pointsDown) {
    FORWARD(drawSortMarker(port, origin, pointsDown));
}

// Measuring and drawing of menu items go to the same target, so the size fits what drawMenuItem
// paints. Redirecting one means redirecting both.
void UDelegatingScheme::measureMenuItem(UMenuItem* item, UPoint& size) {
    FORWARD(measureMenuItem(item, size));
}

void UDelegatingScheme::drawMenuItem(UMenuItem* item, UDrawPort& port, const URect& rect, int32 flags) {
    FORWARD(drawMenuItem(item, port, rect, flags));
}

#undef FORWARD

// --- the dialog scheme ---

const UColor& UDialogScheme::getColor(int32 index) const {
    return UDelegatingScheme::getColor(dialogColor(index));
}

// Uses the same mapping as getColor and getPen, which keeps fills, lines and plain colors of a
// dialog in step. A further replacement belongs in dialogColor.
const UBrush& UDialogScheme::getBrush(int32 index) const {
    return UDelegatingScheme::getBrush(dialogColor(index));
}

const UPen& UDialogScheme::getPen(int32 index) const {
    return UDelegatingScheme::getPen(dialogColor(index));
}

// Fonts have their own numbering, so dialogColor must not be used here. Index 1 gives font 10, and
// others pass unchanged.
const UFont& UDialogScheme::getFont(int32 index) const {
    return UDelegatingScheme::getFont(index == kFontLabel ? kFontTab : index);
}
