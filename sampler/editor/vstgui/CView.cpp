/*
 * Turns toolkit events into the VST-style calls and their results back into the toolkit's. For
 * drawing, mouse and wheel a context is made, handed to the virtual method and released right
 * after, so overrides must not keep it. Points are moved into the parent's coordinates first.
 * Attaching and removing also enter the view in, or take it off, the list of the frame above it.
 */
#include "sampler/editor/vstgui/CView.h"

#include "framework/files/FPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <memory>
#include <string>
#include <vector>

// The size starts equal to the frame; setFrame below keeps the two in step.
CView::CView(const URect& rect) : UView(rect), size(rect) {}

// The caller owns the returned reference; the callers here put it in a ContextHolder, which
// releases it on every way out.
CDrawContext* CView::makeContext(bool clip) {
    auto* context = new CDrawContext(this);
    context->setFont(CDrawContext::kNormalFont, 0, 0);
    if (clip) context->applyClip();
    return context;
}

namespace {
// A context is a counted object, so the holder gives up its reference instead of deleting it.
struct ContextRelease {
    void operator()(CDrawContext* context) const { context->release(); }
};
using ContextHolder = std::unique_ptr<CDrawContext, ContextRelease>;
} // namespace

void CView::draw(CDrawContext*) {
    setDirty(false);
}

void CView::setDirty(bool state) {
    dirty = state;
    // A hidden view or one without a window only keeps the flag. Clearing the flag never causes a
    // repaint.
    if (state && isVisible() && getWindow()) invalidateAll();
}

bool CView::hitTest(const UPoint& where, int32) {
    return size.pointInside(where);
}

void CView::setViewSize(CRect& rect) {
    setFrame(rect, true);
}

void CView::getMouseLocation(CDrawContext* context, UPoint& point) {
    if (context) context->getMouseLocation(point);
}

int32 CView::notify(FMessage* message) {
    if (message && message->hasName("Wheel")) {
        // A missing "Distance" reads as 0.
        const float distance = float(message->getInt("Distance"));
        UPoint where;
        getMousePosition(where);
        localToParent(where);
        ContextHolder context(makeContext(true));
        // A wheel step that onWheel does not use goes on to the toolkit's own handling.
        if (onWheel(context.get(), where, distance)) return 1;
    }
    return UView::notify(message);
}

bool CView::draw(const URect& updateRect) {
    {
        // The inner block ends this context before UView::draw starts.
        ContextHolder context(makeContext(false));
        draw(context.get());
    }
    // Children paint over the view's own drawing.
    UView::draw(updateRect);
    return true;
}

bool CView::mouseDown(const UPoint& where) {
    // The base view has the first claim on the click; mouse is called only when it declines.
    if (UView::mouseDown(where)) return true;
    UPoint inParent(where.x + frame.left, where.y + frame.top);
    // hitTest expects the parent's coordinates, hence the conversion before it. Once it accepts,
    // the click counts as used whatever mouse does.
    if (!hitTest(inParent, -1)) return false;
    ContextHolder context(makeContext(true));
    mouse(context.get(), inParent);
    return true;
}

bool CView::keyDown(const UKeyCode& key) {
    VstKeyCode code{};
    // The character is read as signed, so 228 arrives as -28.
    code.character = VstInt32(static_cast<signed char>(key.character));
    code.virt = key.virtualKey;
    uint8 bits = 0;
    if (key.modifiers & UKeyCode::kShift) bits |= MODIFIER_SHIFT;
    if (key.modifiers & UKeyCode::kOption) bits |= MODIFIER_ALTERNATE;
    // Command and Control look swapped but follow the VST convention for the Mac, where
    // MODIFIER_CONTROL is the Apple key and MODIFIER_COMMAND the Control key.
    if (key.modifiers & UKeyCode::kCommand) bits |= MODIFIER_CONTROL;
    if (key.modifiers & UKeyCode::kControl) bits |= MODIFIER_COMMAND;
    code.modifier = bits;
    if (onKeyDown(code) > 0) return true;
    return UView::keyDown(key);
}

int32 CView::receiveDrop(const UPoint& where, UDragPack* pack) {
    if (!pack) return 0;
    // Each path whole: a path cut at the buffer's end would name another file.
    std::vector<std::vector<char>> buffers;
    for (int32 i = 0; i < pack->getCount(); ++i) {
        // Items that are not paths are skipped; the reference obtained here is released as soon as
        // the text is read.
        CmObject* item = pack->getItemAs(i, "FPath");
        if (!item) continue;
        FTypes::String text;
        static_cast<FPath*>(item)->getFullPath(text);
        item->release();
        const std::string path = text.str() ? text.str() : "";
        // At least 1024 bytes, more for a long path: 1500 characters get 1501. The zero fill
        // supplies the terminator.
        std::vector<char> buffer(std::max<size_t>(kDropPathBytes, path.size() + 1), 0);
        std::copy(path.begin(), path.end(), buffer.begin());
        buffers.push_back(std::move(buffer));
    }
    if (buffers.empty()) return 0;
    std::vector<char*> items;
    // These pointers lead into the local buffers, so onDrop must copy any path it wants to keep.
    for (auto& buffer : buffers)
        items.push_back(buffer.data());
    UPoint inParent(where);
    localToParent(inParent);
    return onDrop(items.data(), int32(items.size()), 0, inParent) ? 2 : 0;
}

bool CView::setFrame(const URect& rect, bool invalidate) {
    // setViewSize comes through here as well, so size follows every change of the frame.
    size = CRect(rect);
    return UView::setFrame(rect, invalidate);
}

bool CView::attached(UView* newParent) {
    CView* viewParent = newParent && newParent->isKindOf(kClassName) ? static_cast<CView*>(newParent) : nullptr;
    attached(viewParent);
    // Without a CFrame above it the view is in no list, and setDirty alone brings about its
    // repaint.
    if (auto* owner = static_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) owner->addCView(this);
    return UView::attached(newParent);
}

bool CView::removed(UView* oldParent) {
    CView* viewParent = oldParent && oldParent->isKindOf(kClassName) ? static_cast<CView*>(oldParent) : nullptr;
    removed(viewParent);
    // The frame is looked up before the base class handles the removal; a view left in the list
    // would be a dangling pointer at a later idle step.
    if (auto* owner = static_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) owner->removeCView(this);
    return UView::removed(oldParent);
}
