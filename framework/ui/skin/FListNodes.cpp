/*
 * Converts list boxes, column lists and columns between attribute text and their fields, and
 * carries the list box's style word through the compiled stream. Each override runs its base class
 * first, so the base's attributes and stream fields come before its own. Style words are packed
 * bits: a node whose bits come from two keyword tables parses the same text with both and writes
 * it back in two steps, set then append.
 */
#include "framework/ui/skin/FListNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/UIWizard.h"

void FListBoxNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    if (const char* text = getAttribute(attributes, "style"))
        style |=
            uint32(parseKeywords(text, FSkinKeywords::listStyle) | parseKeywords(text, FSkinKeywords::listOptions));
}

void FListBoxNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::listStyle).str());
    appendAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::listOptions).str(), '|');
}

void FColumnListNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    // Replaces the style outright, unlike the list box, so bits from an earlier read do not
    // remain.
    style = uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::columnsStyle));
}

void FColumnListNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::columnsStyle).str());
}

void FColumnNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "title");
    title.assign(text && (UIWizard::skinOptions & UIWizard::kTranslateTexts) ? UTranslator::translate(text) : text);
    justification = parseJustification(getAttribute(attributes, "just"), 1);
    getIntAttribute(attributes, "width", &width);
    getIntAttribute(attributes, "minwidth", &minWidth);
    // Without a "style" the held word stays, and the type test below then works on that.
    if (const char* styleText = getAttribute(attributes, "style"))
        style = uint32(parseChoice(styleText, FSkinKeywords::columnKind) |
                       parseKeywords(styleText, FSkinKeywords::columnOptions));
    // Has to follow the style, which decides whether "bitmap" replaces the data.
    if (style & kBitmapType) data.assign(getAttribute(attributes, "bitmap"));
}

void FColumnNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "title", title.str());
    setAttribute(attributes, "just", makeJustification(justification, 1).str());
    setIntAttribute(attributes, "width", width);
    setIntAttribute(attributes, "minwidth", minWidth);
    // A style of 0x20010 splits into type 0x10, written first, and option bits 0x20000, appended
    // after "|".
    setAttribute(attributes, "style", makeChoice(int32(style & kTypeMask), FSkinKeywords::columnKind).str());
    appendAttribute(attributes, "style", makeKeywords(int32(style & ~kTypeMask), FSkinKeywords::columnOptions).str(),
                    '|');
    if (style & kBitmapType) setAttribute(attributes, "bitmap", data.str());
}

bool FListBoxNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style));
}

bool FListBoxNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    // Taken after the base's fields, the place writeStream gives it.
    style = uint32(readInt32(stream));
    return true;
}
