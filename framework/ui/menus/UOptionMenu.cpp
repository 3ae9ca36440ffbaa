/*
 * Draws a value as text beside a title and a drop-down arrow, and turns clicks, keys and the wheel
 * into new numbers for that value. A click goes through mouseDown, which picks one of several
 * pop-ups: a selector the value offers itself, the value's own menu, a list, or a menu built from
 * the value's texts. Built menus and lists get their texts by setting the value to one number
 * after another, so notifications are off and the old number is put back before the pop-up runs.
 * Pop-ups run nested loops in which controls and windows may close, so references are held across
 * them. The static operations at the end offer the same menus without a control.
 */
#include "framework/ui/menus/UOptionMenu.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/controls/UStyleWords.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/IMenuPopupSelector.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Scheme entries of the control.
enum : int32 {
    // The numbers index separate tables of the scheme (fonts, colours, pens, metrics, elements),
    // so the colour and the pen can both be 21.
    kFontLabel = 1,
    kFontSmallLabel = 2,
    kColorLabel = 20,
    kColorLabelInactive = 21,
    kPenLabelInactive = 21,
    kMetricBorder = 5,
    kMetricScrollBar = 6,
    kElementField = 7,
    kElementFieldDisabled = 8,
    kElementArrow = 9,
    kElementArrowPressed = 10
};
// Pixels the arrow takes off the right of the client rect, one width for each look; arrowWidth
// chooses.
constexpr int32 kArrowLed = 7, kArrowBorder = 15, kArrowPlain = 12;
constexpr int32 kListStyle = 0x4000012, kListHeight = 100;
// Compared with the value's getStyle(), not with the control's own style bits.
constexpr int32 kStyleReversed = 4, kStyleInteger = 2;
constexpr uint8 kEndKey = 9, kHomeKey = 10, kUpKey = 12, kDownKey = 14, kPageUpKey = 15, kPageDownKey = 16,
                kPadMinusKey = 37, kPadPlusKey = 35;

// The arrow's three lines per direction, each from the centre plus one offset to the centre plus
// the other: left, right, up, down.
struct ArrowLine {
    int8 x1, y1, x2, y2;
};
// Indexed by the direction first. For down, the lines run from -2 to 3, -1 to 2 and 0 to 1 across,
// each a pixel lower, so they narrow to the tip.
constexpr ArrowLine kArrowLines[4][3] = {
    {{-1, 0, -1, -1}, {0, -2, 0, 1}, {1, -3, 1, 2}},
    {{-1, -3, -1, 2}, {0, -2, 0, 1}, {1, -1, 1, 0}},
    {{-3, 1, 2, 1}, {-2, 0, 1, 0}, {-1, -1, 0, -1}},
    {{-2, -1, 3, -1}, {-1, 0, 2, 0}, {0, 1, 1, 1}},
};

// The numbers a value's menu or list holds: from first, count of them. Counted in 64 bits, so
// that a range up to the largest integer ends, and at most kMaxEntries around the current number.
struct EntryRange {
    int64 first = 0;
    int64 count = 0;
};

// With 0 to 2147483647 the count is 2147483648, which 32 bits could not hold. In a range that is
// too long the current number sits near the middle of the window, and the clamp slides the window
// back inside at either end, so it stays full. A maximum below the minimum gives an empty range.
EntryRange entriesOf(const UValue* value) {
    const int64 min = value->getMin(), max = value->getMax();
    if (max < min) return {min, 0};
    const int64 all = max - min + 1;
    if (all <= UOptionMenu::kMaxEntries) return {min, all};
    const int64 first =
        std::clamp(int64(value->getValue()) - UOptionMenu::kMaxEntries / 2, min, max - UOptionMenu::kMaxEntries + 1);
    return {first, UOptionMenu::kMaxEntries};
}

// The tag of the entry of a number: the number + 1 in 32 bits.
int32 entryTag(int64 number) {
    return int32(uint32(number + 1));
}

UMenuValue* asMenuValue(UValue* value) {
    return value && value->isKindOf("UMenuValue") ? static_cast<UMenuValue*>(value) : nullptr;
}

// Follows a proxy to the value behind it and hands back other values as they are. Null stays null,
// so callers test the answer.
UValue* resolve(UValue* value) {
    if (value && value->isKindOf("UValueProxy")) return static_cast<UValueProxy*>(value)->getFinalTarget();
    return value;
}

// The item that shows the value of a menu value: by tag in tag mode, else by depth-first position.
UMenuItem* currentItem(UMenuValue* value) {
    UMenu* menu = value->getUMenu();
    if (!menu) return nullptr;
    return value->isTagMode() ? menu->findItemByTag(value->getValue()) : menu->getLeaf(value->getValue());
}

// Pops up the menu value's own menu, its current item checked and preselected when marked, and
// answers the chosen leaf's depth-first position (-1 for none) with its tag.
int32 popupOwnMenu(UMenuValue* menuValue, const UPoint& where, bool mark, int32& tag) {
    // The value must have a menu: the pointer is used untested, and callers check getUMenu()
    // first. The references on the menu and the marked item keep both alive through the pop-up
    // loop, where a change elsewhere could let go of them.
    UMenu* menu = menuValue->getUMenu();
    menu->addRef();
    int32 preselect = UMenu::kNoTag;
    UMenuItem* marked = nullptr;
    if (mark) {
        if ((marked = currentItem(menuValue))) {
            marked->addRef();
            marked->setChecked(true);
        }
        // Preselection goes by tag, so outside tag mode the current item gets its check mark only.
        if (menuValue->isTagMode()) preselect = menuValue->getValue();
    }
    tag = 0;
    const int32 chosen = menu->popup(where.x, where.y, -1, &tag, preselect, nullptr);
    // The menu belongs to the value and outlives this pop-up, so the mark is taken off again.
    if (marked) {
        marked->setChecked(false);
        marked->release();
    }
    menu->release();
    return chosen;
}

// A value's own text of a number; the caller switches its notifications off around the reading.
// The value as it was before its entries were listed: a float keeps its fraction, so that a
// menu closed without a choice leaves 1.6 at 1.6, and only an entry equal to it is marked.
struct SavedValue {
    // Must be built before the first textOf call, which overwrites the number it has to remember.
    explicit SavedValue(UValue* v)
        : value(v), number(v->getValue()), isFloat(v->getValueType() == UValue::kTypeFloat),
          exact(v->getFloatValue()) {}
    void restore() const {
        if (isFloat)
            value->setFloatValue(exact, false);
        else
            value->setValue(number);
    }
    // A float at 1.6 marks nothing, since no whole entry equals it; at 2.0 the entry 2 is marked.
    bool marks(int64 entry) const { return entry == number && (!isFloat || float(entry) == exact); }
    UValue* value;
    int32 number;
    bool isFloat;
    float exact;
};

// Leaves the value standing at that number. Callers wrap their loop in a SavedValue and restore it
// afterwards.
void textOf(UValue* value, int64 number, FTypes::String& out) {
    value->setValue(int32(number));
    value->toString(out);
}

struct Keyword {
    const char* word;
    int32 bit;
};
constexpr Keyword kKeywords[] = {
    {"border", UTextDisplay::kBorder},
    {"no-title", UTextDisplay::kNoTitle},
    {"title-right", UTextDisplay::kTitleRight},
    {"hide-inactive", UTextDisplay::kHideInactive},
    {"size-display", UTextDisplay::kSizeDisplay},
    {"led", UTextDisplay::kLed},
    {"ledmixmap", UTextDisplay::kLedMixMap},
    {"fit-string", UTextDisplay::kFitString},
    {"no-navigation", UTextDisplay::kNoNavigation},
    {"transparent", UTextDisplay::kTransparent},
    {"showdefault", UTextDisplay::kShowDefault},
    {"double-click", UTextDisplay::kDoubleClick},
    {"autotooltip", UTextDisplay::kAutoToolTip},
    {"nodraw", UTextDisplay::kNoDraw},
    {"nodropdown", UOptionMenu::kNoDropDown},
    {"popdown", UOptionMenu::kPopDown},
    {"commandmenu", UOptionMenu::kCommandMenu},
    {"menubreak", UOptionMenu::kMenuBreak},
    {"popupselect", UOptionMenu::kPopupSelect},
    {"rollover", UOptionMenu::kRolloverLook},
    {"invisible", UOptionMenu::kInvisible},
    {"hidefirst", UOptionMenu::kHideFirst},
};

} // namespace

// During the base constructor this class's overrides are not reached yet, so the client rect is
// worked out again here to leave room for the arrow. Only a control with a visible title asks for
// focus, and it is widened to fit unless kSizeDisplay is set.
UOptionMenu::UOptionMenu(const URect& frame, int32 styleBits, UValue* v, const char* text, int32 width)
    : UTextDisplay(frame, styleBits, v, text, width) {
    justification = kLeft;
    updateClientRect();
    if (!name.isEmpty() && !(style & kNoTitle)) {
        setWantsFocus(true);
        if (!(style & kSizeDisplay)) sizeToFit(0, 0);
    }
}

// Starts without a value, then gives the control a menu value of its own. The release drops the
// creating reference, which leaves the value to the control.
UOptionMenu::UOptionMenu(const URect& frame, int32 styleBits, UMenu* menu, const char* text, int32 width, bool tagMode)
    : UOptionMenu(frame, styleBits, nullptr, text, width) {
    auto* own = new UMenuValue(menu, tagMode);
    if (style & kMenuBreak) own->getUMenu()->setFlag(kMenuBreakFlag, true);
    setValue(own);
    own->release();
    updateClientRect();
}

// The copy starts unpressed, because the pressed look belongs to a mouseDown still running on the
// original.
UOptionMenu::UOptionMenu(const UOptionMenu& other) : UTextDisplay(other), popupRect(other.popupRect), pressed(false) {}

// --- the menu ---

UValue* UOptionMenu::resolvedValue() const {
    return resolve(value);
}

UMenuValue* UOptionMenu::getMenuValue() const {
    return asMenuValue(resolvedValue());
}

UMenu* UOptionMenu::getMenu() const {
    UMenuValue* menuValue = getMenuValue();
    return menuValue ? menuValue->getUMenu() : nullptr;
}

// Puts a new menu value, one that goes by position and not by tag, in place of the old value.
// Controller and tag are carried over before setValue, while the old value is still there to be
// read.
void UOptionMenu::setMenu(UMenu* menu) {
    auto* own = new UMenuValue(menu, false);
    if (value) own->setController(value->getController(), value->getTag(), false);
    setValue(own);
    own->release();
}

// --- geometry ---

int32 UOptionMenu::arrowWidth() const {
    // The LED look wins over the border: a control with both gets 7 pixels, not 15.
    if (style & kLed) return kArrowLed;
    return (style & kBorder) ? kArrowBorder : kArrowPlain;
}

// The rollover look draws its arrow inside the client area, so it keeps the whole frame. Other
// looks give up a strip at the right, where drawPopupArrowArea paints and where clicks arrive
// through mouseDownOutsideClient.
void UOptionMenu::updateClientRect() {
    if (style & (kRolloverLook | kInvisible)) {
        clientRect = URect(0, 0, frame.getWidth(), frame.getHeight());
        return;
    }
    UTextDisplay::updateClientRect();
    if (hasArrowArea()) clientRect.right -= arrowWidth();
}

// Adds the title's width to the client width and a fixed allowance for the look, then moves the
// right edge only. A plain control with a client width of 100 and a title of 40 becomes 100 + 40 +
// 18 = 158 wide. The client rect is refreshed first because getWidth() is part of the sum.
void UOptionMenu::sizeToFit(int32, int32) {
    if (name.isEmpty() || (style & kCommandMenu)) return;
    updateClientRect();
    const bool led = (style & kLed) != 0, border = (style & kBorder) != 0;
    int32 needed = measureStringWidth(scheme()->getFont(led ? kFontSmallLabel : kFontLabel), name.str()) + getWidth();
    if (led)
        needed += border ? 12 : 11;
    else if (border)
        needed += 19 + 2 * scheme()->getMetric(kMetricBorder);
    else
        // The title starts 15 + 3 pixels right of the client rect: 16 would cut its last pixels.
        needed += 18;
    if (needed == frame.getWidth()) return;
    URect r(frame);
    r.right = r.left + needed;
    // A control inside a parent is resized through that parent; without one, as during
    // construction, it sets its frame itself.
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

// Goes to UView's version directly, then recomputes the client rect, so the arrow's strip is taken
// off the new size too.
bool UOptionMenu::sizeChanged(const URect& oldClientRect) {
    UView::sizeChanged(oldClientRect);
    if (clientRect != oldClientRect) {
        updateClientRect();
        invalidateFrame();
    }
    return true;
}

// --- drawing ---

bool UOptionMenu::isMouseOver() const {
    return (getFlags() & UView::kRollover) != 0;
}

// Directions outside 0 to 3 draw nothing, which keeps the table index in range. In a rect from 10
// to 22 across and 4 to 20 down the centre is (15, 12), so the first line of a down arrow runs
// from (13, 11) to (18, 11).
void UOptionMenu::drawArrow(UDrawPort& port, const URect& rect, int32 direction) {
    if (direction < 0 || direction > 3) return;
    const int32 cx = rect.left + (rect.right - rect.left) / 2 - 1;
    const int32 cy = rect.top + (rect.bottom - rect.top) / 2;
    for (const ArrowLine& line : kArrowLines[direction]) {
        port.moveTo(UPoint(cx + line.x1, cy + line.y1));
        port.lineTo(UPoint(cx + line.x2, cy + line.y2));
    }
}

// The rollover look places the arrow in client coordinates; the other looks rely on the caller
// having switched the port to frame coordinates, as drawBackground does.
void UOptionMenu::drawPopupArrowArea(UDrawPort& port) {
    UScheme* s = scheme();
    const bool led = (style & kLed) != 0, border = (style & kBorder) != 0;
    URect area;
    if (style & kRolloverLook) {
        port.useClientCoordinates();
        const int32 w = getWidth(), h = getHeight();
        area = led ? URect(w - 8, 2, w - 1, h - 1) : URect(w - 13, 2, w - 1, h - 1);
    } else {
        area = clientRect;
        area.right = clientRect.right + arrowWidth();
        if (border && !led) {
            const int32 widen = s->getMetric(kMetricBorder) - 1;
            area.insetBy(-widen, -widen);
        }
        // Set after the widening, so that only the top, right and bottom grow into the border and
        // the left edge stays clear of the text field.
        area.left = clientRect.right + ((border && !led) ? 3 : 0);
    }
    if (led) {
        if (!(style & (int32(kTransparent) | int32(kRolloverLook)))) {
            port.setBrush(fillBrush());
            port.fillRect(area);
        }
        UColor gadget;
        s->getNamedColor("datafieldledgadget", 1, gadget);
        port.setPen(UPen(gadget));
    } else {
        if (pressed) {
            s->drawElement(port, area, kElementArrowPressed, nullptr);
        } else {
            s->drawElement(port, area, kElementArrow, nullptr);
            // With an even width this shifts the arrow's centre one pixel left of its pressed
            // place (12 / 2 is 6, 11 / 2 is 5); with an odd width it stays.
            area.right -= 1;
        }
        if (value->isEnabled())
            port.setPen(UPen(UColor(0)));
        else
            port.setPen(s->getPen(kPenLabelInactive));
    }
    drawArrow(port, area, kArrowDown);
}

bool UOptionMenu::drawBackground(const URect&) {
    if (style & kInvisible) return true;
    if ((style & kNoDropDown) && !(style & kBorder) && name.isEmpty()) return true;
    UDrawPort port(this);
    port.useFrameCoordinates();
    UScheme* s = scheme();
    // At rest the rollover look has no background at all; a frame or field appears only while the
    // mouse is over an enabled control.
    if (style & kRolloverLook) {
        if (isMouseOver() && value->isEnabled()) {
            if (style & kTransparent)
                s->drawTextFieldFrame(port, clientRect);
            else
                s->drawElement(port, clientRect, kElementField, nullptr);
        }
        return true;
    }
    const bool led = (style & kLed) != 0;
    URect r(clientRect);
    // The LED arrow lies inside the border, so the rect grows before the border is drawn.
    if (hasArrowArea() && led) r.right += kArrowLed;
    drawBorder(port, r, (style & kTransparent) != 0);
    if (hasArrowArea() || ((style & kTransparent) && (style & kBorder))) drawPopupArrowArea(port);
    // Grows after the border is drawn, so only the title moves. It is 15 for the plain arrow too,
    // though its strip is 12, and the 18 in sizeToFit counts on that.
    if (hasArrowArea() && !led) r.right += kArrowBorder;
    drawTitle(port, r);
    return true;
}

bool UOptionMenu::draw(const URect& updateRect) {
    if (style & kInvisible) return true;
    // With kHideFirst the lowest number shows as an empty field: filled with the background, or
    // left untouched when transparent.
    if ((style & kHideFirst) && value->getValue() == value->getMin()) {
        if (!(style & kTransparent)) {
            UDrawPort port(this);
            port.setBrush(fillBrush());
            port.fillRect(URect(0, 0, getWidth(), getHeight()));
        }
        return true;
    }
    if (!(style & kRolloverLook)) return UTextDisplay::draw(updateRect);
    UDrawPort port(this);
    if (isMouseOver() && value->isEnabled()) drawPopupArrowArea(port);
    // Needed even without the arrow, since drawPopupArrowArea is skipped when the mouse is
    // elsewhere.
    port.useClientCoordinates();
    URect text(0, 0, getWidth(), getHeight());
    text.left += 3;
    drawText(port, text);
    return true;
}

bool UOptionMenu::redraw(const URect& rect) {
    if (style & kInvisible) return true;
    return UTextDisplay::redraw(rect);
}

// The answer refers to one shared font that is overwritten here, so use it before asking for
// another text font. An enabled control with its own font keeps that font's colour, while a
// disabled one takes the scheme's inactive colour in either case.
const UFont& UOptionMenu::getTextFont() {
    const UFont& base = UTextDisplay::getTextFont();
    if (!(style & kRolloverLook) || (isMouseOver() && !(style & kTransparent))) return base;
    // The text display's one shared font, in the rollover look's colours.
    auto& shared = const_cast<UFont&>(base);
    UScheme* s = scheme();
    const bool own = (ownLook & kOwnFont) != 0;
    if (value->isEnabled()) {
        if (own) {
            shared = font;
        } else {
            shared = s->getFont(kFontLabel);
            shared.setColor(s->getColor(kColorLabel));
        }
    } else {
        shared = own ? font : s->getFont(kFontLabel);
        shared.setColor(s->getColor(kColorLabelInactive));
    }
    shared.setMode(UFont::kTransparent);
    return shared;
}

// A command menu has no current choice to show, so its text is the menu's title, or the control's
// name when there is no menu.
void UOptionMenu::getText(FTypes::String& out) const {
    if (!(style & kCommandMenu)) return UTextDisplay::getText(out);
    UMenu* menu = getMenu();
    out.assign(menu ? menu->getTitle() : (name.str() ? name.str() : ""));
}

// --- input ---

bool UOptionMenu::mouseEntered(const UPoint&) {
    if (!(style & kRolloverLook)) return false;
    setRollover(true);
    return true;
}

bool UOptionMenu::mouseExited(const UPoint&) {
    if (style & kRolloverLook) setRollover(false);
    return true;
}

// Paints at once instead of waiting for the next update, because the pop-up's loop starts right
// after the arrow goes down.
void UOptionMenu::showPressed() {
    invalidateFrame();
    if (!isDrawingSuspended())
        if (UWindow* window = getWindow()) window->update(true);
}

bool UOptionMenu::mouseDown(const UPoint&) {
    UValue* target = resolvedValue();
    // Both the value the control holds and the one behind a proxy must be enabled. A disabled
    // control still uses up the click.
    if (!target || !target->isEnabled() || !value->isEnabled()) return true;
    // A pop-up runs its own loop: the control and its window may be closed meanwhile.
    addRef();
    UWindow* window = getWindow();
    if (window) window->addRef();
    target->addRef();
    // The control's lower left corner on the screen, where the menu's top left goes.
    UPoint where(0, 0);
    localToGlobal(where);
    where.y += frame.getHeight();
    pressed = true;
    bool redrawDue = false;
    // Controls without a drop-down look, and transparent ones without rollover, have no pressed
    // state to show, so both redraws are skipped.
    if (!((style & kNoDropDown) || ((style & kTransparent) && !(style & kRolloverLook)))) {
        showPressed();
        redrawDue = true;
    }
    // The order decides: a value that brings its own selector comes first, then one with a menu,
    // then the list style, and last a menu made from the value's texts. For a value with a menu,
    // kUpdateItems or kCommandMenu overrules the list style.
    UMenuValue* menuValue = asMenuValue(target);
    IMenuPopupSelector* selector = nullptr;
    target->queryInterface(IMenuPopupSelector::iid.getData(), reinterpret_cast<void**>(&selector));
    if (selector) {
        selector->popupMenu(where);
        selector->release();
    } else if (menuValue && menuValue->getUMenu()) {
        if ((style & kPopupSelect) && !(style & (kUpdateItems | kCommandMenu)))
            popupList(target);
        else
            popupMenu(menuValue, where);
    } else if (style & kPopupSelect) {
        popupList(target);
    } else {
        popupBuiltMenu(target, where);
    }
    pressed = false;
    if ((style & kRolloverLook) && !isMouseOver()) redrawDue = false;
    // A control whose window closed meanwhile draws nothing more.
    if (redrawDue && parent && !(window && window->isClosed())) showPressed();
    // The control's own reference goes last; no member may be touched after it, since it can be
    // the one that kept the object alive.
    target->release();
    if (window) window->release();
    release();
    return true;
}

// The value's menu must exist, which mouseDown has tested. menuWillOpen and menuClosed enclose the
// pop-up even when nothing is chosen.
void UOptionMenu::popupMenu(UMenuValue* menuValue, const UPoint& where) {
    menuValue->menuWillOpen();
    if (style & kUpdateItems) menuValue->getUMenu()->canSelect();
    const bool marks = !(style & kCommandMenu);
    // Comes before the pop-up, because the current item is looked up from the value's number.
    // Command menus have no current item and skip both.
    if (marks) menuValue->updateRange();
    int32 tag = 0;
    const int32 chosen = popupOwnMenu(menuValue, where, marks, tag);
    // The value stores whatever its mode counts in: the item's tag, or the leaf's position. A
    // cancelled menu answers -1 and sets nothing.
    if (chosen >= 0) menuValue->setAndNotify(menuValue->isTagMode() ? tag : chosen);
    menuValue->menuClosed();
}

// Builds a menu of one use, an entry for each number in the range, and turns the chosen position
// back into a number. The tags serve only the preselection.
void UOptionMenu::popupBuiltMenu(UValue* target, const UPoint& where) {
    auto* menu = new UMenu("", UMenuItem::kNoMnemonic | ((style & kMenuBreak) ? kMenuBreakFlag : 0u));
    // Held because setting the value notifies others, who could let the controller go before this
    // method is done.
    CmObject* controller = target->getController();
    if (controller) controller->addRef();
    target->enableNotifications(false);
    const SavedValue saved(target);
    const int32 current = saved.number;
    const EntryRange range = entriesOf(target);
    int32 preselect = UMenu::kNoTag;
    for (int64 i = 0; i < range.count; ++i) {
        const int64 number = range.first + i;
        FTypes::String text;
        textOf(target, number, text);
        UCommandMenuItem* item =
            menu->addCommand(text.str() ? text.str() : "", (style & kCommandMenu) ? 0 : entryTag(number));
        if (item && !(style & kCommandMenu) && saved.marks(number)) {
            item->setChecked(true);
            preselect = entryTag(number);
        }
    }
    // The old number returns while notifications are still off, so listeners never see the numbers
    // the loop went through.
    saved.restore();
    target->enableNotifications(true);
    const int32 chosen = menu->popup(where.x, where.y, -1, nullptr, preselect, nullptr);
    if (chosen >= 0) {
        // Entries were added in order from range.first, so the position gives the number: with a
        // range starting at -2, position 3 is 1.
        const int32 number = int32(range.first + chosen);
        const int32 kind = target->getStyle();
        // A value of these styles that brackets its edits first gets a bracketed edit of the
        // number it already has. The new number follows as a separate change, and choosing the
        // current entry stops after the first.
        if (target->isEditBracketing() && (kind == kStyleInteger || kind == kStyleReversed)) {
            target->beginEdit();
            target->setAndNotify(current);
            target->endEdit();
            if (number != current) target->setAndNotify(number);
        } else {
            target->setAndNotify(number);
        }
    }
    if (controller) controller->release();
    menu->release();
}

// Shows the choices as rows of a scrolling list. In tag mode the rows are the menu's top-level
// items and a row leads to its item's tag; otherwise the rows are the numbers of the range, as in
// popupBuiltMenu.
void UOptionMenu::popupList(UValue* target) {
    UMenuValue* menuValue = asMenuValue(target);
    if (menuValue) menuValue->updateRange();
    // Falls back from popupRect to the display width to the frame. With only a frame of 120 and a
    // scroll bar of 16 the list is 136 wide and 100 high.
    const int32 listWidth = popupRect.getWidth() > 0 ? popupRect.getWidth()
                            : displayWidth > 0       ? displayWidth
                                                     : frame.getWidth();
    const int32 width = scheme()->getMetric(kMetricScrollBar) + listWidth;
    const int32 height = popupRect.getHeight() > 0 ? popupRect.getHeight() : kListHeight;
    auto* list = new UStringList(URect(0, 0, width, height), kListStyle, 0, nullptr);
    int32 marked = 0;
    const bool byTag = menuValue && menuValue->isTagMode() && menuValue->getUMenu();
    EntryRange range;
    if (byTag) {
        UMenu* menu = menuValue->getUMenu();
        for (int32 i = 0; UMenuItem* item = menu->getItem(i); ++i) {
            list->addString(item->getTitle() ? item->getTitle() : "");
            if (item->getTag() == target->getValue()) marked = i;
        }
    } else {
        const SavedValue saved(target);
        const int32 current = saved.number;
        range = entriesOf(target);
        target->enableNotifications(false);
        for (int64 i = 0; i < range.count; ++i) {
            FTypes::String text;
            textOf(target, range.first + i, text);
            list->addString(text.str() ? text.str() : "");
        }
        saved.restore();
        target->enableNotifications(true);
        // With a range from -5 the number 3 is row 8. The inner maximum keeps the clamp's bounds
        // in order for an empty range, which gives row 0.
        marked = int32(std::clamp<int64>(current - range.first, 0, std::max<int64>(0, range.count - 1)));
    }
    list->setBoldRow(marked);
    list->scrollCellIntoView(0, marked);
    UMatrixPopupSelector selector(list);
    // The list opens under the client area, and popupRect's left and top shift it from there.
    UPoint at(0, getHeight());
    localToGlobal(at);
    at.x += popupRect.left;
    at.y += popupRect.top;
    int32 row = -1, column = -1;
    if (selector.popup(at, &row, &column, 0) && row >= 0) {
        if (byTag) {
            if (UMenuItem* item = menuValue->getUMenu()->getItem(row)) target->setAndNotify(item->getTag());
        } else if (row < range.count) {
            target->setAndNotify(int32(range.first + row));
        }
    }
    list->release();
}

// Up, Page Up and minus all go one number down, since lower numbers stand higher in the menu;
// their opposites go one up. Keys with modifiers are left to others.
bool UOptionMenu::keyDown(const UKeyCode& key) {
    UValue* target = resolvedValue();
    if ((style & kCommandMenu) || !target || !target->isEnabled() || key.modifiers != 0) return false;
    const int32 current = target->getValue(), min = target->getMin(), max = target->getMax();
    int32 next = current;
    switch (key.virtualKey) {
    case kEndKey:
        next = max;
        break;
    case kHomeKey:
        next = min;
        break;
    case kUpKey:
    case kPageUpKey:
    case kPadMinusKey:
        // Compared before stepping, so nothing overflows at the smallest integer, and a number
        // below the range comes back to the minimum.
        next = current > min ? current - 1 : min;
        break;
    case kDownKey:
    case kPageDownKey:
    case kPadPlusKey:
        next = current < max ? current + 1 : max;
        break;
    default:
        return false;
    }
    // At an end the key still counts as handled, but the value is not set again.
    if (next != current) target->setAndNotify(next);
    return true;
}

// Clicks on the title or arrow fall outside the client rect and open the menu as well. A command
// menu declines them.
bool UOptionMenu::mouseDownOutsideClient(const UPoint& frameRelative) {
    if (style & kCommandMenu) return false;
    if (value->isEnabled()) mouseDown(frameRelative);
    return true;
}

// Answers 1 for wheel messages even when nothing changes, so they are not passed on to the text
// display.
int32 UOptionMenu::notify(FMessage* message) {
    if (!message || !message->hasName("Wheel")) return UTextDisplay::notify(message);
    if (message->getInt("Axis") == 2) return 1;
    UValue* target = resolvedValue();
    if (!target || !target->isEnabled() || (style & kCommandMenu)) return 1;
    const int64 distance = message->getInt("Distance");
    // Only the sign is used: a distance of 3 moves one entry down, or one up for a reversed value.
    const int64 step = target->getStyle() == kStyleReversed ? distance : -distance;
    // The step notifies listeners, who may close the window, so control, window and value are held
    // as in mouseDown.
    addRef();
    UWindow* window = getWindow();
    if (window) window->addRef();
    target->addRef();
    auto overSeparator = [target] {
        FTypes::String text;
        target->toString(text);
        return text.str() && std::strcmp(text.str(), UMenuItem::kSeparatorTitle) == 0;
    };
    if (step < 0) {
        target->decrement();
        // A separator is no choice, so the wheel takes one more step in the same direction.
        if (overSeparator()) target->decrement();
    } else {
        target->increment();
        if (overSeparator()) target->increment();
    }
    target->release();
    if (window) window->release();
    release();
    return 1;
}

// --- shared operations ---

UMenu* UOptionMenu::buildValueMenu(UValue* value, CmObject* target, bool breakFlag, bool noMarks) {
    auto* menu = new UMenu("", UMenuItem::kNoMnemonic);
    menu->setFlag(kMenuBreakFlag, breakFlag);
    if (!value) return menu;
    value->enableNotifications(false);
    const SavedValue current(value);
    const EntryRange range = entriesOf(value);
    for (int64 i = 0; i < range.count; ++i) {
        const int64 number = range.first + i;
        FTypes::String text;
        textOf(value, number, text);
        UCommandMenuItem* item = menu->addCommand(text.str() ? text.str() : "", int32(number), target);
        if (item && !noMarks && current.marks(number)) item->setChecked(true);
    }
    current.restore();
    value->enableNotifications(true);
    return menu;
}

// Answers -1 when nothing is chosen. With the value's own menu the answer is the leaf's position,
// even in tag mode where the tag is what gets stored; with a built menu it is the number set.
int32 UOptionMenu::popupValueMenu(const UPoint& where, UValue* value, bool breakFlag, bool noMarks) {
    if (!value) return -1;
    value->addRef();
    UMenuValue* menuValue = asMenuValue(resolve(value));
    int32 answer = -1;
    if (menuValue && menuValue->getUMenu()) {
        menuValue->menuWillOpen();
        int32 tag = 0;
        answer = popupOwnMenu(menuValue, where, !noMarks, tag);
        menuValue->menuClosed();
        if (answer >= 0) menuValue->setAndNotify(menuValue->isTagMode() ? tag : answer);
    } else {
        // Taken before the menu opens, so the chosen position is counted from the same first
        // number as the entries, even if the value changes while the menu is up.
        const EntryRange range = entriesOf(value);
        UMenu* menu = buildValueMenu(value, nullptr, breakFlag, noMarks);
        answer = menu->popup(where.x, where.y, -1, nullptr, UMenu::kNoTag, nullptr);
        menu->release();
        if (answer >= 0) {
            answer = int32(range.first + answer);
            value->setAndNotify(answer);
        }
    }
    value->release();
    return answer;
}

// Each word of the table found in the text adds its bit. kPopDown is on unless the text says
// otherwise, so "border" alone gives kBorder and kPopDown, and a null text gives kPopDown alone.
int32 UOptionMenu::styleFromText(const char* text) {
    if (!text) return kPopDown;
    int32 bits = 0;
    for (const Keyword& keyword : kKeywords)
        if (UStyleWords::contains(text, keyword.word)) bits |= keyword.bit;
    if (!std::strstr(text, "nopopdown")) bits |= kPopDown;
    return bits;
}
