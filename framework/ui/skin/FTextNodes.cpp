#include "framework/ui/skin/FTextNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/skin/FSkinKeywords.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

int32 saturate(int64 value) {
    return int32(std::clamp<int64>(value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

// The text editor's and the path selector's style and background colour.
void readEditorAttributes(const CmArray& attributes, uint32& style, UColor*& color) {
    style =
        uint32(FTagNode::parseKeywords(FTagNode::getAttribute(attributes, "style"), FSkinKeywords::textEditorStyle));
    UColor read;
    if (!FTagNode::getColorAttribute(attributes, "bgcolor", read)) return;
    releaseObject(color);
    color = new UColor(read);
}

void writeEditorAttributes(CmArray& attributes, uint32 style, const UColor* color) {
    FTagNode::setAttribute(attributes, "style",
                           FTagNode::makeKeywords(int32(style), FSkinKeywords::textEditorStyle).str());
    if (color)
        FTagNode::setColorAttribute(attributes, "bgcolor", *color);
    else
        FTagNode::setAttribute(attributes, "bgcolor", "");
}

} // namespace

// --- text displays ---

FTextDisplayNode::~FTextDisplayNode() {
    releaseObject(backgroundBrush);
}

void FTextDisplayNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::textStyle));
    justification = parseJustification(getAttribute(attributes, "just"), getDefaultJustification());
    releaseObject(backgroundBrush);
    backgroundBrush = nullptr;
    UColor color;
    if (getColorAttribute(attributes, "bgcolor", color)) backgroundBrush = new UBrush(color);
    getIntAttribute(attributes, "displaywidth", &displayWidth);
    units.assign(getAttribute(attributes, "units"));
}

void FTextDisplayNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::textStyle).str());
    setAttribute(attributes, "just", makeJustification(justification, getDefaultJustification()).str());
    if (backgroundBrush)
        setColorAttribute(attributes, "bgcolor", backgroundBrush->getColor());
    else
        setAttribute(attributes, "bgcolor", "");
    setIntAttribute(attributes, "displaywidth", displayWidth);
    setAttribute(attributes, "units", units.str());
}

void FEditNode::readAttributes(const CmArray& attributes) {
    FTextDisplayNode::readAttributes(attributes);
    style |= uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::editStyle));
}

void FEditNode::writeAttributes(CmArray& attributes) const {
    FTextDisplayNode::writeAttributes(attributes);
    appendAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::editStyle).str(), '|');
}

void FValueBoxNode::readAttributes(const CmArray& attributes) {
    FTextDisplayNode::readAttributes(attributes);
    style |= uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::valueBoxStyle));
}

void FValueBoxNode::writeAttributes(CmArray& attributes) const {
    FTextDisplayNode::writeAttributes(attributes);
    appendAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::valueBoxStyle).str(), '|');
}

void FBitmapTextDisplayNode::readAttributes(const CmArray& attributes) {
    FTextDisplayNode::readAttributes(attributes);
    bitmapFontName.assign(getAttribute(attributes, "bitmapfont"));
}

void FBitmapTextDisplayNode::writeAttributes(CmArray& attributes) const {
    FTextDisplayNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmapfont", bitmapFontName.str());
}

// --- option menu ---

void FOptionMenuNode::readAttributes(const CmArray& attributes) {
    FTextDisplayNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    if (text) style |= uint32(parseKeywords(text, FSkinKeywords::optionMenuStyle));
    if (!text || !std::strstr(text, "popdown")) style |= kPopDown;
    int32 values[4] = {};
    URect four;
    if (getRectAttribute(attributes, "popup-size", four)) {
        values[0] = four.left;
        values[1] = four.top;
        values[2] = four.right;
        values[3] = four.bottom;
    }
    popupRect =
        URect(values[0], values[1], saturate(int64(values[0]) + values[2]), saturate(int64(values[1]) + values[3]));
}

void FOptionMenuNode::writeAttributes(CmArray& attributes) const {
    FTextDisplayNode::writeAttributes(attributes);
    appendAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::optionMenuStyle).str(), '|');
    if (!(style & kPopDown)) appendAttribute(attributes, "style", "nopopdown", '|');
    setRectAttribute(attributes, "popup-size", UPoint(popupRect.left, popupRect.top),
                     saturate(int64(popupRect.right) - popupRect.left),
                     saturate(int64(popupRect.bottom) - popupRect.top));
}

// --- label, text view ---

void FLabelNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    justification = parseJustification(getAttribute(attributes, "just"), 1);
    style = uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::labelStyle));
}

void FLabelNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "just", makeJustification(justification, 1).str());
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::labelStyle).str());
}

void FTextViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    justification = parseJustification(getAttribute(attributes, "just"), 1);
}

void FTextViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "just", makeJustification(justification, 1).str());
}

// --- text editor, path selector ---

FTextEditorNode::~FTextEditorNode() {
    releaseObject(backgroundColor);
}

void FTextEditorNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    readEditorAttributes(attributes, style, backgroundColor);
}

void FTextEditorNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    writeEditorAttributes(attributes, style, backgroundColor);
}

FPathSelectorNode::~FPathSelectorNode() {
    releaseObject(backgroundColor);
}

void FPathSelectorNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    readEditorAttributes(attributes, style, backgroundColor);
}

void FPathSelectorNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    writeEditorAttributes(attributes, style, backgroundColor);
}

bool FBitmapTextDisplayNode::writeStream(FStream& stream) const {
    return FTextDisplayNode::writeStream(stream) && writeText(stream, bitmapFontName.getText());
}

bool FBitmapTextDisplayNode::readStream(FStream& stream) {
    if (!FTextDisplayNode::readStream(stream)) return false;
    if (!readText(stream, bitmapFontName)) return false;
    return true;
}

bool FLabelNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && stream.writeInt32(int32(justification));
}

bool FLabelNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    justification = int32(readInt32(stream));
    return true;
}

bool FTextViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(justification));
}

bool FTextViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    justification = int32(readInt32(stream));
    return true;
}

bool FTextDisplayNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && stream.writeInt32(justification) &&
           writeOptionalColor(stream, backgroundBrush ? &backgroundBrush->getColor() : nullptr) &&
           stream.writeInt32(displayWidth) && writeText(stream, units.getText());
}

bool FTextDisplayNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    justification = readInt32(stream);
    if (UColor* color = readOptionalColor(stream)) {
        releaseObject(backgroundBrush);
        backgroundBrush = new UBrush(*color);
        color->release();
    }
    displayWidth = readInt32(stream);
    return readText(stream, units);
}

bool FTextEditorNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) &&
           writeOptionalColor(stream, backgroundColor);
}

bool FTextEditorNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    if (UColor* color = readOptionalColor(stream)) {
        releaseObject(backgroundColor);
        backgroundColor = color;
    }
    return true;
}

bool FPathSelectorNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) &&
           writeOptionalColor(stream, backgroundColor);
}

bool FPathSelectorNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    if (UColor* color = readOptionalColor(stream)) {
        releaseObject(backgroundColor);
        backgroundColor = color;
    }
    return true;
}
