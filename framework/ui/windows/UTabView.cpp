/*
 * Draws a strip of equally wide tabs titled with the pane names and turns clicks into an active
 * index. Clicks and changes of the observed value both end in setActivePane, which keeps the index
 * and the value in step. The strip's geometry is computed by layoutTabs on attaching and on adding
 * a pane, then shared by drawing and hit-testing. The respectValue bit settles whether the value
 * or the view supplies the initial choice.
 */
#include "framework/ui/windows/UTabView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/FString.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UWrappedText.h"
#include "framework/ui/values/UValue.h"

#include <algorithm>
#include <string>

namespace {

// Scheme entries of the tabs.
enum : int32 { kTabFont = 10, kTabTextColor = 20, kTabHeightMetric = 12, kActiveTab = 13, kInactiveTab = 14 };

const char* nameOf(const UView* pane) {
    const char* name = pane->getName().str();
    return name ? name : "";
}

} // namespace

UTabView::UTabView(const URect& frame, int32 style)
    : UView(frame), style(style), respectValue((style & kRespectValue) != 0) {
    updateClientRect();
}

UTabView::UTabView(const UTabView& other)
    : UView(other), panes(other.panes), style(other.style), respectValue(other.respectValue), tabWidth(other.tabWidth),
      fixedTabWidth(other.fixedTabWidth), tabArea(other.tabArea), activePane(other.activePane), active(other.active) {
    for (UView* pane : panes)
        pane->addRef();
    if (other.value) {
        value = other.value;
        value->addRef();
        // The copy registers itself as well, so that it follows the shared value independently of
        // the original.
        value->addDependent(this);
    }
}

UTabView::~UTabView() {
    for (UView* pane : panes)
        pane->release();
    panes.clear();
    if (value) {
        // Unregistering has to precede the release, which may destroy the value; a surviving value
        // must not notify a destroyed view.
        value->removeDependent(this);
        value->release();
    }
}

UView* UTabView::getPane(int32 index) const {
    return index >= 0 && index < getPaneCount() ? panes[size_t(index)] : nullptr;
}

void UTabView::growMaximum() {
    // The maximum only grows: with 4 panes a maximum of 1 becomes 3, while 7 stays. Removing panes
    // never lowers it.
    if (value && value->getMax() < getPaneCount() - 1) value->setMax(getPaneCount() - 1);
}

void UTabView::setValue(UValue* next) {
    if (value) {
        value->removeDependent(this);
        value->release();
    }
    value = next;
    if (!value) return;
    // Room is made first, so that the active index lies within the range when it is stored below.
    growMaximum();
    if (respectValue)
        setActivePane(value->getValue());
    else if (activePane >= 0)
        value->setValue(activePane);
    value->addRef();
    // Registration comes last, so the assignments above do not call back into this view's update.
    value->addDependent(this);
}

void UTabView::getTabRect(int32 index, URect& out) const {
    const int32 left = tabArea.left + index * tabWidth;
    out = URect(left, tabArea.top, left + tabWidth, tabArea.bottom);
}

void UTabView::setActivePane(int32 index) {
    // The index is stored before the value notifies. The update this triggers then finds both
    // equal and stops instead of setting the value again.
    activePane = index;
    if (value) value->setAndNotify(index);
}

void UTabView::update(CmObject* sender, int32 message) {
    if (sender && sender == value && value->getValue() != activePane) {
        setActivePane(value->getValue());
        invalidateAll();
    }
    UView::update(sender, message);
}

void UTabView::layoutTabs() {
    // Panes added too early for measuring are not lost, since attached() runs the layout again.
    if (!canReceiveAttachEvents()) return;
    UScheme* scheme = getScheme();
    const int32 width = clientRect.getWidth();
    if (fixedTabWidth > 0) {
        tabWidth = fixedTabWidth;
    } else {
        UFont font(scheme ? scheme->getFont(kTabFont) : UFont());
        // Titles are measured in bold because the active tab is drawn bold, so a tab does not
        // outgrow its width when picked.
        font.setStyle(UFont::kBold);
        UDrawPort port(this);
        port.setFont(font);
        int32 widest = 0;
        for (UView* pane : panes)
            widest = std::max(widest, port.getStringWidth(nameOf(pane)));
        tabWidth = widest ? widest + 18 : 0;
        const int32 count = getPaneCount();
        // If the tabs do not fit, they share the width equally: five tabs of 88 in a width of 400
        // need 440 and shrink to 80 each. The 64-bit product cannot overflow. A fixed width is
        // never reduced this way.
        if (count > 0 && int64(tabWidth) * count > width) tabWidth = width / count;
    }
    tabArea = URect(0, 0, width, scheme ? scheme->getMetric(kTabHeightMetric) : 0);
}

bool UTabView::draw(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    UFont font(scheme->getFont(kTabFont));
    font.setColor(scheme->getColor(kTabTextColor));
    port.setFont(font);
    FTypes::Rect saved;
    // Each tab narrows the clip to its own rectangle so that no title spills into a neighbour; the
    // original clip is put back after the loop.
    port.getClipRect(saved);
    URect rect(tabArea.left, tabArea.top, tabArea.left + tabWidth, tabArea.bottom);
    for (int32 i = 0; i < getPaneCount(); ++i) {
        port.setClipRect(rect);
        const bool isActive = i == activePane;
        scheme->drawElement(port, rect, isActive ? kActiveTab : kInactiveTab, nullptr);
        // The style must be set before the title is measured, as bold and plain text differ in
        // width.
        font.setStyle(isActive ? UFont::kBold : 0);
        port.setFont(font);
        const char* title = nameOf(panes[size_t(i)]);
        if (port.getStringWidth(title) > rect.getWidth()) {
            URect inside(rect);
            inside.left += 2;
            inside.right -= 2;
            // No character is narrower than a pixel: the middle of a title far longer than the
            // tab would be cut anyway, so shortening starts from its two ends.
            std::string text(title);
            const std::size_t keep = std::size_t(std::max(inside.getWidth(), 1));
            // Lengths are in bytes here: for an inner width of 76 the limit is 160, and a plain
            // 500-byte title is cut to its first 76 and last 76 bytes. The exact fit is left to
            // truncateStringToFit.
            if (text.size() > 2 * keep + 8) {
                // Cut between UTF-8 characters, never inside one.
                auto continuation = [&text](std::size_t at) { return (uint8(text[at]) & 0xC0) == 0x80; };
                std::size_t head = keep, tail = text.size() - keep;
                // A character split by a cut is dropped whole: head backs up to its lead byte, and
                // tail moves on to the next character.
                while (head > 0 && continuation(head))
                    --head;
                while (tail < text.size() && continuation(tail))
                    ++tail;
                text = text.substr(0, head) + text.substr(tail);
            }
            FString shortened;
            shortened = text.c_str();
            truncateStringToFit(port, shortened, inside, 1);
            port.drawStringInRect(shortened.str() ? shortened.str() : "", inside, 1, 0);
        } else {
            port.drawStringInRect(title, rect, 0, 0);
        }
        rect.offsetBy(tabWidth, 0);
    }
    port.setClipRect(saved);
    return true;
}

bool UTabView::setActive(bool state) {
    if (state != active) {
        active = state;
        invalidateAll();
    }
    return UView::setActive(state);
}

bool UTabView::mouseDown(const UPoint& where) {
    // A disabled value swallows the click, whereas a view without panes or a click beside the tabs
    // reports it as unhandled.
    if (value && !value->isEnabled()) return true;
    if (panes.empty()) return false;
    for (int32 i = 0; i < getPaneCount(); ++i) {
        URect tab;
        getTabRect(i, tab);
        if (tab.pointInside(FTypes::Point(where.x, where.y))) {
            setActivePane(i);
            invalidateAll();
            return true;
        }
    }
    return false;
}

bool UTabView::addView(UView* pane) {
    if (!pane) return false;
    const bool first = panes.empty();
    panes.push_back(pane);
    // Only the first pane is activated here, so adding more panes leaves the current choice alone.
    if (first && !respectValue) setActivePane(0);
    layoutTabs();
    growMaximum();
    return true;
}

bool UTabView::removeView(UView* pane) {
    const auto found = std::find(panes.begin(), panes.end(), pane);
    // As with children, the caller gets the list's reference back.
    if (found != panes.end()) panes.erase(found);
    return true;
}

bool UTabView::attached(UView* parent) {
    if (respectValue && value) setActivePane(value->getValue());
    layoutTabs();
    active = true;
    // Panes are not children, as addView keeps them in the list. A child found here is a separate
    // view, which learns the starting index through this message.
    if (UView* first = getFirstChild()) {
        FMessage message("SetActivePane");
        message.setInt("Index", activePane);
        message.setInt("onAttach", 1);
        first->notify(&message);
    }
    return UView::attached(parent);
}
