#pragma once

#include "framework/ui/skin/FViewNode.h"

// "a": a link to its target; usable with a target or a name (the controller's value of that name
// may give the target).
class FLinkViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    // The target is translated like titles when the option says so.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !href.isEmpty() || !name.isEmpty(); }
    F_SKIN_NODE_ROW(FLinkViewNode, FViewNode, kLink)

    FString href;
};

// "scrolldisplay": a text display whose text scrolls by step pixels per tick of a timer of that
// rate, with distance pixels of space before it repeats. Missing numbers read as 1, 0 and 0, so
// the rate 150 holds only for a node not read from XML.
class FScrollDisplayNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FScrollDisplayNode, FViewNode, kScrollDisplay)

    FString bitmapFont;
    int32 step = 1;
    int32 distance = 0;
    FString modeValue;
    int32 rate = 150;
};

// "extensible": a view from a base template extended by a second one on one side; usable with
// both templates and a style.
class FExtensibleViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !base.isEmpty() && !extension.isEmpty() && style != 0; }
    F_SKIN_NODE_ROW(FExtensibleViewNode, FViewNode, kExtensible)

    int32 style = 0;
    FString base;
    FString extension;
};

// "hoverpad": a pad that reacts to the mouse hovering over it.
class FHoverPadNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FHoverPadNode, FViewNode, kHoverPad)

    int32 style = 0;
};

// "sizehandle": the grip that resizes its window.
class FSizeHandleNode : public FViewNode {
public:
    F_SKIN_NODE_ROW(FSizeHandleNode, FViewNode, kSizeHandle)
};

// "graphics": a view drawn by a skin script; usable when it names the script.
class FGraphicsViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !script.isEmpty(); }
    F_SKIN_NODE_ROW(FGraphicsViewNode, FViewNode, kGraphics)

    FString script;
};
