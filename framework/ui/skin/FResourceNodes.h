#pragma once

#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/FStructuralNodes.h"

// The node classes of the resources section. Each keeps the attributes that decide whether it is
// usable; the objects made from them arrive with the resource loaders.

class FBitmapNode : public FResNode {
public:
    F_SKIN_NODE_ROW(FBitmapNode, FResNode, kBitmap)
};

// A bitmap of equally sized frames; usable with a path and at least one frame.
class FFilmStripNode : public FBitmapNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return FBitmapNode::isValid() && frameCount > 0; }
    F_SKIN_NODE_ROW(FFilmStripNode, FBitmapNode, kFilmStrip)

    int32 frameCount = 0;
};

class FDynamicBitmapNode : public FBitmapNode {
public:
    F_SKIN_NODE_ROW(FDynamicBitmapNode, FBitmapNode, kDynamicBitmap)
};

class FThemeBitmapNode : public FBitmapNode {
public:
    F_SKIN_NODE_ROW(FThemeBitmapNode, FBitmapNode, kThemeBitmap)
};

class FCollectionNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FCollectionNode, FTagNode, kCollection)
};

// A rectangle of a bitmap file; usable with a path and a rectangle that is not empty.
class FSectionNode : public FBitmapNode {
public:
    // "rect" (left, top, right, bottom), else "size" (x, y, width, height).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return FBitmapNode::isValid() && !rect.isEmpty(); }
    F_SKIN_NODE_ROW(FSectionNode, FBitmapNode, kSection)

    URect rect;
};

class FAnimationNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FAnimationNode, FTagNode, kAnimation)
};

class FBitmapFontNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FBitmapFontNode, FTagNode, kBitmapFont)
};

class FShapeNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FShapeNode, FTagNode, kShape)
};

// A part of a window shape; usable when it names its bitmap.
class FAreaNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    F_SKIN_NODE_ROW(FAreaNode, FTagNode, kArea)

    FString bitmap;
};

class FPresetNode : public FResNode {
public:
    F_SKIN_NODE_ROW(FPresetNode, FResNode, kPreset)
};

class FCustomSettingsNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FCustomSettingsNode, FTagNode, kCustomSettings)
};

class FCustomItemNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FCustomItemNode, FTagNode, kCustomItem)
};

class FCustomGroupNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FCustomGroupNode, FTagNode, kCustomGroup)
};
