#include "framework/ui/controls/UFormLayouter.h"

#include "framework/object/CmContainer.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/controls/USeparator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int32 kSpacingMetric = 0, kButtonHeightMetric = 1, kButtonWidthMetric = 2, kRowMetric = 3, kLabelFont = 1;
constexpr uint32 kStringListStyle = 0x40010;
} // namespace

UFormLayouter::UFormLayouter(UView* view) : container(view) {
    if (view) area = URect(0, 0, view->getWidth(), view->getHeight());
    reset();
}

int32 UFormLayouter::metric(int32 index) const {
    return container ? schemeOrStandard(container)->getMetric(index) : 0;
}

void UFormLayouter::reset() {
    spacing = metric(kSpacingMetric);
    x = area.left + spacing;
    y = area.top + spacing;
    rowHeight = metric(kRowMetric);
    alignment = kLeftToRight;
}

void UFormLayouter::resetX() {
    switch (alignment) {
    case kCentred:
    case kDistributed:
        x = area.left + (area.right - area.left) / 2;
        break;
    case kRightToLeft:
        x = area.right - spacing;
        break;
    default:
        x = area.left + spacing;
        break;
    }
}

void UFormLayouter::setAlignment(int16 value) {
    alignment = value;
    resetX();
}

void UFormLayouter::placeItem(int32 width, URect& out) {
    switch (alignment) {
    case kCentred:
    case kDistributed:
        out = URect(x - width / 2, y, x + width / 2, y + rowHeight);
        break;
    case kRightToLeft:
        out = URect(x - width, y, x, y + rowHeight);
        x -= width + spacing;
        break;
    default:
        out = URect(x, y, x + width, y + rowHeight);
        x += width + spacing;
        break;
    }
}

void UFormLayouter::placeRest(URect& out) {
    if (alignment == kLeftToRight) {
        out = URect(x, y, area.right - spacing, y + rowHeight);
        x = area.right - spacing;
    } else if (alignment == kRightToLeft) {
        out = URect(area.left + spacing, y, x, y + rowHeight);
        x = area.left + spacing;
    }
}

int32 UFormLayouter::bodyRect(URect& out) const {
    if (savedY < 0)
        out = URect(area.left + spacing, y, area.right - spacing, area.bottom - spacing);
    else
        out = URect(area.left + spacing, savedY, area.right - spacing, y - spacing);
    return area.left + spacing;
}

void UFormLayouter::halfRowDown() {
    y += (spacing + rowHeight) / 2;
    resetX();
}

void UFormLayouter::rowDown() {
    y += spacing + rowHeight;
    resetX();
}

void UFormLayouter::halfRowUp() {
    y -= (spacing + rowHeight) / 2;
    resetX();
}

void UFormLayouter::rowUp() {
    y -= spacing + rowHeight;
    resetX();
}

void UFormLayouter::down(int32 n) {
    y += n;
    resetX();
}

void UFormLayouter::up(int32 n) {
    y -= n;
    resetX();
}

void UFormLayouter::bottomAlign(int32 h) {
    savedY = y;
    y = area.bottom - spacing - (h == -1 ? rowHeight : h);
}

void UFormLayouter::topAlign() {
    y = area.top + spacing;
}

void UFormLayouter::placeRow(int32 width, std::vector<URect*>& rects) {
    const int32 n = int32(rects.size());
    if (n == 0) return;
    if (alignment == kCentred) {
        int32 at = x - (width * n) / 2 - ((n - 1) * spacing) / 2;
        for (URect* rect : rects) {
            *rect = URect(at, y, at + width, y + rowHeight);
            at += width + spacing;
        }
    } else if (alignment == kDistributed) {
        const int32 gap = (area.right - area.left - width * n) / (n + 1);
        int32 at = area.left + gap;
        for (URect* rect : rects) {
            *rect = URect(at, y, at + width, y + rowHeight);
            at += width + gap;
        }
    } else {
        for (URect* rect : rects)
            placeItem(width, *rect);
    }
}

UView* UFormLayouter::add(UView* view, int16 attachment) {
    if (attachment) view->setAttachment(attachment);
    if (container) container->addView(view);
    return view;
}

UView* UFormLayouter::addLabel(int32 width, const char* text, int16 attachment) {
    if (!container) return nullptr;
    rowHeight = metric(kRowMetric);
    URect rect;
    placeItem(width, rect);
    const int32 align = alignment == kLeftToRight ? ULabel::kLeft : alignment == kRightToLeft ? ULabel::kRight : 0;
    return add(new ULabel(rect, text, align, ULabel::kAutoWidth), attachment);
}

UView* UFormLayouter::addLabelFit(const char* text, int16 attachment) {
    if (!container) return nullptr;
    const int32 width = measureStringWidth(schemeOrStandard(container)->getFont(kLabelFont), text ? text : "");
    return addLabel(width, text, attachment);
}

UView* UFormLayouter::addButton(int32 width, const char* title, int16 attachment, int32 style) {
    if (!container) return nullptr;
    rowHeight = metric(kButtonHeightMetric);
    URect rect;
    placeItem(width, rect);
    return add(new UTextButton(rect, style, nullptr, title), attachment);
}

UView* UFormLayouter::addButtonDefault(const char* title, int16 attachment, int32 style) {
    return addButton(metric(kButtonWidthMetric), title, attachment, style);
}

UView* UFormLayouter::addTextEdit(int32 width, int32 titleWidth, const char* name, const char* text, int16 attachment) {
    if (!container) return nullptr;
    rowHeight = metric(kRowMetric);
    URect rect;
    placeItem(width, rect);
    UView* edit = add(new UTextEdit(rect, 1, text, name, titleWidth), attachment);
    rowDown();
    return edit;
}

UView* UFormLayouter::addTextEditFull(int32 titleWidth, const char* name, const char* text, int16 attachment) {
    return addTextEdit(area.right - area.left - 2 * spacing, titleWidth, name, text, attachment);
}

UView* UFormLayouter::addSeparator() {
    if (!container) return nullptr;
    y += spacing / 2;
    UView* line = add(new USeparator(URect(area.left, y, area.right, y + spacing / 2)), 0);
    y += spacing + spacing / 2;
    resetX();
    return line;
}

UView* UFormLayouter::addFrame(int32 width, int32 height, int32 style, const char* name) {
    if (!container) return nullptr;
    URect rect;
    placeItem(width, rect);
    rect.bottom = rect.top + height;
    UView* made = add(new UFrame(rect, style, name), 0);
    y += height + spacing;
    resetX();
    return made;
}

UView* UFormLayouter::addFrameFull(int32 height, int32 style, const char* name) {
    return addFrame(area.right - area.left - 2 * spacing, height, style, name);
}

UView* UFormLayouter::addStringList(int32 width, int32 height) {
    if (!container) return nullptr;
    URect rect;
    placeItem(width, rect);
    rect.bottom = rect.top + height;
    UView* list = add(new UStringList(rect, int32(kStringListStyle), 0, nullptr), 0);
    y += height + spacing;
    resetX();
    return list;
}

UView* UFormLayouter::addStringListFull(int32 height) {
    return addStringList(area.right - area.left - 2 * spacing, height);
}

int32 UFormLayouter::equalizeWidths(CmIterator* views, UView* parent, int32 minWidth) {
    std::unique_ptr<CmIterator> owned(views);
    if (!views) return 0;
    int32 common = minWidth;
    views->toFirst();
    while (CmObject* object = views->next())
        common = std::max(common, static_cast<UView*>(object)->getFrame().getWidth());
    views->toFirst();
    int32 farthest = 0;
    // The views may move into the parent while they are walked: collect them first.
    std::vector<UView*> list;
    while (CmObject* object = views->next())
        list.push_back(static_cast<UView*>(object));
    for (UView* view : list) {
        URect frame(view->getFrame());
        if (frame.getWidth() != common) {
            frame.right = frame.left + common;
            view->setFrame(frame, false);
        }
        farthest = std::max(farthest, view->getFrame().right);
        if (parent) parent->addView(view);
    }
    return farthest;
}
