#include "framework/ui/views/USlotsView.h"

#include "framework/foundation/FMessage.h"

USlotsView::USlotsView(const URect& frame, int32 ctx, ISlotSource* slotSource)
    : URowColumn(frame, UViewLayouter::kVertical), context(ctx), source(slotSource) {
    if (!source) return;
    const int32 n = source->getSlotCount(context);
    bool passedLastUsed = false;
    for (int32 i = n - 1; i >= 0; i--) {
        const bool empty = isEmpty(i);
        if (!passedLastUsed && empty && i > 0) continue;
        if (UView* view = source->createSlotView(i, context)) {
            if (insertViewAt(view, 0))
                slotOfChild.insert(slotOfChild.begin(), i);
            else
                view->release();
        }
        if (!passedLastUsed && !empty) {
            if (i != n - 1) appendSlot(i + 1);
            passedLastUsed = true;
        }
    }
}

void USlotsView::appendSlot(int32 index) {
    UView* view = source->createSlotView(index, context);
    if (!view) return;
    if (URowColumn::addView(view))
        slotOfChild.push_back(index);
    else
        view->release();
}

int32 USlotsView::notify(FMessage* message) {
    if (message && message->hasName("Update Slot")) {
        updateSlot(int32(message->getInt("Index")));
        return 1;
    }
    return CmObject::notify(message);
}

bool USlotsView::updateSlot(int32 index) {
    if (!source || index < 0 || index >= source->getSlotCount(context)) return false;
    const int32 count = source->getSlotCount(context);
    const int32 lastSlot = slotOfChild.empty() ? -1 : slotOfChild.back();
    if (isEmpty(index)) {
        // Down to one empty slot after the last used one.
        while (!slotOfChild.empty() && slotOfChild.back() > 0 && isEmpty(slotOfChild.back()) &&
               isEmpty(slotOfChild.back() - 1)) {
            UView* last = getLastChild();
            slotOfChild.pop_back();
            if (last && removeView(last)) last->release();
        }
    } else if (index >= lastSlot) {
        for (int32 slot = lastSlot + 1; slot <= index; slot++)
            appendSlot(slot);
        if (index + 1 < count && (slotOfChild.empty() || slotOfChild.back() < index + 1)) appendSlot(index + 1);
    }
    fitParent();
    return true;
}

void USlotsView::fitParent() {
    UView* p = getParent();
    if (!p) return;
    const URect& f = p->getFrame();
    if (f.getWidth() == getWidth() && f.getHeight() == getHeight()) return;
    const URect r(f.left, f.top, f.left + getWidth(), f.top + getHeight());
    if (UView* grand = p->getParent())
        grand->setChildFrame(p, r, true);
    else
        p->setFrame(r, true);
}
