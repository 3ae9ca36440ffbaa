#pragma once

#include "framework/ui/skin/FViewNode.h"

// The node classes of the layout, control and container elements. Each keeps the attributes that
// decide whether it is usable; the rest of their attributes arrive with their controls.

class FFrameNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FFrameNode, FTagNode, kFrame)
};

class FFrameRowNode : public FFrameNode {
public:
    F_SKIN_NODE_ROW(FFrameRowNode, FFrameNode, kRow)
};

class FFrameColNode : public FFrameNode {
public:
    F_SKIN_NODE_ROW(FFrameColNode, FFrameNode, kCol)
};

F_SKIN_VIEW_ROW(FSeparatorViewNode, FViewNode, kSeparated)
F_SKIN_VIEW_ROW(FAlignViewNode, FViewNode, kAlign)
F_SKIN_VIEW_ROW(FAlternateViewNode, FViewNode, kAlternative)
F_SKIN_VIEW_ROW(FButtonNode, FViewNode, kButton)
F_SKIN_VIEW_ROW(FHelpButtonNode, FViewNode, kHelpButton)
F_SKIN_VIEW_ROW(FSwitchNode, FViewNode, kSwitch)
F_SKIN_VIEW_ROW(FCheckBoxNode, FViewNode, kCheckBox)
F_SKIN_VIEW_ROW(FRadioButtonNode, FViewNode, kRadioButton)
F_SKIN_VIEW_ROW(FRadioGroupNode, FViewNode, kRadioGroup)
F_SKIN_VIEW_ROW(FScrollBarNode, FViewNode, kScrollBar)
F_SKIN_VIEW_ROW(FSliderNode, FViewNode, kSlider)
F_SKIN_VIEW_ROW(FKnobNode, FViewNode, kKnob)

// "text", the base of the text displays.
class FTextDisplayNode : public FViewNode {
public:
    F_SKIN_NODE_ROW(FTextDisplayNode, FViewNode, kText)
    // The justification that is not written out: centred.
    virtual int32 getDefaultJustification() const { return 0; }
};

F_SKIN_VIEW_ROW(FEditNode, FTextDisplayNode, kEdit)
F_SKIN_VIEW_ROW(FValueBoxNode, FTextDisplayNode, kValueBox)
F_SKIN_VIEW_ROW(FRationalBoxNode, FTextDisplayNode, kRationalBox)
F_SKIN_VIEW_ROW(FUpDownBoxNode, FViewNode, kUpDownBox)

class FOptionMenuNode : public FTextDisplayNode {
public:
    F_SKIN_NODE_ROW(FOptionMenuNode, FTextDisplayNode, kOptionMenu)
    // Left.
    int32 getDefaultJustification() const override { return 1; }
};

F_SKIN_VIEW_ROW(FOptionToggleNode, FTextDisplayNode, kOptionToggle)
F_SKIN_VIEW_ROW(FBitmapTextDisplayNode, FTextDisplayNode, kBitmapText)

// A view of a bitmap resource; usable when it names one.
class FImageNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    F_SKIN_NODE_ROW(FImageNode, FViewNode, kImage)

    FString bitmap;
};

F_SKIN_VIEW_ROW(FLabelNode, FViewNode, kLabel)
F_SKIN_VIEW_ROW(FTextViewNode, FViewNode, kTextView)
F_SKIN_VIEW_ROW(FExpandViewNode, FViewNode, kExpandable)
F_SKIN_VIEW_ROW(FRowColumnNode, FViewNode, kRowCol)
F_SKIN_VIEW_ROW(FRackViewNode, FRowColumnNode, kRack)

// A scale of two film strips; usable when it names both.
class FBitmapScaleNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty() && !background.isEmpty(); }
    F_SKIN_NODE_ROW(FBitmapScaleNode, FViewNode, kBitmapScale)

    FString bitmap;
    FString background;
};

// A film strip whose frame follows a value; usable when it names the strip.
class FBitmapDisplayNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    F_SKIN_NODE_ROW(FBitmapDisplayNode, FViewNode, kBitmapDisplay)

    FString bitmap;
};

F_SKIN_VIEW_ROW(FFrameDecorNode, FViewNode, kDecor)
F_SKIN_VIEW_ROW(FMultiPaneNode, FViewNode, kMultiPane)
F_SKIN_VIEW_ROW(FListBoxNode, FViewNode, kListBox)
F_SKIN_VIEW_ROW(FProgressBarNode, FViewNode, kProgressBar)
F_SKIN_VIEW_ROW(FBitmapRadioButtonNode, FViewNode, kBitmapRadioButton)

// A view drawn by a skin script; usable when it names the script.
class FGraphicsViewNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !script.isEmpty(); }
    F_SKIN_NODE_ROW(FGraphicsViewNode, FViewNode, kGraphics)

    FString script;
};

// "a": a link to its target; usable with a target or a name.
class FLinkViewNode : public FViewNode {
public:
    // The target is translated like titles when the option says so.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !href.isEmpty() || !name.isEmpty(); }
    F_SKIN_NODE_ROW(FLinkViewNode, FViewNode, kLink)

    FString href;
};

F_SKIN_VIEW_ROW(FCustomViewNode, FViewNode, kCustomView)
F_SKIN_VIEW_ROW(FScrollDisplayNode, FViewNode, kScrollDisplay)
F_SKIN_VIEW_ROW(FTextEditorNode, FViewNode, kTextEditor)
F_SKIN_VIEW_ROW(FPathSelectorNode, FViewNode, kPathSelector)
F_SKIN_VIEW_ROW(FMatrixViewNode, FListBoxNode, kMatrix)

class FColumnListNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FColumnListNode, FTagNode, kColumns)
};

class FColumnNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FColumnNode, FTagNode, kColumn)
};

// A view extended by a second template; usable with both templates and a known style word.
class FExtensibleViewNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !base.isEmpty() && !extension.isEmpty() && style != 0; }
    F_SKIN_NODE_ROW(FExtensibleViewNode, FViewNode, kExtensible)

    int32 style = 0;
    FString base;
    FString extension;
};

F_SKIN_VIEW_ROW(FSizeHandleNode, FViewNode, kSizeHandle)
F_SKIN_VIEW_ROW(FHoverPadNode, FViewNode, kHoverPad)
