#include "framework/ui/skin/FImageNodes.h"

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
