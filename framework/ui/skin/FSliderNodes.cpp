/*
 * Loads and stores the settings of scroll bar, slider, knob, up-down and progress nodes, as named
 * attributes with style words and, for the stream methods here, as binary fields. Each method runs
 * its FViewNode counterpart first, so the shared view data lead. Attributes are found by name, but
 * the stream has only positions: a readStream has to take the fields in the order its writeStream
 * put them, and a change to one needs the same change in the other.
 */
#include "framework/ui/skin/FSliderNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/skin/FSkinKeywords.h"

void FScrollBarNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseChoice(getAttribute(attributes, "style"), FSkinKeywords::scrollBarStyle);
    bitmaps.assign(getAttribute(attributes, "bitmaps"));
}

void FScrollBarNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeChoice(style, FSkinKeywords::scrollBarStyle).str());
    setAttribute(attributes, "bitmaps", bitmaps.str());
}

void FSliderNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    // One text is searched in both tables and the bits are merged: "vertical" with "jump" gives
    // 0x1 | 0x80 = 0x81. The assignment replaces the initial 0x8 instead of adding to it.
    style = parseKeywords(text, FSkinKeywords::sliderStyle) | parseKeywords(text, FSkinKeywords::sliderOptions);
    handle.assign(getAttribute(attributes, "handle"));
    background.assign(getAttribute(attributes, "background"));
    bitmap.assign(getAttribute(attributes, "bitmap"));
    getPointAttribute(attributes, "offset", offset);
    getColorAttribute(attributes, "stripcolor", stripColor);
}

void FSliderNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::sliderStyle).str());
    // Has to follow the setAttribute above, because it extends that same "style" value; the bar
    // keeps the words of the two tables apart.
    appendAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::sliderOptions).str(), '|');
    setAttribute(attributes, "handle", handle.str());
    setAttribute(attributes, "background", background.str());
    setPointAttribute(attributes, "offset", offset);
    setColorAttribute(attributes, "stripcolor", stripColor);
    setAttribute(attributes, "bitmap", bitmap.str());
}

void FKnobNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    // The mode is shared by the knobs of the whole program, not kept in the node: the last node
    // read with this attribute decides, and a node without it leaves the mode alone. Relaxed order
    // is enough for a lone number that publishes no other data.
    if (const char* mode = getAttribute(attributes, "knobmode"))
        UKnob::knobMode.store(int16(parseChoice(mode, FSkinKeywords::knobMode)), std::memory_order_relaxed);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    // The film strip has to be read before this test. When it is given, handle, background and
    // offset aren't read from the attributes and keep the values they had.
    if (bitmap.isEmpty()) {
        handle.assign(getAttribute(attributes, "handle"));
        background.assign(getAttribute(attributes, "background"));
        getPointAttribute(attributes, "offset", offset);
    }
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::knobStyle);
}

void FKnobNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
    setAttribute(attributes, "handle", handle.str());
    setAttribute(attributes, "background", background.str());
    setPointAttribute(attributes, "offset", offset);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::knobStyle).str());
}

void FUpDownBoxNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::upDownStyle);
}

void FUpDownBoxNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::upDownStyle).str());
}

void FProgressBarNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::progressStyle);
}

void FProgressBarNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::progressStyle).str());
}

bool FScrollBarNode::writeStream(FStream& stream) const {
    // The && chain stops at the first write that fails, so nothing after it is written and the
    // caller gets false.
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, bitmaps.getText());
}

bool FScrollBarNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    if (!readText(stream, bitmaps)) return false;
    return true;
}

bool FSliderNode::writeStream(FStream& stream) const {
    // Stream order after the view data: style, handle, background, offset x, offset y, strip
    // colour.
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, handle.getText()) &&
           writeText(stream, background.getText()) && stream.writeInt32(int32(offset.x)) &&
           stream.writeInt32(int32(offset.y)) && writeColor(&stream, stripColor);
}

bool FSliderNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    if (!readText(stream, handle)) return false;
    if (!readText(stream, background)) return false;
    // x before y, as written; swapped reads would still succeed and exchange the two unnoticed.
    offset.x = int32(readInt32(stream));
    offset.y = int32(readInt32(stream));
    readColor(&stream, stripColor);
    return true;
}

bool FKnobNode::writeStream(FStream& stream) const {
    // Unlike the slider's record, this has the film strip between background and offset and no
    // colour at the end, so the two layouts can't be exchanged.
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, handle.getText()) &&
           writeText(stream, background.getText()) && writeText(stream, bitmap.getText()) &&
           stream.writeInt32(int32(offset.x)) && stream.writeInt32(int32(offset.y));
}

bool FKnobNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    if (!readText(stream, handle)) return false;
    if (!readText(stream, background)) return false;
    // Read even when handle and background are set, since the stream holds all three texts;
    // skipping it would shift the offset reads onto the text.
    if (!readText(stream, bitmap)) return false;
    offset.x = int32(readInt32(stream));
    offset.y = int32(readInt32(stream));
    return true;
}

bool FUpDownBoxNode::writeStream(FStream& stream) const {
    // The style is the only field after the view data.
    return FViewNode::writeStream(stream) && stream.writeInt32(int32(style));
}

bool FUpDownBoxNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    return true;
}
