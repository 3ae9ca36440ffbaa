/*
 * Shows a value as text in a field, with an optional title beside it, a border and an LED look,
 * and can take dropped text. updateClientRect carves the field out of the frame; drawBackground
 * paints border and title around it in frame coordinates, and draw fills the field and calls
 * drawText. getText and getTextWithUnits produce the string, and getTextFont picks font and colour
 * from the scheme, the display's own look and the state of the value. Whatever alters the style,
 * name or display width must keep the client rect in step, since border and title are placed from
 * it.
 */
#include "framework/ui/menus/UTextDisplay.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/UWrappedText.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

namespace {

// Scheme entries of the display.
enum : int32 {
    kFontLabel = 1,
    kFontSmallLabel = 2,
    kFontSmallData = 5,
    kBrushBack = 12,
    kColorFore = 13,
    kColorForeInactive = 14,
    kColorLabel = 20,
    kColorLabelInactive = 21,
    kBrushLedBack = 38,
    kMetricBorder = 5,
    kElementField = 7,
    kElementFieldDisabled = 8
};
constexpr int32 kDefaultDisplayWidth = 100;
constexpr int32 kTitleRoom = 20;
constexpr int32 kCopyArrowCursor = 11;
// The standard colour of a title in the LED look without a scheme colour, and of the default
// text without a skin colour.
constexpr int32 kLedTitleFallback = 3, kDefaultTextFallback = 1;

// Lets the base constructor receive a usable value in every case; the constructor body then knows
// from its null parameter that the value was made here.
UValue* ownTextValue(UValue* value) {
    return value ? value : new UStringValue(nullptr);
}

} // namespace

UTextDisplay::UTextDisplay(const URect& frame, int32 styleBits, UValue* v, const char* text, int32 width)
    : UControl(frame, ownTextValue(v), text), style(styleBits), displayWidth(width) {
    // The control holds its own reference to a value it made.
    if (!v) value->release();
    UScheme* s = scheme();
    const bool led = (style & kLed) != 0;
    brush = s->getBrush(led ? kBrushLedBack : kBrushBack);
    font = s->getFont(led ? kFontSmallLabel : kFontSmallData);
    font.setColor(s->getColor(kColorFore));
    font.setMode(UFont::kOpaque);
    // A negative display width with a title means choose one. With kSizeDisplay a frame of 200, a
    // title of 50 and a gap of 4 leave 146; otherwise the width is 100.
    if (!name.isEmpty() && displayWidth < 0 && !(style & kNoTitle)) {
        if (style & kSizeDisplay)
            displayWidth = frame.getWidth() - (titleWidth() + titleGap());
        else
            displayWidth = kDefaultDisplayWidth;
        // Leaves at least 20 pixels for the title: when getWidth() is 110, a width of 100 becomes
        // 90.
        displayWidth = std::min(displayWidth, getWidth() - kTitleRoom);
        justification = kLeft;
    }
    updateClientRect();
}

UTextDisplay::UTextDisplay(const UTextDisplay& other)
    : UControl(other), font(other.font), brush(other.brush), justification(other.justification), ownLook(other.ownLook),
      style(other.style), displayWidth(other.displayWidth), units(other.units) {}

UScheme* UTextDisplay::scheme() const {
    return schemeOrStandard(this);
}

int32 UTextDisplay::titleWidth() const {
    if (name.isEmpty()) return 0;
    return measureStringWidth(scheme()->getFont((style & kLed) ? kFontSmallLabel : kFontLabel), name.str());
}

// Space between field and title. A scheme border of 3 is counted on both sides, which gives 4 + 6
// = 10.
int32 UTextDisplay::titleGap() const {
    if (!(style & kBorder)) return 4;
    if (style & kLed) return 5;
    return 4 + 2 * scheme()->getMetric(kMetricBorder);
}

// Asks the scheme each time unless setBrush was called, so a change of scheme shows without any
// update here.
const UBrush& UTextDisplay::fillBrush() const {
    if (ownLook & kOwnBrush) return brush;
    return scheme()->getBrush((style & kLed) ? kBrushLedBack : kBrushBack);
}

// --- own operations ---

void UTextDisplay::setFont(const UFont& value) {
    font = value;
    font.setMode(UFont::kOpaque);
    ownLook |= kOwnFont;
    // In this style the font may be replaced, but its colour still comes from the scheme.
    if (style & kLedMixMap) font.setColor(scheme()->getColor(kColorFore));
}

void UTextDisplay::setBrush(const UBrush& value) {
    brush = value;
    ownLook |= kOwnBrush;
}

void UTextDisplay::setDisplayWidth(int32 pixels) {
    displayWidth = std::min(pixels, frame.getWidth());
    updateClientRect();
}

void UTextDisplay::getText(FTypes::String& out) const {
    // The text is emptied only for a disabled value with kHideInactive; a disabled value without
    // it still shows.
    if (!value->isEnabled() && (style & kHideInactive)) {
        out.assign("");
        return;
    }
    value->toString(out);
}

void UTextDisplay::setText(const char* text) {
    if (value->isEnabled()) value->fromString(text);
}

void UTextDisplay::getTextWithUnits(FTypes::String& out) const {
    getText(out);
    // The units vanish together with a hidden text, so no lone unit is left. A text of "12" with
    // units "ms" gives "12 ms".
    if ((value->isEnabled() || !(style & kHideInactive)) && !units.isEmpty()) {
        out.append(" ");
        out.append(units.str());
    }
}

const UFont& UTextDisplay::getTextFont() {
    // One font serves all displays, so the returned reference holds only until the next call on
    // any of them. Callers that keep or change it need a copy, as drawText makes.
    static UFont shared;
    UScheme* s = scheme();
    // The LED look always uses the stored font, because its font differs from the scheme's normal
    // data font.
    const bool own = (ownLook & kOwnFont) || (style & kLed);
    if (!value->isEnabled()) {
        shared = own ? font : s->getFont(kFontSmallData);
        shared.setColor(s->getColor(kColorForeInactive));
        shared.setMode(UFont::kOpaque);
    } else if (own) {
        shared = font;
    } else {
        shared = s->getFont(kFontSmallData);
        shared.setColor(s->getColor((style & kTransparent) ? kColorLabel : kColorFore));
        shared.setMode(UFont::kOpaque);
    }
    if (style & kTransparent) shared.setMode(UFont::kTransparent);
    // Comes after the other choices, so the default colour also replaces the inactive one.
    int32 defaultValue = 0;
    if ((style & kShowDefault) && value->getDefault(defaultValue) && defaultValue == value->getValue()) {
        // The fallback stays in use when there is no wizard or no description.
        UColor color(kDefaultTextFallback);
        if (UIWizard* wizard = UIWizard::peekInstance())
            if (UIDescription* description = wizard->peekDescription())
                description->getColor("datafielddefault", color);
        shared.setColor(color);
    }
    return shared;
}

void UTextDisplay::drawText(UDrawPort& port, const URect& rect) {
    FString text;
    getTextWithUnits(text);
    port.setBrush(fillBrush());
    UFont drawn(getTextFont());
    port.setFont(drawn);
    // No margin for a transparent text without a border, 3 for left-justified text and 1 for the
    // rest.
    const int32 margin = ((style & kTransparent) && !(style & kBorder)) ? 0 : ((justification & kLeft) ? 3 : 1);
    // A text of several lines shows them one under the other where the field has room for them
    // all; in a field of one line its line breaks lay out as spaces.
    if (text.str() && std::strpbrk(text.str(), "\r\n")) {
        // Beside the border as a single line is.
        URect room(rect);
        room.insetBy(margin - 1, 0);
        const UWrappedText lines(text.str(), room, drawn);
        // Wrapped lines are drawn only when all of them fit in height. Otherwise the code goes on
        // to the single-line drawing below.
        if (lines.getLineCount() > 1 && lines.getTotalHeight() <= rect.getHeight()) {
            drawn.setMode(UFont::kTransparent);
            port.setFont(drawn);
            lines.draw(port, justification & (kLeft | kRight));
            return;
        }
    }
    // Shortens the text to the width less the margin. The port must already have the font, since
    // the text is fitted with it.
    if (style & kFitString) {
        URect room(rect);
        room.right -= margin;
        truncateStringToFit(port, text, room, 1);
    }
    drawn.setMode(UFont::kTransparent);
    port.setFont(drawn);
    port.drawStringInRect(text.str() ? text.str() : "", rect, justification, margin);
}

// --- geometry ---

void UTextDisplay::updateClientRect() {
    // With a frame of 200, a border of 2 and a display width of 100, the field runs from 2 to 102,
    // or from 98 to 198 with kTitleRight.
    URect r(0, 0, frame.getWidth(), frame.getHeight());
    if (style & kBorder) {
        if (style & kLed) {
            r.right -= 1;
            r.bottom -= 1;
        } else {
            const int32 border = scheme()->getMetric(kMetricBorder);
            r.insetBy(border, border);
        }
    }
    if (displayWidth > 0) {
        // Despite its name, kTitleRight keeps the field at the right edge; the title stands to its
        // left, against the field.
        if (style & kTitleRight)
            r.left = r.right - displayWidth;
        else
            r.right = r.left + displayWidth;
    } else if (style & kTitleRight) {
        // No display width is set here, so the field gives up only the room of the title and 4
        // pixels.
        r.left += titleWidth() + 4;
    }
    clientRect = r;
}

void UTextDisplay::sizeToFit(int32, int32) {
    if (name.isEmpty()) return;
    // The field's width must be current before it is added: a field of 100, a title of 46 and a
    // gap of 4 need 150.
    updateClientRect();
    const int32 needed = getWidth() + titleWidth() + titleGap();
    if (needed == frame.getWidth()) return;
    URect r(frame);
    // The edge on the field's side stays put, so growth goes to the title.
    if (style & kTitleRight)
        r.left = r.right - needed;
    else
        r.right = r.left + needed;
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

bool UTextDisplay::setFrame(const URect& newFrame, bool invalidateParent) {
    // Must precede the base call, which replaces the old frame. Going from 200 to 230 turns a
    // display width of 146 into 176, and the title keeps its room.
    if ((style & kSizeDisplay) && newFrame != frame) displayWidth += newFrame.getWidth() - frame.getWidth();
    return UControl::setFrame(newFrame, invalidateParent);
}

bool UTextDisplay::sizeChanged(const URect& oldClientRect) {
    UControl::sizeChanged(oldClientRect);
    if (clientRect == oldClientRect) return true;
    if (style & kSizeDisplay) {
        // The field grew or shrank beside the title, so border and title need painting too, not
        // just the client area.
        invalidateFrame();
        return true;
    }
    // An axis without a justification flag is centred, so its text moves when that size changes.
    // Left alone is centred vertically: a new height repaints, a new width does not unless
    // kFitString may cut the text elsewhere.
    const bool horizontal = (justification & (kLeft | kRight)) != 0;
    const bool vertical = (justification & (kTop | kBottom)) != 0;
    const bool widthChanged = clientRect.getWidth() != oldClientRect.getWidth();
    const bool heightChanged = clientRect.getHeight() != oldClientRect.getHeight();
    bool moves = justification == 0;
    if (widthChanged && ((justification & kRight) || (vertical && !horizontal) || (style & kFitString))) moves = true;
    if (heightChanged && ((justification & kBottom) || (horizontal && !vertical))) moves = true;
    if (moves) invalidateAll();
    return true;
}

// --- drawing ---

bool UTextDisplay::drawBackground(const URect&) {
    UDrawPort port(this);
    port.useFrameCoordinates();
    // A copy that drawBorder widens to the outer edge of the border; drawTitle then places the
    // title from the result.
    URect framed(clientRect);
    drawBorder(port, framed, (style & kTransparent) != 0);
    drawTitle(port, framed);
    return true;
}

void UTextDisplay::drawBorder(UDrawPort& port, URect& r, bool transparentFrame) {
    if (!(style & kBorder)) return;
    if (style & kLed) {
        port.setPen(UPen(font.getColor()));
        // The LED line lies one pixel outside the field and is drawn from a copy, so the caller's
        // rect stays unchanged.
        URect edge(r);
        edge.insetBy(-1, -1);
        port.frameRect(edge);
        return;
    }
    UScheme* s = scheme();
    const int32 border = s->getMetric(kMetricBorder);
    // Undoes the inset made in updateClientRect, so both must use the same scheme metric.
    r.insetBy(-border, -border);
    if (transparentFrame)
        s->drawTextFieldFrame(port, r);
    else
        s->drawElement(port, r, value->isEnabled() ? kElementField : kElementFieldDisabled, nullptr);
}

void UTextDisplay::drawTitle(UDrawPort& port, const URect& framed) {
    if (name.isEmpty()) return;
    UScheme* s = scheme();
    const int32 border = s->getMetric(kMetricBorder);
    UFont titleFont(s->getFont((style & kLed) ? kFontSmallLabel : kFontLabel));
    UColor color;
    if (style & kLed)
        s->getNamedColor("ledLabelColor", kLedTitleFallback, color);
    else
        color = s->getColor(value->isEnabled() ? kColorLabel : kColorLabelInactive);
    titleFont.setColor(color);
    titleFont.setMode(UFont::kTransparent);
    port.setFont(titleFont);
    const int32 width = measureStringWidth(titleFont, name.str());
    const int32 height = framed.getHeight();
    if (style & kTitleRight) {
        // With a border of 2 and a field starting at 100, the framed rect starts at 98 and the
        // title ends at 97.
        const int32 right = framed.left + border - 3;
        port.drawStringInRect(name.str(), URect(right - width, 0, right, height), kRight, 0);
    } else {
        // The rect is 3 wider than the text to make up for the margin of 3 at its left.
        port.drawStringInRect(name.str(), URect(framed.right, 0, framed.right + width + 3, height), kLeft, 3);
    }
}

bool UTextDisplay::draw(const URect&) {
    if (style & kNoDraw) return true;
    UDrawPort port(this);
    const URect area(0, 0, getWidth(), getHeight());
    // A transparent display leaves what is behind it in place and draws only the text.
    if (!(style & kTransparent)) {
        port.setBrush(fillBrush());
        port.fillRect(area);
    }
    drawText(port, area);
    return true;
}

bool UTextDisplay::redraw(const URect& rect) {
    if (!isVisible()) return true;
    invalidate(rect);
    if (!isDrawingSuspended())
        if (UWindow* window = getWindow()) window->update(true);
    return true;
}

// --- input ---

bool UTextDisplay::mouseDown(const UPoint& where) {
    // The controller hears of the click only when the base class has not taken it. Its answer
    // decides whether the click counts as handled.
    if (UControl::mouseDown(where)) return true;
    CmObject* controller = value->getController();
    if (!controller || !value->isEnabled()) return false;
    FMessage message("TD Mouse Down");
    message.setInt("Tag", value->getTag());
    message.setObject("Control", this, 0);
    return controller->notify(&message) != 0;
}

bool UTextDisplay::mouseEntered(const UPoint& where) {
    if (style & kAutoToolTip) {
        FString text;
        // Refreshed on each entry, so the tip follows the value. It holds the uncut text without
        // the units.
        getText(text);
        setToolTip(text.str());
    }
    return UControl::mouseEntered(where);
}

int32 UTextDisplay::notify(FMessage* message) {
    if (message && message->hasName("Wheel")) return 0;
    return UControl::notify(message);
}

bool UTextDisplay::setEnabled(bool enabled) {
    // Read before the base call changes it. The title lies outside the client area, so only a
    // display with a name needs its whole frame repainted.
    const bool was = !isDisabled();
    UControl::setEnabled(enabled);
    if (was != enabled && isVisible() && !name.isEmpty()) invalidateFrame();
    return enabled;
}

void UTextDisplay::setName(const char* text) {
    // Invalidated before and after the change, so the old title is wiped and a new one is drawn
    // even when one of them is empty.
    if (!name.isEmpty()) invalidateFrame();
    UControl::setName(text);
    if (!name.isEmpty()) invalidateFrame();
}

namespace {

// Index of the first item that can be had as text, or -1 for a null pack or one without text.
int32 textItemOf(UDragPack* pack) {
    if (!pack) return -1;
    for (int32 i = 0; i < pack->getCount(); ++i)
        if (pack->canGetItemAs(i, CmString::kClassName)) return i;
    return -1;
}

} // namespace

bool UTextDisplay::dragEnter(const UPoint&, UDragPack* pack) {
    if (!(style & kAcceptsDrop) || textItemOf(pack) < 0) return false;
    setCursor(UCursor::createThemeCursor(kCopyArrowCursor));
    return true;
}

bool UTextDisplay::dragLeave(const UPoint&, UDragPack*) {
    if (!(style & kAcceptsDrop)) return false;
    // Drops the copy cursor that dragEnter set.
    setCursor(nullptr);
    return true;
}

bool UTextDisplay::dragOver(const UPoint&, UDragPack*) {
    return (style & kAcceptsDrop) != 0;
}

int32 UTextDisplay::receiveDrop(const UPoint&, UDragPack* pack) {
    const int32 item = (style & kAcceptsDrop) ? textItemOf(pack) : -1;
    if (item < 0) return 0;
    CmObject* object = pack->getItemAs(item, CmString::kClassName);
    if (!object) return 0;
    // The text belongs to the object, so it must be used before the release. setText ignores it
    // while the value is disabled.
    setText(static_cast<CmString*>(object)->str());
    object->release();
    invalidateAll();
    return 2;
}

// --- the full display ---

void UFullTextDisplay::drawText(UDrawPort& port, const URect& rect) {
    FString text;
    getTextWithUnits(text);
    port.setBrush(fillBrush());
    UFont drawn(getTextFont());
    // Works on the copy, as the font from getTextFont is shared. This variant draws one string,
    // without wrapping or shortening it.
    drawn.removeStyle(UFont::kUnderline);
    port.setFont(drawn);
    port.drawStringInRect(text.str() ? text.str() : "", rect, justification, (justification & kLeft) ? 3 : 1);
}
