#include "framework/ui/skin/FSpecialViewNodes.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/UIWizard.h"

void FLinkViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "href");
    if (text && (UIWizard::skinOptions & UIWizard::kTranslateTexts)) text = UTranslator::translate(text);
    href.assign(text);
}

void FLinkViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "href", href.str());
}

void FScrollDisplayNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    bitmapFont.assign(getAttribute(attributes, "bitmapfont"));
    step = getIntAttribute(attributes, "step", 1);
    distance = getIntAttribute(attributes, "distance", 0);
    modeValue.assign(getAttribute(attributes, "modeval"));
    rate = getIntAttribute(attributes, "rate", 0);
}

void FScrollDisplayNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmapfont", bitmapFont.str());
    setIntAttribute(attributes, "step", step);
    setIntAttribute(attributes, "distance", distance);
    setAttribute(attributes, "modeval", modeValue.str());
    setIntAttribute(attributes, "rate", rate);
}

void FExtensibleViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    style = parseChoice(text, FSkinKeywords::extensibleSide) | parseKeywords(text, FSkinKeywords::extensibleOptions);
    base.assign(getAttribute(attributes, "base"));
    extension.assign(getAttribute(attributes, "extension"));
}

void FExtensibleViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    int32 side = 0;
    for (const FSkinKeyword* entry = FSkinKeywords::extensibleSide; entry->word; ++entry)
        if ((style & entry->value) == entry->value) {
            side = entry->value;
            break;
        }
    setAttribute(attributes, "style", makeChoice(side, FSkinKeywords::extensibleSide).str());
    appendAttribute(attributes, "style", makeKeywords(style & ~side, FSkinKeywords::extensibleOptions).str(), '|');
    setAttribute(attributes, "base", base.str());
    setAttribute(attributes, "extension", extension.str());
}

void FHoverPadNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::hoverPadStyle);
}

void FHoverPadNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    appendAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::hoverPadStyle).str(), '|');
}

void FGraphicsViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    script.assign(getAttribute(attributes, "script"));
}

void FGraphicsViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "script", script.str());
}
