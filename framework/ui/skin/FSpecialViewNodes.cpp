/*
 * Moves the fields of several view nodes between XML attributes, the node's members and the binary
 * record of a compiled skin. Each method lets FViewNode handle the shared part first and then adds
 * the fields of its own class. Reading and writing a stream must keep the same field order,
 * because these fields are stored as bare values without names. Style words pass through the
 * keyword tables of FSkinKeywords and are held as bits in memory and in the stream.
 */
#include "framework/ui/skin/FSpecialViewNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/UIWizard.h"

void FLinkViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "href");
    // A missing href must skip the translator and reach assign as null, so text is tested before
    // the call.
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

// The style text is read twice: parseChoice yields one side, and parseKeywords ORs in the options
// found. Text without a known word gives 0, which isValid rejects.
void FExtensibleViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    style = parseChoice(text, FSkinKeywords::extensibleSide) | parseKeywords(text, FSkinKeywords::extensibleOptions);
    base.assign(getAttribute(attributes, "base"));
    extension.assign(getAttribute(attributes, "extension"));
}

void FExtensibleViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    // Takes style apart again: the first side whose bits are all set is written as a choice and
    // masked out, and the rest goes through the option table. With a side of value 1 and an option
    // of value 4, style 5 would split into side 1 and rest 4.
    int32 side = 0;
    for (const FSkinKeyword* entry = FSkinKeywords::extensibleSide; entry->word; ++entry)
        if ((style & entry->value) == entry->value) {
            side = entry->value;
            break;
        }
    setAttribute(attributes, "style", makeChoice(side, FSkinKeywords::extensibleSide).str());
    // The side has to be set before this append, as setAttribute replaces a style value while
    // appendAttribute adds to it.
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
    // Adds to a style value already in the list instead of replacing it.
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

bool FGraphicsViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && writeText(stream, script.getText());
}

bool FGraphicsViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    if (!readText(stream, script)) return false;
    return true;
}

bool FLinkViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && writeText(stream, href.getText());
}

bool FLinkViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    if (!readText(stream, href)) return false;
    return true;
}

// The stream order is step, distance, rate, mode value, unlike the order in readAttributes;
// readStream has to follow it.
bool FScrollDisplayNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(step)) && stream.writeInt32(int32(distance)) &&
           stream.writeInt32(int32(rate)) && writeText(stream, modeValue.getText());
}

bool FScrollDisplayNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    step = int32(readInt32(stream));
    distance = int32(readInt32(stream));
    rate = int32(readInt32(stream));
    if (!readText(stream, modeValue)) return false;
    return true;
}

bool FExtensibleViewNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, base.getText()) &&
           writeText(stream, extension.getText());
}

bool FExtensibleViewNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    // base precedes extension in the record; swapped reads would still succeed and exchange the
    // two templates.
    if (!readText(stream, base)) return false;
    if (!readText(stream, extension)) return false;
    return true;
}

bool FHoverPadNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style));
}

bool FHoverPadNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    return true;
}
