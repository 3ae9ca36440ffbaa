#pragma once

#include "framework/foundation/FUnknown.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/views/UView.h"

class UBitmap;
class UWindow;

// Gives a top-level window an outline other than the standard rectangle and follows its size.
class IWindowShape : public FUnknown {
public:
    virtual void applyTo(UWindow* window) = 0;
    virtual void windowResized(UWindow* window) = 0;

    static constexpr FUID iid{0x526C5A2B, 0x7B754B24, 0x9095C654, 0x7CA89757};

protected:
    ~IWindowShape() = default;
};

// One outline: the standard one, a rect's or that of a bitmap's pixels other than its
// transparent colour. Native windows keep their rectangular outline here, so applying records
// only what was asked. Counted among the module's live objects.
class UWindowShape : public IWindowShape {
public:
    UWindowShape();
    // Neither the rect nor the bitmap is kept; the bitmap's size and the colour are recorded.
    explicit UWindowShape(const URect& rect);
    UWindowShape(UBitmap* bitmap, const UColor& transparent);
    UWindowShape(const UWindowShape&) = delete;
    UWindowShape& operator=(const UWindowShape&) = delete;
    virtual ~UWindowShape();

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return uint32(++refCount); }
    uint32 release() override;

    // Outlines are not combined where the platform keeps its own.
    void combine(const UWindowShape& other, int32 mode) {}
    void applyTo(UWindow* window) override;
    void windowResized(UWindow* window) override { ++resizedCount; }

    int32 getAppliedCount() const { return appliedCount; }
    int32 getSizedCount() const { return resizedCount; }
    // Standard shapes applied anywhere since the process started.
    static int32 countStandardApplied() { return standardApplied; }
    bool isFromBitmap() const { return fromBitmap; }
    const UPoint& getBitmapSize() const { return bitmapSize; }
    const UColor& getMask() const { return mask; }

private:
    int32 refCount = 1;
    UPoint bitmapSize;
    UColor mask;
    bool fromBitmap = false;
    bool fromRect = false;
    int32 appliedCount = 0;
    int32 resizedCount = 0;
    static int32 standardApplied;
};

// A view that stands for one area of a complex shape; it owns the area's outline.
class UShapeArea : public UView {
    CM_DECLARE_CLASS(UShapeArea, UView)
public:
    // Takes over the caller's reference.
    explicit UShapeArea(IWindowShape* shape) : UView(URect()), shape(shape) {}
    UShapeArea(const UShapeArea&) = delete;
    UShapeArea& operator=(const UShapeArea&) = delete;
    ~UShapeArea() override;
    CmObject* clone() const override { return nullptr; }
    IWindowShape* getShape() const { return shape; }

private:
    IWindowShape* shape;
};

// A window outline made of areas laid out on the window like child views: each area has an
// offset and the window edges it is attached to (0x100 left, 0x200 top, 0x400 right, 0x800
// bottom), against an area root of 100 x 100 until the shape is applied to a window.
class UComplexWindowShape : public IWindowShape {
public:
    enum : int32 {
        kAttachLeft = UView::kAttachLeft,
        kAttachTop = UView::kAttachTop,
        kAttachRight = UView::kAttachRight,
        kAttachBottom = UView::kAttachBottom
    };
    static constexpr int32 kInitialSize = 100;

    UComplexWindowShape();
    UComplexWindowShape(const UComplexWindowShape&) = delete;
    UComplexWindowShape& operator=(const UComplexWindowShape&) = delete;
    virtual ~UComplexWindowShape();

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return uint32(++refCount); }
    uint32 release() override;

    // Takes over the caller's reference to the area's outline; false for null. The offset may
    // be null.
    bool addArea(UWindowShape* shape, int16 attachment, const UPoint* offset);
    // Sizes the area root to the window; the areas follow their attachments.
    void applyTo(UWindow* window) override;
    void windowResized(UWindow* window) override { applyTo(window); }

    int32 countShapes() const { return areaRoot->countChildren(); }
    UWindowShape* getShape(int32 index) const;
    int32 getAttachment(int32 index) const;
    // The area's top-left corner in the window laid out last (the initial size before that).
    UPoint getPosition(int32 index) const;
    UPoint getLayoutSize() const { return UPoint(areaRoot->getWidth(), areaRoot->getHeight()); }

private:
    UShapeArea* area(int32 index) const;

    int32 refCount = 1;
    UView* areaRoot;
};
