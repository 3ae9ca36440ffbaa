/*
 * Moves the resource nodes between attribute text, their fields and the compiled stream, and
 * manages the objects they hold. Each read or write override calls its base class first, so a
 * derived kind only adds its own fields after the base's. The stream fields carry no names: a
 * readStream has to take them in the order and width its writeStream used. Setters take over a
 * reference and the destructors give it back. A bitmap's pixels travel in the stream only when the
 * node holds them in memory at that moment.
 */
#include "framework/ui/skin/FResourceNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/object/CmArray.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/windows/UBitmapFont.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// A 16-bit field from a 32-bit reading.
int16 clamp16(int32 value) {
    // Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
    return int16(std::clamp(value, int32(std::numeric_limits<int16>::min()), int32(std::numeric_limits<int16>::max())));
}

} // namespace

// --- bitmap kinds ---

FBitmapNode::FBitmapNode(const char* nodeName, const char* file) {
    setName(nodeName);
    path.assign(file);
    // Paths are held with forward slashes, so "a\b.bmp" is kept as "a/b.bmp".
    path.replaceChar('\\', '/');
}

FBitmapNode::~FBitmapNode() {
    releaseObjects();
}

// Both pointers are nulled because the read methods call this on a living node and may then leave
// either one unset.
void FBitmapNode::releaseObjects() {
    releaseObject(bitmap);
    bitmap = nullptr;
    delete mask;
    mask = nullptr;
}

void FBitmapNode::setBitmap(UBitmap* value) {
    // The new pointer is in place before the old reference goes, and setting the bitmap already
    // held releases nothing.
    UBitmap* old = bitmap;
    bitmap = value;
    if (old != value) releaseObject(old);
}

UBitmap* FBitmapNode::detachBitmap() {
    UBitmap* taken = bitmap;
    bitmap = nullptr;
    return taken;
}

void FBitmapNode::setMask(const UColor* color) {
    delete mask;
    mask = color ? new UColor(*color) : nullptr;
}

void FBitmapNode::readAttributes(const CmArray& attributes) {
    FResNode::readAttributes(attributes);
    // Comes before the new values are read, so an element without "mask" ends with no mask colour
    // rather than the previous one.
    releaseObjects();
    UColor color;
    if (getColorAttribute(attributes, "mask", color)) mask = new UColor(color);
    alpha = clamp16(getIntAttribute(attributes, "alpha", -1));
}

void FBitmapNode::writeAttributes(CmArray& attributes) const {
    FResNode::writeAttributes(attributes);
    FString text;
    // An unset mask is written as empty text.
    if (mask) mask->toString(text);
    setAttribute(attributes, "mask", text.str());
    text.assign("");
    // An alpha of 128 gives "#80", and -1, the unset value, leaves the text empty. The step
    // through uint16 keeps a negative value to four digits: -2 gives "#FFFE", not eight digits.
    if (alpha != -1) text.format("#%02X", uint32(uint16(alpha)));
    setAttribute(attributes, "alpha", text.str());
}

void FFilmStripNode::readAttributes(const CmArray& attributes) {
    FBitmapNode::readAttributes(attributes);
    // A missing count becomes 0, which isValid then refuses.
    frameCount = getIntAttribute(attributes, "framecount", 0);
    defaultFrame = getIntAttribute(attributes, "defaultframe", 0);
    frameAlign = parseChoice(getAttribute(attributes, "framealign"), FSkinKeywords::frameAlign);
    interval = getIntAttribute(attributes, "interval", kDefaultInterval);
    // Zero and negative intervals fall back to the default, so after this method the interval is
    // at least 1.
    if (interval <= 0) interval = kDefaultInterval;
}

void FFilmStripNode::writeAttributes(CmArray& attributes) const {
    FBitmapNode::writeAttributes(attributes);
    setIntAttribute(attributes, "framecount", frameCount);
    setIntAttribute(attributes, "defaultframe", defaultFrame);
    setAttribute(attributes, "framealign", makeChoice(frameAlign, FSkinKeywords::frameAlign).str());
    setIntAttribute(attributes, "interval", interval);
}

void FDynamicBitmapNode::readAttributes(const CmArray& attributes) {
    FBitmapNode::readAttributes(attributes);
    if (const char* text = getAttribute(attributes, "style"))
        style = parseKeywords(text, FSkinKeywords::dynamicBitmapStyle);
    UPoint origin;
    int32 width = 0, height = 0;
    // The attribute gives a corner and a size, the field holds edges: "center" values 10, 10, 20,
    // 30 become left 10, top 10, right 30, bottom 40. The sums are made in 64 bits and limited, so
    // x 2147483600 with width 100 ends at 2147483647 instead of overflowing.
    if (getRectAttribute(attributes, "center", origin, width, height))
        center =
            URect(origin.x, origin.y, int32(std::clamp(int64(origin.x) + width, int64(INT32_MIN), int64(INT32_MAX))),
                  int32(std::clamp(int64(origin.y) + height, int64(INT32_MIN), int64(INT32_MAX))));
}

void FDynamicBitmapNode::writeAttributes(CmArray& attributes) const {
    FBitmapNode::writeAttributes(attributes);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::dynamicBitmapStyle).str());
    // The reverse of the reading: edges 10 and 30 give back a width of 20. The subtraction is done
    // in 64 bits because two far-apart edges can differ by more than an int32 holds.
    setRectAttribute(attributes, "center", UPoint(center.left, center.top), int32(int64(center.right) - center.left),
                     int32(int64(center.bottom) - center.top));
}

void FThemeBitmapNode::readAttributes(const CmArray& attributes) {
    FBitmapNode::readAttributes(attributes);
    group.assign(getAttribute(attributes, "group"));
}

void FThemeBitmapNode::writeAttributes(CmArray& attributes) const {
    FBitmapNode::writeAttributes(attributes);
    setAttribute(attributes, "group", group.str());
}

void FSectionNode::readAttributes(const CmArray& attributes) {
    FBitmapNode::readAttributes(attributes);
    // A readable "rect" wins and "size" is then not looked at.
    if (getRectAttribute(attributes, "rect", rect)) return;
    UPoint origin;
    int32 width = 0, height = 0;
    if (getRectAttribute(attributes, "size", origin, width, height))
        rect = URect(origin.x, origin.y, int32(std::clamp(int64(origin.x) + width, int64(INT32_MIN), int64(INT32_MAX))),
                     int32(std::clamp(int64(origin.y) + height, int64(INT32_MIN), int64(INT32_MAX))));
}

void FSectionNode::writeAttributes(CmArray& attributes) const {
    FBitmapNode::writeAttributes(attributes);
    // Written as edges whichever form was read: a "size" of 5, 5, 10, 10 comes out as the
    // rectangle 5, 5, 15, 15.
    setRectAttribute(attributes, "rect", rect);
}

FCollectionNode::~FCollectionNode() {
    releaseObject(collection);
}

void FCollectionNode::setCollection(UBitmapCollection* value) {
    UBitmapCollection* old = collection;
    collection = value;
    if (old != value) releaseObject(old);
}

// --- animation ---

FAnimationNode::~FAnimationNode() {
    releaseObject(attributes);
}

void FAnimationNode::readAttributes(const CmArray& list) {
    FTagNode::readAttributes(list);
    releaseObject(attributes);
    // The node keeps its own copy, since writeAttributes and the name getters use it long after
    // the caller's list may be gone.
    attributes = copyAttributeList(list);
    // Held apart from the copy as parsed bits, which the stream carries as a field of its own.
    mode = parseKeywords(getAttribute(list, "mode"), FSkinKeywords::animationMode);
}

void FAnimationNode::writeAttributes(CmArray& list) const {
    FTagNode::writeAttributes(list);
    // The kept text of "mode" is what gets written; the mode field is not turned back into words,
    // so a change to the field alone does not show here.
    if (attributes) copyAttributes(list, *attributes);
    if (!getAttribute(list, "bitmap")) setAttribute(list, "bitmap", "");
    if (!getAttribute(list, "mode")) setAttribute(list, "mode", "");
}

bool FAnimationNode::getBitmapName(FTypes::String& out) const {
    out.assign(attributes ? getAttribute(*attributes, "bitmap") : nullptr);
    return !out.isEmpty();
}

bool FAnimationNode::getClassName(FTypes::String& out) const {
    // The default applies only when there is no list at all; a kept list without "class" does not
    // get it.
    out.assign(attributes ? getAttribute(*attributes, "class") : "filmstrip");
    return !out.isEmpty();
}

// --- bitmap font ---

FBitmapFontNode::~FBitmapFontNode() {
    releaseObject(font);
}

void FBitmapFontNode::setFont(UBitmapFont* value) {
    UBitmapFont* old = font;
    font = value;
    if (old != value) releaseObject(old);
}

void FBitmapFontNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    chars.assign(getAttribute(attributes, "chars"));
    charWidth.assign(getAttribute(attributes, "charwidth"));
    // Limited before narrowing, as the field has 16 bits; a missing "columns" means one column.
    columns = clamp16(getIntAttribute(attributes, "columns", 1));
    givenWidth = clamp16(getIntAttribute(attributes, "givenwidth", 0));
}

void FBitmapFontNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
    setAttribute(attributes, "chars", chars.str());
    setAttribute(attributes, "charwidth", charWidth.str());
    setIntAttribute(attributes, "columns", columns);
    setIntAttribute(attributes, "givenwidth", givenWidth);
}

// Walks the text once as a small state machine: key, "=", value, then back to key at a separator.
// With "A=12;B=0.5;C=7", A is set to 12 pixels and B to half the cell width, while C is dropped
// because no separator follows its 7.
void FBitmapFontNode::applyCharWidths(UBitmapFont* target) const {
    if (!target) return;
    // A width is a handful of digits; a longer number is no width.
    constexpr size_t kMaxNumber = 32;
    enum { kKey, kEquals, kValue } state = kKey;
    uint32 key = 0;
    char number[kMaxNumber];
    size_t length = 0;
    bool tooLong = false;
    const char* end = charWidth.str() + charWidth.length();
    // The header has no step: the states after the key advance with the read of each character
    // below.
    for (const char* p = charWidth.str(); p < end;) {
        if (state == kKey) {
            // The key as the font looks its characters up.
            key = UBitmapFont::nextCharacter(p);
            state = kEquals;
            continue;
        }
        const char c = *p++;
        // Everything before "=" is passed over, separators included, so "A =12;" works like
        // "A=12;" and "A;B=5;" gives the 5 to A.
        if (state == kEquals) {
            if (c == '=') state = kValue;
            continue;
        }
        // Other characters are skipped without ending the number: "1 2px;" collects 12, and "-5;"
        // collects 5, so a width cannot be negative.
        if ((c >= '0' && c <= '9') || c == '.') {
            // A 33rd character only sets the flag, which keeps the write inside the buffer and
            // makes the whole entry be refused below.
            if (length < kMaxNumber)
                number[length++] = c;
            else
                tooLong = true;
            continue;
        }
        if (c != ',' && c != ';') continue;
        double value = 0;
        // from_chars takes the end of the range, so the buffer needs no terminating zero, and it
        // reads "." as the decimal point in any locale. Parsing stops at a second point: "1.2.3"
        // gives 1.2.
        const auto [rest, error] = std::from_chars(number, number + length, value);
        if (!tooLong && length > 0 && error == std::errc() && rest > number) {
            // The point decides, not the value alone: "1.0" is the full cell width, "1" is one
            // pixel. "12.7" is above 1.0 and is cut to 12 pixels. The upper limit is applied
            // before the cast, since converting a double too large for int32 is undefined.
            if (std::memchr(number, '.', length) && value <= 1.0)
                target->setCharWidthFactor(key, float(value));
            else
                target->setCharWidth(key, int32(std::min(value, double(std::numeric_limits<int32>::max()))));
        }
        // Reset for refused entries too, so digits of one entry cannot run into the next.
        length = 0;
        tooLong = false;
        state = kKey;
    }
}

// --- shape and area ---

FShapeNode::~FShapeNode() {
    // Released through its own release method, hence the null test here and in setShape.
    if (shape) shape->release();
}

void FShapeNode::setShape(UComplexWindowShape* value) {
    UComplexWindowShape* old = shape;
    shape = value;
    if (old && old != value) old->release();
}

void FAreaNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    bitmap.assign(getAttribute(attributes, "bitmap"));
    getPointAttribute(attributes, "offset", offset);
    // Without "attach" the attachment held so far stays.
    if (const char* text = getAttribute(attributes, "attach")) attachment = parseAttachment(text);
}

void FAreaNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", bitmap.str());
    setPointAttribute(attributes, "offset", offset);
    setAttribute(attributes, "attach", makeAttachment(attachment).str());
}

// --- preset ---

void FPresetNode::readAttributes(const CmArray& attributes) {
    FResNode::readAttributes(attributes);
    flags = parseKeywords(getAttribute(attributes, "flags"), FSkinKeywords::presetFlags);
}

void FPresetNode::writeAttributes(CmArray& attributes) const {
    FResNode::writeAttributes(attributes);
    setAttribute(attributes, "flags", makeKeywords(flags, FSkinKeywords::presetFlags).str());
}

// The chain stops at the first failed write and returns false, leaving what was already written in
// the stream.
bool FFilmStripNode::writeStream(FStream& stream) const {
    return FBitmapNode::writeStream(stream) && stream.writeInt32(int32(frameCount)) &&
           stream.writeInt32(int32(defaultFrame)) && stream.writeInt32(int32(frameAlign)) &&
           stream.writeInt32(int32(interval));
}

bool FFilmStripNode::readStream(FStream& stream) {
    if (!FBitmapNode::readStream(stream)) return false;
    frameCount = int32(readInt32(stream));
    defaultFrame = int32(readInt32(stream));
    frameAlign = int32(readInt32(stream));
    interval = int32(readInt32(stream));
    return true;
}

bool FDynamicBitmapNode::writeStream(FStream& stream) const {
    return FBitmapNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeRect(&stream, center);
}

bool FDynamicBitmapNode::readStream(FStream& stream) {
    if (!FBitmapNode::readStream(stream)) return false;
    style = int32(readInt32(stream));
    readRect(&stream, center);
    return true;
}

bool FThemeBitmapNode::writeStream(FStream& stream) const {
    return FBitmapNode::writeStream(stream) && writeText(stream, group.getText());
}

bool FThemeBitmapNode::readStream(FStream& stream) {
    if (!FBitmapNode::readStream(stream)) return false;
    if (!readText(stream, group)) return false;
    return true;
}

bool FSectionNode::writeStream(FStream& stream) const {
    return FBitmapNode::writeStream(stream) && writeRect(&stream, rect);
}

bool FSectionNode::readStream(FStream& stream) {
    if (!FBitmapNode::readStream(stream)) return false;
    readRect(&stream, rect);
    return true;
}

// The character widths come last, after the two 16-bit numbers, which is not the order the fields
// are declared in.
bool FBitmapFontNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && writeText(stream, bitmap.getText()) && writeText(stream, chars.getText()) &&
           stream.writeInt16(int16(columns)) && stream.writeInt16(int16(givenWidth)) &&
           writeText(stream, charWidth.getText());
}

bool FBitmapFontNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    if (!readText(stream, bitmap)) return false;
    if (!readText(stream, chars)) return false;
    columns = int16(readInt16(stream));
    givenWidth = int16(readInt16(stream));
    if (!readText(stream, charWidth)) return false;
    return true;
}

// The attachment goes ahead of the bitmap name and the offset, unlike in the attribute methods.
bool FAreaNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(attachment)) &&
           writeText(stream, bitmap.getText()) && writePoint(&stream, offset);
}

bool FAreaNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    attachment = int32(readInt32(stream));
    if (!readText(stream, bitmap)) return false;
    readPoint(&stream, offset);
    return true;
}

bool FPresetNode::writeStream(FStream& stream) const {
    return FResNode::writeStream(stream) && stream.writeInt32(int32(flags));
}

bool FPresetNode::readStream(FStream& stream) {
    if (!FResNode::readStream(stream)) return false;
    flags = int32(readInt32(stream));
    return true;
}

bool FBitmapNode::writeStream(FStream& stream) const {
    // The mask and alpha are stored even when no pixels follow, as they are needed when the bitmap
    // is made later.
    if (!FResNode::writeStream(stream) || !writeOptionalColor(stream, mask) || !stream.writeInt16(alpha)) return false;
    // The cast gives null both for no bitmap and for one of another class. In these cases, or
    // without a buffer, a 0 takes the tag's place and no pixel data follows.
    auto* pixels = dynamic_cast<UDIBitmap*>(bitmap);
    if (!pixels || !pixels->getBuffer()) return stream.writeInt32(0);
    return stream.writeInt32(kCompiledBitmapTag) && writeBitmap(&stream, pixels, 0);
}

bool FBitmapNode::readStream(FStream& stream) {
    if (!FResNode::readStream(stream)) return false;
    // Drops the old mask and bitmap first, so the direct assignments below lose no reference and a
    // stream without pixels leaves the bitmap null.
    releaseObjects();
    mask = readOptionalColor(stream);
    alpha = readInt16(stream);
    // Any other value means no pixels were stored. That is still a successful read, and the bitmap
    // is left to be made on first use.
    if (readInt32(stream) != kCompiledBitmapTag) return true;
    UDIBitmap* pixels = readBitmap(&stream);
    if (!pixels) return false;
    // Alpha and mask are fields of the node in the stream, so they are put on the restored pixels
    // here.
    pixels->setConstantAlpha(alpha);
    if (mask) pixels->setTransparentColor(*mask);
    // The node now holds the reference and gives it up in releaseObjects or through detachBitmap.
    bitmap = pixels;
    return true;
}

bool FAnimationNode::writeStream(FStream& stream) const {
    // The mode travels in 16 bits, so its keyword bits have to fit in them.
    if (!FTagNode::writeStream(stream) || !stream.writeInt16(int16(mode))) return false;
    // A single 0 stands in for the list when nothing was kept.
    return attributes ? writeAttributeList(*attributes, stream) : stream.writeInt32(0);
}

bool FAnimationNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    mode = readInt16(stream);
    releaseObject(attributes);
    attributes = new CmArray(0, 10);
    // Set before the entries are read in, so that the list owns them from the start.
    attributes->setOwnership(CmContainer::kOwning);
    return readAttributeList(*attributes, stream);
}
