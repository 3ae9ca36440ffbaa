#pragma once

#include "framework/ui/skin/FViewNode.h"

class UBrush;

// "frame", "col" (vertical) and "row" (horizontal): row/column containers the tree builder makes
// around their children. They are no view nodes: they read their name, data, attachment and title
// themselves. Width and height are minimum sizes (0: the children's), margin and spacing apply to
// both axes, the layout style holds the layout bits without the direction.
class FFrameNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    // Without "margin" or "spacing" both take the window scheme's margin metric.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FFrameNode, FTagNode, kFrame)

    int32 width = 0;
    int32 height = 0;
    int32 margin = 0;
    int32 spacing = 0;
    int32 attachment = 0;
    int32 layoutStyle = 0;
    FString title;
};

class FFrameRowNode : public FFrameNode {
public:
    F_SKIN_NODE_ROW(FFrameRowNode, FFrameNode, kRow)
};

class FFrameColNode : public FFrameNode {
public:
    F_SKIN_NODE_ROW(FFrameColNode, FFrameNode, kCol)
};

// "rowcol": a row/column container with its direction and layout bits, margins, gaps and a fixed
// row height (vertical) or column width (horizontal), -1 for each child's own size. A "spacing"
// that is not four integers is an expression evaluated once when the node is resolved.
class FRowColumnNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    // The spacing expression, then the frame and the children.
    void resolve() override;
    F_SKIN_NODE_ROW(FRowColumnNode, FViewNode, kRowCol)

    // Never read; carried through the compiled stream.
    int32 reserved = 0;
    int32 layoutStyle = 0;
    UPoint margin;
    UPoint spacing;
    int32 cellSize = -1;
    FString spacingExpression;
};

// "rack": a rack view, which uses only the margins and spacing.
class FRackViewNode : public FRowColumnNode {
public:
    F_SKIN_NODE_ROW(FRackViewNode, FRowColumnNode, kRack)
};

// "align": places its content by the alignment bits; 3 (centred both ways) when none is named.
class FAlignViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FAlignViewNode, FViewNode, kAlign)

    int32 alignment = 3;
};

// "alternative": shows the child the controller value of its name chooses.
class FAlternateViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FAlternateViewNode, FViewNode, kAlternative)

    int32 style = 0;
};

// "separated": draggable separators between the views it holds; the tree builder uses only the
// style, the two minimum sizes and the handle bitmap's name.
class FSeparatorViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FSeparatorViewNode, FViewNode, kSeparated)

    int32 style = 0;
    int32 minTopLeftSize = 35;
    int32 minBottomRightSize = 35;
    FString handleBitmap;
};

// "multipane": one pane (or tab) at a time, chosen by the controller value of its name. The style
// is written only when it is a single word.
class FMultiPaneNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FMultiPaneNode, FViewNode, kMultiPane)

    int32 style = 2;
    // Applied when above 0.
    int32 tabWidth = -1;
};

// "expandable": a view that expands into the named template.
class FExpandViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FExpandViewNode, FViewNode, kExpandable)

    int32 style = 0;
    FString expandTemplate;
    FString id;
};

// "decor": a decoration frame of one kind, filled with its own brush when "bgcolor" names a
// colour.
class FFrameDecorNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FFrameDecorNode() = default;
    ~FFrameDecorNode() override;
    // Reading again replaces the brush.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FFrameDecorNode, FViewNode, kDecor)

    int32 kind = 0;
    // One reference, the node's.
    UBrush* backgroundBrush = nullptr;
};
