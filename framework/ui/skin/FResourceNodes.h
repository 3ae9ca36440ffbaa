#pragma once

#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/FStructuralNodes.h"

class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UComplexWindowShape;

// The node classes of the resources section. Each keeps its attributes and the object made from
// it on first use (the description's loaders make them); the node owns one reference to it.

// A bitmap file of the skin, or (for the derived kinds) another bitmap resource by name. Reading
// the attributes again drops the bitmap, so that it is made anew on next use.
class FBitmapNode : public FResNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FBitmapNode() = default;
    // A resource added at run time.
    FBitmapNode(const char* name, const char* path);
    ~FBitmapNode() override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FBitmapNode, FResNode, kBitmap)

    UBitmap* getBitmap() const { return bitmap; }
    // Takes over the caller's reference (null allowed); the previous bitmap is released.
    void setBitmap(UBitmap* value);
    // Hands the bitmap's reference to the caller; the node is left without one.
    UBitmap* detachBitmap();
    const UColor* getMask() const { return mask; }
    // The mask colour replaced (null removes it).
    void setMask(const UColor* color);
    // -1 when not set.
    int16 getAlpha() const { return alpha; }
    void setAlpha(int16 value) { alpha = value; }

    // Set while the node's bitmap is being made, so that a resource naming itself, or a cycle of
    // names, ends instead of recursing.
    bool isMaking() const { return making; }
    void setMaking(bool state) { making = state; }

private:
    void releaseObjects();

    UColor* mask = nullptr;
    int16 alpha = -1;
    UBitmap* bitmap = nullptr;
    bool making = false;
};

// A bitmap of equally sized frames; usable with a path and at least one frame.
class FFilmStripNode : public FBitmapNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    static constexpr int32 kDefaultInterval = 100;

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return FBitmapNode::isValid() && frameCount > 0; }
    F_SKIN_NODE_ROW(FFilmStripNode, FBitmapNode, kFilmStrip)

    int32 frameCount = 0;
    int32 defaultFrame = 0;
    // 0 vertical, 1 horizontal.
    int32 frameAlign = 0;
    int32 interval = kDefaultInterval;
};

// A bitmap drawn at any size from its border parts and a centre rectangle.
class FDynamicBitmapNode : public FBitmapNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FDynamicBitmapNode, FBitmapNode, kDynamicBitmap)

    // "hrepeat" 0x1, "vrepeat" 0x2.
    int32 style = 0;
    URect center;
};

// A bitmap shown in the colours of a colour-theme group.
class FThemeBitmapNode : public FBitmapNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FThemeBitmapNode, FBitmapNode, kThemeBitmap)

    FString group;
};

// Bitmap-kind children under one name.
class FCollectionNode : public FTagNode {
public:
    ~FCollectionNode() override;
    F_SKIN_NODE_ROW(FCollectionNode, FTagNode, kCollection)

    UBitmapCollection* getCollection() const { return collection; }
    // Takes over the caller's reference; the previous collection is released.
    void setCollection(UBitmapCollection* value);

private:
    UBitmapCollection* collection = nullptr;
};

// A rectangle of a bitmap; usable with a path and a rectangle that is not empty. With
// "reference" in its data it draws from the other bitmap, else it is a copy.
class FSectionNode : public FBitmapNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    // "rect" (left, top, right, bottom), else "size" (x, y, width, height).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return FBitmapNode::isValid() && !rect.isEmpty(); }
    F_SKIN_NODE_ROW(FSectionNode, FBitmapNode, kSection)

    URect rect;
};

// An animation of a film-strip resource ("bitmap") in the "mode" words; every attribute of the
// element is kept.
class FAnimationNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    ~FAnimationNode() override;
    void readAttributes(const CmArray& attributes) override;
    // The kept attributes in order, then "bitmap" and "mode" as "" when none was kept.
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FAnimationNode, FTagNode, kAnimation)

    // The kept "bitmap"; true when not empty.
    bool getBitmapName(FTypes::String& out) const;
    // The kept "class", "filmstrip" when nothing was kept; true when not empty.
    bool getClassName(FTypes::String& out) const;
    const CmArray* getAttributes() const { return attributes; }

    int32 mode = 0;

private:
    CmArray* attributes = nullptr;
};

// Lettering from a bitmap resource of glyph cells.
class FBitmapFontNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    ~FBitmapFontNode() override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FBitmapFontNode, FTagNode, kBitmapFont)

    // The "charwidth" list: entries of one character, anything up to "=", and a width ended by
    // "," or ";" (digits and "." collected, anything else skipped). A width with "." of at most
    // 1.0 is a fraction of the cell width, any other a number of pixels; an entry not ended
    // before the text is not applied.
    void applyCharWidths(UBitmapFont* font) const;

    UBitmapFont* getFont() const { return font; }
    // Takes over the caller's reference; the previous font is released.
    void setFont(UBitmapFont* value);

    FString bitmap;
    FString chars;
    FString charWidth;
    int16 columns = 1;
    int16 givenWidth = 0;

private:
    UBitmapFont* font = nullptr;
};

// A window shape made of its "area" children.
class FShapeNode : public FTagNode {
public:
    ~FShapeNode() override;
    F_SKIN_NODE_ROW(FShapeNode, FTagNode, kShape)

    UComplexWindowShape* getShape() const { return shape; }
    // Takes over the caller's reference; the previous shape is released.
    void setShape(UComplexWindowShape* value);

private:
    UComplexWindowShape* shape = nullptr;
};

// A part of a window shape: the bitmap resource whose mask colour marks what lies outside, where
// it lies and the window edges it follows. Usable when it names its bitmap.
class FAreaNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    F_SKIN_NODE_ROW(FAreaNode, FTagNode, kArea)

    FString bitmap;
    UPoint offset;
    int32 attachment = 0;
};

// A preset file of the skin, added to the preset list the data names.
class FPresetNode : public FResNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    enum : int32 { kTemporary = 0x1 };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FPresetNode, FResNode, kPreset)

    int32 flags = 0;
};
