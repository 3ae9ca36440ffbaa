#include "framework/ui/skin/FImageNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/skin/FSkinKeywords.h"

void FImageNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::imageStyle);
}

void FImageNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::imageStyle).str());
}

void FBitmapScaleNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    maximum.assign(getAttribute(attributes, "maximum"));
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::bitmapScaleStyle);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    getIntAttribute(attributes, "segmentsize", &segmentSize);
    background.assign(getAttribute(attributes, "background"));
    getPointAttribute(attributes, "offset", offset);
}

void FBitmapScaleNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "maximum", maximum.str());
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::bitmapScaleStyle).str());
    setAttribute(attributes, "bitmap", bitmap.str());
    setIntAttribute(attributes, "segmentsize", segmentSize);
    setAttribute(attributes, "background", background.str());
    setPointAttribute(attributes, "offset", offset);
}

void FBitmapDisplayNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
}

void FBitmapDisplayNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
}

bool FImageNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, bitmap.getText());
}

bool FImageNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    if (!readText(stream, bitmap)) return false;
    return true;
}

bool FBitmapScaleNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && stream.writeInt32(int32(segmentSize)) &&
           writeText(stream, maximum.getText()) && writeText(stream, bitmap.getText()) &&
           writeText(stream, background.getText()) && writePoint(&stream, offset);
}

bool FBitmapScaleNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    segmentSize = int32(readInt32(stream));
    if (!readText(stream, maximum)) return false;
    if (!readText(stream, bitmap)) return false;
    if (!readText(stream, background)) return false;
    readPoint(&stream, offset);
    return true;
}

bool FBitmapDisplayNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && writeText(stream, bitmap.getText());
}

bool FBitmapDisplayNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    if (!readText(stream, bitmap)) return false;
    return true;
}
