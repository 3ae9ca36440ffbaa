#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UPoint.h"

#include <vector>

class UBitmap;
class UWindow;

// Gives a window a form other than the standard rectangle and follows its size.
class IWindowShape {
public:
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
    virtual void applyTo(UWindow* window) = 0;
    virtual void windowSized(UWindow* window) = 0;

protected:
    ~IWindowShape() = default;
};

// The standard form. It records what it was asked to do, as the window shapes are drawn by the
// platform only where it has them.
class UWindowShape : public CmObject, public IWindowShape {
public:
    UWindowShape() = default;
    // The outline of the bitmap's pixels that differ from the mask colour; neither is kept, the
    // size and the colour are recorded.
    UWindowShape(UBitmap* bitmap, const UColor& mask);
    CM_DELEGATE_REFCOUNT(CmObject)
    void applyTo(UWindow* window) override;
    void windowSized(UWindow* window) override { ++sizedCount; }
    int32 getAppliedCount() const { return appliedCount; }
    int32 getSizedCount() const { return sizedCount; }
    // Standard shapes applied anywhere since the process started.
    static int32 countStandardApplied() { return standardApplied; }
    bool isFromBitmap() const { return fromBitmap; }
    const UPoint& getBitmapSize() const { return bitmapSize; }
    const UColor& getMask() const { return mask; }

private:
    UPoint bitmapSize;
    UColor mask;
    bool fromBitmap = false;
    int32 appliedCount = 0;
    int32 sizedCount = 0;
    static int32 standardApplied;
};

// A window shape made of parts, each a shape placed at an offset and attached to the window's
// edges (0x100 left, 0x200 top, 0x400 right, 0x800 bottom): a part attached right or bottom keeps
// its distance to that edge as the window is sized. It records its parts and where they lie for
// the window it was last applied to; the native outline is not changed.
class UComplexWindowShape : public CmObject, public IWindowShape {
public:
    enum : int32 { kAttachLeft = 0x100, kAttachTop = 0x200, kAttachRight = 0x400, kAttachBottom = 0x800 };
    // The size the parts are laid out against before the shape is applied.
    static constexpr int32 kInitialSize = 100;

    UComplexWindowShape() = default;
    UComplexWindowShape(const UComplexWindowShape&) = delete;
    UComplexWindowShape& operator=(const UComplexWindowShape&) = delete;
    ~UComplexWindowShape() override;
    CmObject* clone() const override { return nullptr; }
    CM_DELEGATE_REFCOUNT(CmObject)

    // Takes over the caller's reference to the part; false for null.
    bool addShape(UWindowShape* shape, int32 attach, const UPoint& offset);
    void applyTo(UWindow* window) override;
    void windowSized(UWindow* window) override { applyTo(window); }

    int32 countShapes() const { return int32(parts.size()); }
    UWindowShape* getShape(int32 index) const;
    int32 getAttachment(int32 index) const;
    const UPoint& getOffset(int32 index) const;
    // The part's top-left corner in the window laid out last (the initial size before that).
    UPoint getPosition(int32 index) const;
    const UPoint& getLayoutSize() const { return layoutSize; }

private:
    struct Part {
        UWindowShape* shape;
        int32 attach;
        UPoint offset;
    };
    std::vector<Part> parts;
    UPoint layoutSize{kInitialSize, kInitialSize};
};
