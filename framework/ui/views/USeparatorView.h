#pragma once

#include "framework/ui/views/UView.h"

#include <vector>

class UBitmap;
class UDrawPort;

// The draggable splitter between a top/left and a bottom/right view of one parent: dragging it
// moves the boundary and resizes both sides, each kept at or above its minimum; it follows the
// parent's size changes, draws a theme separator or a handle bitmap and stores its position with
// its window's state. The first view of each side is the one the limits are measured on; the
// others are resized along with it; followers move without being resized. Listed views are not
// owned: a view that goes away leaves the lists.
class USeparatorView : public UView {
    CM_DECLARE_CLASS(USeparatorView, UView)
public:
    enum : uint32 {
        kVertical = 0x1,
        kTopLeftMax = 0x2,
        kBottomRightMax = 0x4,
        kKeepTopLeft = 0x8,
        kKeepBottomRight = 0x10,
        kAttachTopLeft = 0x20,
        kLiveUpdate = 0x40,
        kMultiple = 0x80,
        kSimple = 0x100,
        kTiledHandle = 0x200,
        kNoTouch = 0x400,
        kDragging = 0x800
    };
    using DrawHandle = void (*)(UDrawPort& port, UBitmap* handle, const URect& rect, const URect& updateRect);

    USeparatorView();
    USeparatorView(UView* topLeft, UView* bottomRight, int32 style, UBitmap* handle);
    USeparatorView(const USeparatorView&) = delete;
    USeparatorView& operator=(const USeparatorView&) = delete;
    ~USeparatorView() override;
    CmObject* clone() const override { return nullptr; }

    static int32 getDefaultMinimumSize() { return 35; }
    static int32 getDefaultThickness() { return 5; }

    USeparatorView* setMinTopLeftSize(int32 pixels);
    USeparatorView* setMinBottomRightSize(int32 pixels);
    int32 getMinTopLeftSize() const { return minTopLeft; }
    int32 getMinBottomRightSize() const { return minBottomRight; }
    uint32 getStyle() const { return style; }

    UView* getTopLeftView(int32 index) const { return at(topLeftViews, index); }
    UView* getBottomRightView(int32 index) const { return at(bottomRightViews, index); }
    UView* getFollowerView(int32 index) const { return at(followerViews, index); }
    void addTopLeftView(UView* view, bool align);
    void addBottomRightView(UView* view, bool align);
    void addFollowerView(UView* view);
    bool forgetView(UView* view);
    bool containsView(UView* view) const;

    // Moves the boundary by delta pixels (positive: right or down); checks no minimum.
    void moveBy(int32 delta, bool invalidate);

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    bool draw(const URect& updateRect) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool sizeChanged(const URect& oldClientRect) override;
    void update(CmObject* sender, int32 message) override;

private:
    static UView* at(const std::vector<UView*>& list, int32 index);
    bool stacked() const { return (style & kVertical) != 0; }
    void listen(UView* view);
    // The stacked separators above this one, top-most first.
    std::vector<USeparatorView*> separatorsAbove() const;
    void moveChain(int32 delta, bool invalidate);
    // Keeps every side at or above its minimum; false when neither side can give the room.
    bool enforceMinimums();
    int32 sizeOf(const UView* view) const;

    std::vector<UView*> topLeftViews;
    std::vector<UView*> bottomRightViews;
    std::vector<UView*> followerViews;
    uint32 style = 0;
    int32 minTopLeft = 35;
    int32 minBottomRight = 35;
    UBitmap* handle = nullptr;
    DrawHandle drawHandle = nullptr;
    bool moving = false;
};
