#include "framework/ui/skin/FLayoutNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/UIWizard.h"

namespace {

// The direction bits, which the frame family takes from its tag.
constexpr int32 kDirectionBits = 0x3;

} // namespace

// --- frame, row, col ---

void FFrameNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    getIntAttribute(attributes, "width", &width);
    getIntAttribute(attributes, "height", &height);
    UScheme* scheme = UScheme::getApplicationScheme();
    if (!getIntAttribute(attributes, "margin", &margin) && scheme) margin = scheme->getMetric(0);
    if (!getIntAttribute(attributes, "spacing", &spacing) && scheme) spacing = scheme->getMetric(0);
    if (const char* text = getAttribute(attributes, "attach")) attachment = parseAttachment(text);
    layoutStyle = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::frameStyle) & ~kDirectionBits;
    const char* text = getAttribute(attributes, "title");
    title.assign(text && (UIWizard::skinOptions & UIWizard::kTranslateTexts) ? UTranslator::translate(text) : text);
}

void FFrameNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setIntAttribute(attributes, "width", width);
    setIntAttribute(attributes, "height", height);
    setIntAttribute(attributes, "margin", margin);
    setIntAttribute(attributes, "spacing", spacing);
    setAttribute(attributes, "attach", makeAttachment(attachment).str());
    setAttribute(attributes, "style", makeKeywords(layoutStyle & ~kDirectionBits, FSkinKeywords::frameStyle).str());
    setAttribute(attributes, "title", title.str());
}

// --- rowcol, rack ---

void FRowColumnNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    layoutStyle = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::frameStyle);
    URect four;
    if (getRectAttribute(attributes, "spacing", four)) {
        margin = UPoint(four.left, four.top);
        spacing = UPoint(four.right, four.bottom);
        spacingExpression.assign("");
    } else {
        spacingExpression.assign(getAttribute(attributes, "spacing"));
    }
    getIntAttribute(attributes, (layoutStyle & 0x2) ? "rowheight" : "colwidth", &cellSize);
}

void FRowColumnNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(layoutStyle, FSkinKeywords::frameStyle).str());
    setRectAttribute(attributes, "spacing", margin, spacing.x, spacing.y);
    setIntAttribute(attributes, (layoutStyle & 0x2) ? "rowheight" : "colwidth", cellSize);
}

void FRowColumnNode::resolve() {
    resolveSpacing(spacingExpression, margin, spacing);
    FViewNode::resolve();
}

// --- align, alternative ---

void FAlignViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    alignment = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::alignStyle);
    if (alignment == 0) alignment = 3;
}

void FAlignViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(alignment, FSkinKeywords::alignStyle).str());
}

void FAlternateViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::alternativeStyle);
}

void FAlternateViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::alternativeStyle).str());
}

// --- separated ---

void FSeparatorViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::separatorStyle);
    handleBitmap.assign(getAttribute(attributes, "bitmap"));
    getIntAttribute(attributes, "min-topleft", &minTopLeftSize);
    getIntAttribute(attributes, "min-bottomright", &minBottomRightSize);
}

void FSeparatorViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::separatorStyle).str());
    setAttribute(attributes, "bitmap", handleBitmap.str());
    setIntAttribute(attributes, "min-topleft", minTopLeftSize);
    setIntAttribute(attributes, "min-bottomright", minBottomRightSize);
}

// --- multipane, expandable ---

void FMultiPaneNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::multiPaneStyle);
    getIntAttribute(attributes, "tabwidth", &tabWidth);
}

void FMultiPaneNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeChoice(style, FSkinKeywords::multiPaneStyle).str());
    setIntAttribute(attributes, "tabwidth", tabWidth);
}

void FExpandViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::expandStyle);
    expandTemplate.assign(getAttribute(attributes, "expandtemplate"));
    id.assign(getAttribute(attributes, "id"));
}

void FExpandViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::expandStyle).str());
    setAttribute(attributes, "expandtemplate", expandTemplate.str());
    setAttribute(attributes, "id", id.str());
}

// --- decor ---

FFrameDecorNode::~FFrameDecorNode() {
    releaseObject(backgroundBrush);
}

void FFrameDecorNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    kind = parseChoice(getAttribute(attributes, "style"), FSkinKeywords::decorStyle);
    releaseObject(backgroundBrush);
    backgroundBrush = nullptr;
    UColor color;
    if (getColorAttribute(attributes, "bgcolor", color)) backgroundBrush = new UBrush(color);
}

void FFrameDecorNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeChoice(kind, FSkinKeywords::decorStyle).str());
    if (backgroundBrush)
        setColorAttribute(attributes, "bgcolor", backgroundBrush->getColor());
    else
        setAttribute(attributes, "bgcolor", "");
}

bool FFrameNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(width)) && stream.writeInt32(int32(height)) &&
           stream.writeInt32(int32(margin)) && stream.writeInt32(int32(spacing)) &&
           stream.writeInt32(int32(layoutStyle));
}

bool FFrameNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    width = int32(readInt32(stream));
    height = int32(readInt32(stream));
    margin = int32(readInt32(stream));
    spacing = int32(readInt32(stream));
    layoutStyle = int32(readInt32(stream));
    return true;
}

bool FSeparatorViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) &&
           stream.writeInt32(int32(minTopLeftSize)) && stream.writeInt32(int32(minBottomRightSize)) &&
           writeText(stream, handleBitmap.getText());
}

bool FSeparatorViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    minTopLeftSize = int32(readInt32(stream));
    minBottomRightSize = int32(readInt32(stream));
    if (!readText(stream, handleBitmap)) return false;
    return true;
}

bool FAlignViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(alignment));
}

bool FAlignViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    alignment = int32(readInt32(stream));
    return true;
}

bool FAlternateViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style));
}

bool FAlternateViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    return true;
}

bool FExpandViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) &&
           writeText(stream, expandTemplate.getText()) && writeText(stream, id.getText());
}

bool FExpandViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    if (!readText(stream, expandTemplate)) return false;
    if (!readText(stream, id)) return false;
    return true;
}

bool FRowColumnNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(0) && stream.writeInt32(int32(layoutStyle)) &&
           writePoint(&stream, margin) && writePoint(&stream, spacing) && stream.writeInt32(int32(cellSize));
}

bool FRowColumnNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    readInt32(stream);
    layoutStyle = int32(readInt32(stream));
    readPoint(&stream, margin);
    readPoint(&stream, spacing);
    cellSize = int32(readInt32(stream));
    return true;
}

bool FMultiPaneNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && stream.writeInt32(int32(tabWidth));
}

bool FMultiPaneNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    tabWidth = int32(readInt32(stream));
    return true;
}

bool FFrameDecorNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(kind) &&
           writeOptionalColor(stream, backgroundBrush ? &backgroundBrush->getColor() : nullptr);
}

bool FFrameDecorNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    kind = readInt32(stream);
    if (UColor* color = readOptionalColor(stream)) {
        releaseObject(backgroundBrush);
        backgroundBrush = new UBrush(*color);
        color->release();
    }
    return true;
}
