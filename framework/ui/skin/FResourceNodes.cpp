#include "framework/ui/skin/FResourceNodes.h"

#include "framework/object/CmArray.h"

void FFilmStripNode::readAttributes(const CmArray& attributes) {
    FBitmapNode::readAttributes(attributes);
    if (getAttribute(attributes, "framecount")) frameCount = getIntAttribute(attributes, "framecount", 0);
}

void FFilmStripNode::writeAttributes(CmArray& attributes) const {
    FBitmapNode::writeAttributes(attributes);
    setIntAttribute(attributes, "framecount", frameCount);
}

void FSectionNode::readAttributes(const CmArray& attributes) {
    FBitmapNode::readAttributes(attributes);
    if (getRectAttribute(attributes, "rect", rect)) return;
    UPoint origin;
    int32 width = 0, height = 0;
    if (getRectAttribute(attributes, "size", origin, width, height))
        rect = URect(origin.x, origin.y, int32(int64(origin.x) + width), int32(int64(origin.y) + height));
}

void FSectionNode::writeAttributes(CmArray& attributes) const {
    FBitmapNode::writeAttributes(attributes);
    setRectAttribute(attributes, "rect", rect);
}

void FAreaNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
}

void FAreaNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
}
