#pragma once

#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/FViewNode.h"

class UBrush;
class UColor;

// "text" and the base of the text displays: style bits, justification (0 centred), a background
// brush of the "bgcolor" colour, the display width and a unit text.
class FTextDisplayNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FTextDisplayNode() = default;
    ~FTextDisplayNode() override;
    // Reading again replaces the brush.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FTextDisplayNode, FViewNode, kText)
    // The justification a "just" naming no word gives, written as an empty "just": centred.
    virtual int32 getDefaultJustification() const { return 0; }

    uint32 style = 0;
    int32 justification = 0;
    // One reference, the node's.
    UBrush* backgroundBrush = nullptr;
    int32 displayWidth = -1;
    FString units;
};

// "edit": adds immediate and always-notify.
class FEditNode : public FTextDisplayNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FEditNode, FTextDisplayNode, kEdit)
};

// "valuebox": adds the value box's up/down and slider bits.
class FValueBoxNode : public FTextDisplayNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FValueBoxNode, FTextDisplayNode, kValueBox)
};

class FRationalBoxNode : public FTextDisplayNode {
public:
    F_SKIN_NODE_ROW(FRationalBoxNode, FTextDisplayNode, kRationalBox)
};

// "bitmaptext": a text display drawn with a bitmap font when the description has it.
class FBitmapTextDisplayNode : public FTextDisplayNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FBitmapTextDisplayNode, FTextDisplayNode, kBitmapText)

    FString bitmapFontName;
};

// "optmenu": adds the option menu's words to the style, popdown on unless the style text holds
// "popdown" only inside another word, a popup rectangle and left justification by default.
class FOptionMenuNode : public FTextDisplayNode {
public:
    enum : uint32 { kPopDown = 0x10000 };

    FOptionMenuNode() { justification = 1; }
    void readAttributes(const CmArray& attributes) override;
    // A clear popdown bit is written as "nopopdown", so that the menu reads back the same.
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FOptionMenuNode, FTextDisplayNode, kOptionMenu)
    // Left.
    int32 getDefaultJustification() const override { return 1; }

    // Right and bottom stay within 32 bits.
    URect popupRect;
};

class FOptionToggleNode : public FTextDisplayNode {
public:
    F_SKIN_NODE_ROW(FOptionToggleNode, FTextDisplayNode, kOptionToggle)
};

// "label": a text, left-justified unless "just" says otherwise; autowidth 0x1.
class FLabelNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FLabelNode, FViewNode, kLabel)

    int32 justification = 1;
    uint32 style = 0;
};

// "textview": a text view, left-justified unless "just" says otherwise.
class FTextViewNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FTextViewNode, FViewNode, kTextView)

    int32 justification = 1;
};

// "texteditor": the text editor's style bits and background colour (an object of its own, or
// none).
class FTextEditorNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FTextEditorNode() = default;
    ~FTextEditorNode() override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FTextEditorNode, FViewNode, kTextEditor)

    uint32 style = 0;
    // One reference, the node's; a "bgcolor" that is no colour leaves it.
    UColor* backgroundColor = nullptr;
};

// "pathselector": reads and writes its style and background colour as the text editor does.
class FPathSelectorNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FPathSelectorNode() = default;
    ~FPathSelectorNode() override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FPathSelectorNode, FViewNode, kPathSelector)

    uint32 style = 0;
    UColor* backgroundColor = nullptr;
};
