#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/FStructuralNodes.h"

class FTemplateNode;
class UFont;

// The node of a "view" element and the base of every node that becomes a view: its frame (four
// numbers, or an expression evaluated once the description is loaded), the parent edges it
// follows, title, tooltip, cursor and whether it may take the focus.
class FViewNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    // Deepest nesting of frame references; deeper ones fail.
    static constexpr int32 kMaxDepth = 10;

    FViewNode() = default;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    // The own frame first, then the children.
    void resolve() override;
    F_SKIN_NODE_ROW(FViewNode, FTagNode, kView)

    // The nearest enclosing template.
    virtual FTemplateNode* getTemplate() const;
    // Evaluates a pending frame expression; false only when depth is above the limit. A failed
    // evaluation keeps the expression and the frame.
    virtual bool resolveFrame(int32 depth);

    // Evaluates the expression for the node into (left, top, right, bottom); false when it is
    // empty or the depth is above the limit, or when a referenced view fails to resolve.
    static bool evaluateSize(FViewNode* node, const FString& text, URect& out, int32 depth);
    // "left", "top", "right", "bottom", "width", "height" of the current frame; 0 for others.
    int32 getCoordinate(const char* coordinate) const;
    URect getRect() const;
    void setRect(const URect& rect);
    // The frame, else the union of the bounds of the view nodes below.
    URect getBounds() const;
    // The font of the nearest enclosing "font" element; false when there is none or it makes no
    // font.
    bool getFont(UFont& out) const;

    const FString& getSizeText() const { return sizeText; }
    int32 getAttachment() const { return attachment; }
    const FString& getTitle() const { return title; }
    const FString& getTip() const { return tip; }
    const FString& getCursor() const { return cursor; }
    bool hasNoFocus() const { return noFocus; }

protected:
    // Evaluates a pending spacing expression of the node, which is emptied either way: the
    // result's left and top give the margin, its width and height the spacing. False when there
    // was none or it did not evaluate.
    bool resolveSpacing(FString& expression, UPoint& margin, UPoint& spacing);

    UPoint position;
    int32 width = 0;
    int32 height = 0;
    FString sizeText;
    int32 attachment = 0;
    FString title;
    FString tip;
    FString cursor;
    bool noFocus = false;
};
