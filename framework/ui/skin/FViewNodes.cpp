/*
 * Carries the element-specific attributes of several view nodes between the skin's attribute list
 * and the node's fields. The read and write methods of a class mirror one another, and both run
 * FViewNode's part first. Names of bitmaps and scripts are kept as text; nothing is looked up
 * while attributes are read. The extensible view also packs a side and a set of option words into
 * one style value.
 */
#include "framework/ui/skin/FViewNodes.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/UIWizard.h"

void FImageNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
}

void FImageNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
}

void FBitmapScaleNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    background.assign(getAttribute(attributes, "background"));
}

void FBitmapScaleNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
    setAttribute(attributes, "background", background.str());
}

void FBitmapDisplayNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
}

void FBitmapDisplayNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
}

void FGraphicsViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    script.assign(getAttribute(attributes, "script"));
}

void FGraphicsViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "script", script.str());
}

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

void FExtensibleViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    // One attribute text gives both the side, a single word out of a choice, and options that may
    // be combined. They share one integer, so the two keyword tables must not use the same bits.
    style = parseChoice(text, FSkinKeywords::extensibleSide) | parseKeywords(text, FSkinKeywords::extensibleOptions);
    base.assign(getAttribute(attributes, "base"));
    extension.assign(getAttribute(attributes, "extension"));
}

void FExtensibleViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    int32 side = 0;
    // The first entry whose bits are all set in style wins, so the table's order matters when one
    // value contains another.
    for (const FSkinKeyword* entry = FSkinKeywords::extensibleSide; entry->word; ++entry)
        if ((style & entry->value) == entry->value) {
            side = entry->value;
            break;
        }
    setAttribute(attributes, "style", makeChoice(side, FSkinKeywords::extensibleSide).str());
    // The side's bits are taken out so that they are not written as options too. With a side of 2
    // and an option of 8, style is 10, and 10 & ~2 leaves 8 for the options.
    appendAttribute(attributes, "style", makeKeywords(style & ~side, FSkinKeywords::extensibleOptions).str(), '|');
    setAttribute(attributes, "base", base.str());
    setAttribute(attributes, "extension", extension.str());
}
