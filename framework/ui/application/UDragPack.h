#pragma once

#include "framework/ui/application/UDataPackage.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

#include <cstdint>
#include <memory>

namespace plat {
struct Drag;
}
class FMessage;
class IDragFeedback;
class UBitmap;
class UScroller;
class UView;

// Decides from the modifier bits whether a drag copies and whether it keeps to one axis.
class IModifierCallback {
public:
    virtual ~IModifierCallback() = default;
    virtual bool isCopy(int32 modifiers) = 0;
    virtual bool isConstrained(int32 modifiers) = 0;
};

// A data package that is at the same time the state of one drag: the objects dragged, the
// native drag, the source view, the view under the mouse that may take the drop, the points of
// the drag, the target's feedback and the drop result. A drag made here offers its objects to
// other programs as flavours; one from another program reads its items from the flavours.
class UDragPack : public UDataPackage {
    CM_DECLARE_CLASS(UDragPack, UDataPackage)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 {
        kReceived = 0x1,
        kConstrainOverSource = 0x2,
        kVerticalOnly = 0x4,
        kConstrainAllowed = 0x8,
        kHorizontalOnly = 0x10,
        kAccepted = 0x20,
        kFeedbackShown = 0x40,
        kCopyFollowsModifiers = 0x80,
        kConstrainAlways = 0x100,
        kCopy = 0x200,
        kOutlineDrawn = 0x400
    };
    // Constructor flags of a drag made here.
    enum : int32 { kAllowConstraint = 1, kAllowConstraint2 = 2, kAlwaysConstrain = 4, kCopyByModifiers = 8 };
    // The Finder's file record ('hfs '): type, creator, flags and the 70-byte file spec.
    static constexpr int32 kHFSFlavorSize = 80;

    static UDragPack* current;

    // Without a drag: for creation by class name.
    UDragPack();
    // A drag made here, of the object (or null) from the source view.
    UDragPack(CmObject* object, UView* source, int32 flags);
    // A drag of another program, read from its flavours.
    explicit UDragPack(plat::Drag* drag);
    // Items, geometry, views and flags; the native drag, feedback and callback stay with the
    // original.
    UDragPack(const UDragPack& other);
    UDragPack& operator=(const UDragPack&) = delete;
    ~UDragPack() override;
    CmObject* clone() const override { return new UDragPack(*this); }

    // --- the side that makes the drag ---
    // Appends the object and offers it as flavours.
    bool add(CmObject* object) override;
    // The bitmap follows the mouse, its top-left at the offset, with the standard translucency;
    // null takes it away. Nothing without a native drag.
    void setDragImage(UBitmap* image, const UPoint* offset);
    bool setDragRect(const URect& rect);
    // Takes ownership.
    void setModifierCallback(IModifierCallback* callback);
    IModifierCallback* getModifierCallback() const { return modifierCallback; }
    // Runs the drag until the mouse is released; the drop result (0 elsewhere or refused).
    int32 doDrag();

    // --- the root views and the drop targets ---
    // At drag enter: the current package gains a reference, or a new one is read from the drag.
    static void receive(plat::Drag* drag, UView* root);
    void trackTo(const UPoint& globalPoint);
    void leave(const UPoint& globalPoint);
    // The outermost view from view down that takes part in the drag; the point in view's
    // coordinates.
    void findTarget(UView* view, const UPoint& point);
    // At drag receive: the target takes the drop at the global point; the result is stored and
    // answered. A target that leaves its window in the drop is forgotten.
    int32 dropOnTarget(const UPoint& globalPoint);
    void setFeedback(IDragFeedback* feedback);
    void clearFeedback();
    void showFeedback();
    void hideFeedback();
    IDragFeedback* getFeedback() const { return feedback; }
    bool isCopyDrag(int32 modifierBits) const;
    bool isConstrainDrag(int32 modifierBits) const;

    const URect& getDragRect() const { return dragRect; }
    const UPoint& getGrabOffset() const { return grabOffset; }
    void getLastPoint(UPoint& out) const { out = lastPoint; }
    UView* getTargetView() const { return target; }
    UView* getRootView() const { return root; }
    bool isSource(const UView* view) const { return view && view == source; }
    bool isAccepted() const { return (flags & kAccepted) != 0; }
    bool isReceived() const { return (flags & kReceived) != 0; }
    void setDropResult(int32 result) { dropResult = result; }
    int32 getDropResult() const { return dropResult; }
    int32 countDragItems() const;
    void refreshLastPoint();
    plat::Drag* getNativeDrag() const { return drag; }
    // The outline at the point, with the invisible pen of style 2.
    void drawDragFrame(const UPoint& point);

    int32 notify(FMessage* message) override;
    // The object of the received item at index (from 0), or null.
    CmObject* readItem(int32 index);
    static void setConvertReceivedPaths(bool state);

    // Read directly by drop targets.
    CmObject* reference = nullptr;
    int32 modifiers = 0;
    UPoint sourceStartPoint;
    uint32 flags = 0;

    // The send-data and drawing procedures of a drag made here.
    int32 sendData(uint32 flavorType, uint32 itemReference);
    int32 drawOutline(int16 message, const UPoint& origin);

private:
    void startGeometry();
    void installProcedures();
    // Asks the target again at the global point; the accepted flag and feedback follow.
    void askAgain(const UPoint& globalPoint);
    void autoScroll(const UPoint& globalPoint);

    IDragFeedback* feedback = nullptr;
    IModifierCallback* modifierCallback = nullptr;
    URect dragRect{0, 0, 20, 20};
    UPoint lastPoint;
    UPoint startPoint;
    UPoint grabOffset;
    UView* target = nullptr;
    UView* source = nullptr;
    UView* root = nullptr;
    plat::Drag* drag = nullptr;
    // The auto-scroller of the enclosing scroll view (zone 20).
    UScroller* scroller = nullptr;
    int32 dropResult = 0;
};
