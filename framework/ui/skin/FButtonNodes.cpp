#include "framework/ui/skin/FButtonNodes.h"

#include "framework/object/CmArray.h"
#include "framework/ui/skin/FSkinKeywords.h"

void FHelpButtonNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    locator.assign(getAttribute(attributes, "locator"));
}

void FHelpButtonNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "locator", locator.str());
}

void FSwitchNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    if (const char* text = getAttribute(attributes, "style"))
        style = parseChoice(text, FSkinKeywords::switchKind) | parseKeywords(text, FSkinKeywords::switchStyle);
    justification = parseJustification(getAttribute(attributes, "just"), 0);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    icon.assign(getAttribute(attributes, "icon"));
    blink.assign(getAttribute(attributes, "blink"));
    for (int32 i = 0; i < kEventCount; ++i)
        events[i].assign(getAttribute(attributes, kEventNames[i]));
    getPointAttribute(attributes, "offset", textOffset);
}

void FSwitchNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeChoice(style & kKindMask, FSkinKeywords::switchKind).str());
    appendAttribute(attributes, "style", makeKeywords(style & ~kKindMask, FSkinKeywords::switchStyle).str(), '|');
    setAttribute(attributes, "just", makeJustification(justification, 0).str());
    setAttribute(attributes, "bitmap", bitmap.str());
    setAttribute(attributes, "icon", icon.str());
    setAttribute(attributes, "blink", blink.str());
    for (int32 i = 0; i < kEventCount; ++i)
        setAttribute(attributes, kEventNames[i], events[i].str());
    setPointAttribute(attributes, "offset", textOffset);
}

void FCheckBoxNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    if (const char* text = getAttribute(attributes, "style"))
        style = parseChoice(text, FSkinKeywords::checkBoxKind) | parseKeywords(text, FSkinKeywords::checkBoxStyle);
    bitmap.assign(getAttribute(attributes, "bitmap"));
}

void FCheckBoxNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", (style & 0x1) ? "cross" : "");
    appendAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::checkBoxStyle).str(), '|');
    setAttribute(attributes, "bitmap", bitmap.str());
}

void FRadioGroupNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    alignment = parseChoice(getAttribute(attributes, "align"), FSkinKeywords::radioGroupAlign);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::radioGroupStyle);
    bitmaps.assign(getAttribute(attributes, "bitmaps"));
    getIntAttribute(attributes, "spacing", &spacing);
}

void FRadioGroupNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "align", makeChoice(alignment, FSkinKeywords::radioGroupAlign).str());
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::radioGroupStyle).str());
    setAttribute(attributes, "bitmaps", bitmaps.str());
    setIntAttribute(attributes, "spacing", spacing);
}
