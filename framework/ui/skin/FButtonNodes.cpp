/*
 * Moves the settings of button-like skin nodes between their fields and two outside forms, named
 * text attributes and a binary stream. The methods let FViewNode handle the common part first and
 * then add their own fields. Attributes are found by name, so their order is free, whereas the
 * stream holds bare values: a read method must take them in exactly the order and width the
 * matching write method used. Stream methods return false at a failed base or text step, and a
 * node may then be partly filled.
 */
#include "framework/ui/skin/FButtonNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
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
    // One text gives both halves of the style: parseChoice() finds the kind for the low byte,
    // parseKeywords() the option bits above it, and the two are joined with OR.
    if (const char* text = getAttribute(attributes, "style"))
        style = parseChoice(text, FSkinKeywords::switchKind) | parseKeywords(text, FSkinKeywords::switchStyle);
    justification = parseJustification(getAttribute(attributes, "just"), 0);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    icon.assign(getAttribute(attributes, "icon"));
    blink.assign(getAttribute(attributes, "blink"));
    // The index links name and action, so kEventNames and the event enum must keep the same order.
    for (int32 i = 0; i < kEventCount; ++i)
        events[i].assign(getAttribute(attributes, kEventNames[i]));
    getPointAttribute(attributes, "offset", textOffset);
}

void FSwitchNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    // The kind has to be set first, as the options are appended to it with '|'. A style of 0x108
    // splits into kind 8 and option bits 0x100.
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
    // The guard matters because the assignment replaces the whole style; without it a skin entry
    // that leaves the attribute out would reset the bits.
    if (const char* text = getAttribute(attributes, "style"))
        style = parseChoice(text, FSkinKeywords::checkBoxKind) | parseKeywords(text, FSkinKeywords::checkBoxStyle);
    bitmap.assign(getAttribute(attributes, "bitmap"));
}

void FCheckBoxNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    // The kind is a single bit here, so it is written as a word or as an empty text, which the
    // options are then appended to.
    setAttribute(attributes, "style", (style & 0x1) ? "cross" : "");
    appendAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::checkBoxStyle).str(), '|');
    setAttribute(attributes, "bitmap", bitmap.str());
}

void FRadioGroupNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    // There is no guard as in the check box: alignment and style take whatever the parsers return,
    // even when the attribute is absent.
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

// The && chain stops at the first failure, so the locator is not written after a failed common
// part.
bool FHelpButtonNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && writeText(stream, locator.getText());
}

bool FHelpButtonNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    if (!readText(stream, locator)) return false;
    return true;
}

bool FCheckBoxNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, bitmap.getText());
}

bool FCheckBoxNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    if (!readText(stream, bitmap)) return false;
    return true;
}

// The order is alignment, spacing, style, bitmaps, which differs from the order of the attributes.
// Changing it here alone would make readStream() put numbers into the wrong fields.
bool FRadioGroupNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(alignment)) && stream.writeInt32(int32(spacing)) &&
           stream.writeInt32(int32(style)) && writeText(stream, bitmaps.getText());
}

bool FRadioGroupNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    alignment = int32(readInt32(stream));
    spacing = int32(readInt32(stream));
    style = int32(readInt32(stream));
    if (!readText(stream, bitmaps)) return false;
    return true;
}

bool FSwitchNode::writeStream(FStream& stream) const {
    if (!FViewNode::writeStream(stream) || !stream.writeInt32(style) || !stream.writeInt32(justification) ||
        !writeText(stream, bitmap.getText()) || !writeText(stream, icon.getText()) ||
        !writeText(stream, blink.getText()))
        return false;
    // The events are stored all or none. With six empty texts only a 0 follows; if just one is
    // set, a 1 and all six are written, empty ones included, because an event is known only by its
    // position.
    bool hasEvents = false;
    for (const FString& event : events)
        hasEvents = hasEvents || !event.isEmpty();
    if (!stream.writeInt32(hasEvents ? 1 : 0)) return false;
    if (hasEvents)
        for (const FString& event : events)
            if (!writeText(stream, event.getText())) return false;
    return true;
}

bool FSwitchNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = readInt32(stream);
    justification = readInt32(stream);
    if (!readText(stream, bitmap) || !readText(stream, icon) || !readText(stream, blink)) return false;
    // Only a 1 announces event texts. Otherwise reading ends with success and the events keep what
    // they held before.
    if (readInt32(stream) != 1) return true;
    for (FString& event : events)
        if (!readText(stream, event)) return false;
    return true;
}
