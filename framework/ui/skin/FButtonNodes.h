#pragma once

#include "framework/ui/skin/FViewNode.h"

// "button": a text button titled by the common title.
class FButtonNode : public FViewNode {
public:
    F_SKIN_NODE_ROW(FButtonNode, FViewNode, kButton)
};

// "helpbutton": a help button with the help locator it opens.
class FHelpButtonNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FHelpButtonNode, FViewNode, kHelpButton)

    FString locator;
};

// "switch": the kind in the low 8 bits (push 0 ... notify 8) with option bits above, the text's
// justification and offset, its bitmaps, the value that drives blinking and what runs on each of
// its six events.
class FSwitchNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    enum : int32 { kKindMask = 0xFF };
    enum : int32 { kMouseOver, kMouseOut, kMouseDown, kMouseUp, kSwitchOn, kSwitchOff, kEventCount };
    // The event attributes, in event order.
    static constexpr const char* kEventNames[kEventCount] = {"onMouseover", "onMouseout", "onMousedown",
                                                             "onMouseup",   "onSwitchon", "onSwitchoff"};

    // A missing "style" keeps the style (onoff on a new node).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FSwitchNode, FViewNode, kSwitch)

    int32 style = 1;
    int32 justification = 0;
    FString bitmap;
    FString icon;
    FString blink;
    UPoint textOffset;
    FString events[kEventCount];
};

// "checkbox": cross 0x1 makes a cross box; radio, usefont and push above it; a film strip makes a
// bitmap check box.
class FCheckBoxNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    // A missing "style" keeps the style.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FCheckBoxNode, FViewNode, kCheckBox)

    int32 style = 0;
    FString bitmap;
};

class FRadioButtonNode : public FViewNode {
public:
    F_SKIN_NODE_ROW(FRadioButtonNode, FViewNode, kRadioButton)
};

// "radiogroup": its buttons placed along one axis (1 vertical, 2 horizontal, 0 none), spacing
// pixels apart, from a bitmap collection when one is named.
class FRadioGroupNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FRadioGroupNode, FViewNode, kRadioGroup)

    int32 alignment = 0;
    int32 style = 0;
    int32 spacing = 0;
    FString bitmaps;
};

class FBitmapRadioButtonNode : public FViewNode {
public:
    F_SKIN_NODE_ROW(FBitmapRadioButtonNode, FViewNode, kBitmapRadioButton)
};
