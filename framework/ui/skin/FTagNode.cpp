/*
 * Implements the base of the skin node tree: owned children, name lookups, the conversions between
 * attribute text and values, and the binary text records, together with the color, size, resource
 * and cursor entries. A tag is turned into a type id by findTagType and into a node by createNode,
 * both working on one table indexed by type id. readAttributes or readStream then fills the node,
 * and the entry classes here call the base version before reading fields of their own. Named
 * lookups in sections depend on the sorted sections option, which addChildSorted and findEntry
 * must see with the same value.
 */
#include "framework/ui/skin/FTagNode.h"

#include "framework/attributes/FXmlParser.h"
#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FFontNode.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/FViewNodes.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

template <class T> FTagNode* make() {
    return new (std::nothrow) T;
}

// factory is null for tags that have a name and an id but no node to create, such as "pen";
// getTagName and findTagType still work for them.
struct TagRow {
    const char* tag;
    FTagNode* (*factory)();
};

// Row n is type id n.
constexpr TagRow kTagTable[FTagNode::kTagCount] = {
    {"unknown", make<FTagNode>},
    {"comment", make<FCommentNode>},
    {"skin", make<FSkinNode>},
    {"header", make<FHeaderNode>},
    {"info", make<FInfoNode>},
    {"include", make<FIncludeNode>},
    {"resources", make<FResourcesNode>},
    {"res", make<FResNode>},
    {"bitmap", make<FBitmapNode>},
    {"filmstrip", make<FFilmStripNode>},
    {"dbitmap", make<FDynamicBitmapNode>},
    {"themebitmap", make<FThemeBitmapNode>},
    {"collection", make<FCollectionNode>},
    {"section", make<FSectionNode>},
    {"cursor", make<FCursorNode>},
    {"animation", make<FAnimationNode>},
    {"fontresource", nullptr},
    {"bitmapfont", make<FBitmapFontNode>},
    {"shape", make<FShapeNode>},
    {"area", make<FAreaNode>},
    {"preset", make<FPresetNode>},
    {"scheme", make<FSchemeNode>},
    {"color", make<FColorNode>},
    {"size", make<FSizeNode>},
    {"brush", nullptr},
    {"pen", nullptr},
    {"translations", make<FTranslationsNode>},
    {"scripts", make<FScriptsNode>},
    {"script", make<FScriptNode>},
    {"definitions", make<FDefinitionsNode>},
    {"define", make<FDefinitionNode>},
    {"customsettings", make<FCustomSettingsNode>},
    {"customitem", make<FCustomItemNode>},
    {"customgroup", make<FCustomGroupNode>},
    {"templates", make<FTemplatesNode>},
    {"frame", make<FFrameNode>},
    {"row", make<FFrameRowNode>},
    {"col", make<FFrameColNode>},
    {"font", make<FFontNode>},
    {"variant", make<FVariantNode>},
    {"controller", make<FControllerNode>},
    {"separated", make<FSeparatorViewNode>},
    {"property", make<FPropertyNode>},
    {"for", make<FForLoopNode>},
    {"set", make<FConditionNode>},
    {"view", make<FViewNode>},
    {"template", make<FTemplateNode>},
    {"control", make<FControlNode>},
    {"align", make<FAlignViewNode>},
    {"alternative", make<FAlternateViewNode>},
    {"button", make<FButtonNode>},
    {"helpbutton", make<FHelpButtonNode>},
    {"switch", make<FSwitchNode>},
    {"checkbox", make<FCheckBoxNode>},
    {"radiobutton", make<FRadioButtonNode>},
    {"radiogroup", make<FRadioGroupNode>},
    {"scrollbar", make<FScrollBarNode>},
    {"slider", make<FSliderNode>},
    {"knob", make<FKnobNode>},
    {"text", make<FTextDisplayNode>},
    {"edit", make<FEditNode>},
    {"valuebox", make<FValueBoxNode>},
    {"rationalbox", make<FRationalBoxNode>},
    {"updownbox", make<FUpDownBoxNode>},
    {"optmenu", make<FOptionMenuNode>},
    {"opttoggle", make<FOptionToggleNode>},
    {"bitmaptext", make<FBitmapTextDisplayNode>},
    {"image", make<FImageNode>},
    {"label", make<FLabelNode>},
    {"textview", make<FTextViewNode>},
    {"expandable", make<FExpandViewNode>},
    {"rowcol", make<FRowColumnNode>},
    {"rack", make<FRackViewNode>},
    {"bitmapscale", make<FBitmapScaleNode>},
    {"bitmapdisplay", make<FBitmapDisplayNode>},
    {"decor", make<FFrameDecorNode>},
    {"multipane", make<FMultiPaneNode>},
    {"listbox", make<FListBoxNode>},
    {"progressbar", make<FProgressBarNode>},
    {"bitmapradiobutton", make<FBitmapRadioButtonNode>},
    {"graphics", make<FGraphicsViewNode>},
    {"a", make<FLinkViewNode>},
    {"customview", make<FCustomViewNode>},
    {"scrolldisplay", make<FScrollDisplayNode>},
    {"texteditor", make<FTextEditorNode>},
    {"pathselector", make<FPathSelectorNode>},
    {"matrix", make<FMatrixViewNode>},
    {"columns", make<FColumnListNode>},
    {"column", make<FColumnNode>},
    {"extensible", make<FExtensibleViewNode>},
    {"sizehandle", make<FSizeHandleNode>},
    {"hoverpad", make<FHoverPadNode>},
};

bool sortedSections() {
    return (UIWizard::skinOptions & UIWizard::kSortedSections) != 0;
}

// ASCII only, so digits, '_' and '|' bound a word in hasWord.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int32 saturate(int64 value) {
    if (value > std::numeric_limits<int32>::max()) return std::numeric_limits<int32>::max();
    if (value < std::numeric_limits<int32>::min()) return std::numeric_limits<int32>::min();
    return int32(value);
}

// Reads a decimal integer as "%d" does (blanks, a sign, digits), saturating beyond 32 bits; false
// without digits, p then unchanged.
bool scanInt(const char*& p, int32& out) {
    const char* at = p;
    while (isBlank(*at))
        ++at;
    bool negative = false;
    if (*at == '-' || *at == '+') negative = *at++ == '-';
    if (*at < '0' || *at > '9') return false;
    int64 value = 0;
    // Digits stop adding once value is above 2^32, which keeps value * 10 far from the 64-bit
    // limit while the remaining digits are still skipped. For 99999999999 the value stays at
    // 9999999999 after ten digits, the eleventh is passed over, and saturate gives 2147483647.
    for (; *at >= '0' && *at <= '9'; ++at)
        if (value <= int64(1) << 32) value = value * 10 + (*at - '0');
    out = saturate(negative ? -value : value);
    p = at;
    return true;
}

// "%x": hexadecimal digits into 32 bits, saturating.
bool scanHex(const char*& p, int32& out) {
    const char* at = p;
    while (isBlank(*at))
        ++at;
    uint64 value = 0;
    const char* digits = at;
    for (;; ++at) {
        const char c = *at;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // The same brake for hexadecimal: 123456789 grows past 0xFFFFFFFF at its ninth digit, is
        // cut to 0xFFFFFFFF and comes out as -1. FFFFFFFF gives -1 as well, as the 32 bits are
        // taken as signed.
        if (value <= 0xFFFFFFFFull) value = value * 16 + uint64(digit);
    }
    if (at == digits) return false;
    out = int32(uint32(value > 0xFFFFFFFFull ? 0xFFFFFFFFull : value));
    p = at;
    return true;
}

// The four-number reading: every "*" stands for the largest 32-bit integer, then four integers
// separated by commas; text after the fourth is ignored.
bool scanFour(const char* text, int32 (&values)[4]) {
    if (!text) return false;
    // "0,0,*,*" becomes "0,0,2147483647,2147483647" before the numbers are read, so scanInt needs
    // no special case for the star.
    std::string expanded;
    for (const char* p = text; *p; ++p)
        if (*p == '*')
            expanded += "2147483647";
        else
            expanded += *p;
    const char* p = expanded.c_str();
    for (int32 i = 0; i < 4; ++i) {
        // Blanks are accepted before a number, as scanInt skips them, but not before a comma: "1,
        // 2,3,4" reads and "1 ,2,3,4" fails. A text that ends early fails here too, on its
        // terminating zero. Values read before the failure stay in the array, so the callers pass
        // a local one.
        if (i > 0 && *p++ != ',') return false;
        if (!scanInt(p, values[i])) return false;
    }
    return true;
}

FXmlAttribute* attributeAt(const CmArray& attributes, int32 index) {
    return dynamic_cast<FXmlAttribute*>(attributes.at(index));
}

FXmlAttribute* findAttribute(const CmArray& attributes, const char* name) {
    if (!name) return nullptr;
    for (int32 i = 0; i < attributes.getCount(); ++i)
        if (FXmlAttribute* attribute = attributeAt(attributes, i))
            if (attribute->name.compare(name) == 0) return attribute;
    return nullptr;
}

bool hasTextIgnoringCase(const char* text, const char* word) {
    const size_t length = std::strlen(word);
    for (const char* p = text; *p; ++p)
        if (strncasecmp(p, word, length) == 0) return true;
    return false;
}

} // namespace

// emptyName tells a name given as an empty text from no name at all; writeStream needs the
// difference.
FTagNode::FTagNode(const char* text) : name(text), emptyName(text && !*text) {}

FTagNode::~FTagNode() {
    for (int32 i = 0; i < count; ++i)
        delete children[i];
    delete[] children;
}

void FTagNode::readAttributes(const CmArray& attributes) {
    setName(getAttribute(attributes, "name"));
    data.assign(getAttribute(attributes, "data"));
}

void FTagNode::writeAttributes(CmArray& attributes) const {
    setAttribute(attributes, "name", name.str());
    setAttribute(attributes, "data", data.str());
}

void FTagNode::resolve() {
    for (int32 i = 0; i < count; ++i)
        children[i]->resolve();
}

UIDescription* FTagNode::getDescription() const {
    // Climbs towards the root, where this version yields null, so an override further up must
    // supply the description.
    return parent ? parent->getDescription() : nullptr;
}

bool FTagNode::readStream(FStream& stream) {
    // An empty name is stored as a record of length 1 holding just the zero byte; the flag of
    // readText brings that back into emptyName.
    bool empty = false;
    const bool ok = readText(stream, name, &empty) && readText(stream, data);
    emptyName = empty;
    return ok;
}

bool FTagNode::writeStream(FStream& stream) const {
    return writeText(stream, hasEmptyName() ? "" : name.getText()) && writeText(stream, data.getText());
}

void FTagNode::toTagText(FTypes::String& out) const {
    CmArray attributes(0, 10);
    attributes.setOwnership(CmContainer::kOwning);
    writeAttributes(attributes);
    std::string text = std::string("<") + getTagName(getType());
    for (int32 i = 0; i < attributes.getCount(); ++i) {
        const char* value = getAttributeValue(attributes, i);
        if (!value || !*value) continue;
        text += std::string(" ") + getAttributeName(attributes, i) + "=\"" + value + "\"";
    }
    text += "/>";
    out.assign(text.c_str());
}

bool FTagNode::writeText(FStream& stream, const char* text) {
    // A null text is a bare length of 0. Otherwise the length counts the terminating zero: "abc"
    // writes 4 and then four bytes, and an empty text writes 1 and one zero byte.
    if (!text) return stream.writeInt32(0);
    const size_t length = std::strlen(text);
    if (length >= size_t(std::numeric_limits<int32>::max())) return false;
    const auto count = int32(length + 1);
    return stream.writeInt32(count) && stream.write(text, count) == count;
}

bool FTagNode::readText(FStream& stream, FString& out, bool* empty) {
    if (empty) *empty = false;
    int32 count = 0;
    // The failure paths clear out rather than leave its former text, so a caller that ignores the
    // result does not keep a stale value.
    if (!stream.readInt32(&count) || count < 0) {
        out.assign(nullptr);
        return false;
    }
    if (count > kMaxStreamText) {
        // Skipped only as far as the stream holds bytes: a hostile count would move far past the end.
        const int64 remaining = FStream::remainingIn(stream);
        stream.seek(remaining >= 0 && count > remaining ? remaining : count, 1);
        out.assign(nullptr);
        return false;
    }
    if (count == 0) {
        out.assign(nullptr);
        return true;
    }
    std::string bytes(size_t(count), '\0');
    if (stream.read(bytes.data(), count) != count) {
        out.assign(nullptr);
        return false;
    }
    // The last byte is overwritten with zero whatever the stream held: the four bytes "abcd" give
    // "abc".
    bytes[size_t(count) - 1] = 0;
    out.assign(bytes.c_str());
    if (empty) *empty = bytes[0] == 0;
    return true;
}

bool FTagNode::writeOptionalColor(FStream& stream, const UColor* color) {
    if (!color) return stream.writeInt32(0);
    return stream.writeInt32(1) && writeColor(&stream, *color);
}

// Null means no color, which also covers a flag that could not be read, as readInt32 gives 0 then.
// A returned color is new and belongs to the caller.
UColor* FTagNode::readOptionalColor(FStream& stream) {
    if (readInt32(stream) == 0) return nullptr;
    auto* color = new UColor;
    readColor(&stream, *color);
    return color;
}

bool FTagNode::writeAttributeList(const CmArray& attributes, FStream& stream) {
    const int32 n = attributes.getCount();
    if (!stream.writeInt32(n)) return false;
    for (int32 i = 0; i < n; ++i)
        if (!writeText(stream, getAttributeName(attributes, i)) || !writeText(stream, getAttributeValue(attributes, i)))
            return false;
    return true;
}

// Goes through setAttribute, so pairs add to the attributes already there and a repeated name
// overwrites the earlier value instead of adding a second entry. A negative count skips the loop
// and returns false; a broken pair stops the read but keeps the pairs before it.
bool FTagNode::readAttributeList(CmArray& attributes, FStream& stream) {
    const int32 n = readInt32(stream);
    for (int32 i = 0; i < n; ++i) {
        FString attributeName;
        FString value;
        if (!readText(stream, attributeName) || !readText(stream, value)) return false;
        setAttribute(attributes, attributeName.str(), value.str());
    }
    return n >= 0;
}

// A failed read looks like a stored 0; callers that must tell the two apart need the stream's own
// readInt32, as readText does.
int32 FTagNode::readInt32(FStream& stream) {
    int32 value = 0;
    return stream.readInt32(&value) ? value : 0;
}

int16 FTagNode::readInt16(FStream& stream) {
    int16 value = 0;
    return stream.readInt16(&value) ? value : 0;
}

// Null for an id outside the table as well as for a row without a factory, so a type found by
// findTagType may still have no node. The new node belongs to the caller.
FTagNode* FTagNode::createNode(int32 type) {
    if (type < 0 || type >= kTagCount || !kTagTable[type].factory) return nullptr;
    return kTagTable[type].factory();
}

const char* FTagNode::getTagName(int32 type) {
    return type >= 0 && type < kTagCount ? kTagTable[type].tag : nullptr;
}

int32 FTagNode::findTagType(const char* tag) {
    if (!tag) return -1;
    for (int32 type = 0; type < kTagCount; ++type)
        if (std::strcmp(tag, kTagTable[type].tag) == 0) return type;
    return -1;
}

// --- children ---

int32 FTagNode::indexOfChild(const FTagNode* child) const {
    for (int32 i = 0; i < count; ++i)
        if (children[i] == child) return i;
    return -1;
}

// Makes room for one more child. The new array is allocated and filled before the old one goes, so
// a refusal leaves the list as it was. The second test keeps capacity + growthStep within int32.
bool FTagNode::growChildren() {
    if (count < capacity) return true;
    if (growthStep <= 0 || capacity > std::numeric_limits<int32>::max() - growthStep) return false;
    auto** grown = new (std::nothrow) FTagNode*[size_t(capacity + growthStep)];
    if (!grown) return false;
    for (int32 i = 0; i < count; ++i)
        grown[i] = children[i];
    delete[] children;
    children = grown;
    capacity += growthStep;
    return true;
}

bool FTagNode::addChild(FTagNode* child) {
    return insertChild(child, count);
}

bool FTagNode::insertChild(FTagNode* child, int32 index) {
    if (!child) return false;
    // A refused child stays the caller's, unplaced.
    if (!growChildren()) return false;
    // Positions outside the list are moved to its ends: with 4 children, -2 becomes 0 and 9
    // becomes 4, an append.
    index = index < 0 ? 0 : index > count ? count : index;
    for (int32 i = count; i > index; --i)
        children[i] = children[i - 1];
    children[index] = child;
    ++count;
    // getDescription, findAncestor and findPreviousView rely on this link.
    child->parent = this;
    return true;
}

// Keeps the children in ascending name order when the option is set, which findSortedChild needs
// for its binary search; otherwise it appends. Equal names stay in the order they were added. A
// false result leaves the child with the caller, as in insertChild.
bool FTagNode::addChildSorted(FTagNode* child) {
    if (!child) return false;
    if (!sortedSections() || count == 0) return addChild(child);
    const FString& key = child->getName();
    // The two ends are tested first, so a section filled in ascending order needs no search.
    if (children[0]->getName().compare(key) > 0) return insertChild(child, 0);
    if (key.compare(children[count - 1]->getName()) >= 0) return addChild(child);
    int32 low = 0, high = count - 1, middle = 0;
    while (low <= high) {
        middle = (low + high) / 2;
        const int32 order = children[middle]->getName().compare(key);
        if (order == 0) break;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    int32 at = middle;
    // Moves past names equal to the key, so the new child comes after them: adding b to a, b, b, d
    // stops the search at index 1 and walks on to index 3, giving a, b, b, b, d.
    while (at < count && key.compare(children[at]->getName()) >= 0)
        ++at;
    // The search may stop above an equal or smaller run.
    while (at > 0 && key.compare(children[at - 1]->getName()) < 0)
        --at;
    return insertChild(child, at);
}

// Takes the child out without deleting it; the caller owns it from then on. The others keep their
// order.
bool FTagNode::removeChild(FTagNode* child) {
    const int32 index = indexOfChild(child);
    if (index < 0) return false;
    for (int32 i = index + 1; i < count; ++i)
        children[i - 1] = children[i];
    --count;
    return true;
}

// Appends to out and hands over ownership; with count 0 the destructor no longer deletes these
// nodes. The pointer array stays for later children.
void FTagNode::takeChildren(std::vector<FTagNode*>& out) {
    out.insert(out.end(), children, children + count);
    count = 0;
}

// Compacts in one pass: kept never passes i, so a write goes to a slot already read. Removing type
// x from a, x, b, x leaves a, b and returns 2. The type must match exactly, so derived kinds are
// kept. Removed nodes go to taken, in order, or are deleted when taken is null.
int32 FTagNode::removeChildrenOfType(int32 type, std::vector<FTagNode*>* taken) {
    int32 removed = 0, kept = 0;
    for (int32 i = 0; i < count; ++i) {
        FTagNode* child = children[i];
        if (child->getType() != type) {
            children[kept++] = child;
            continue;
        }
        ++removed;
        if (taken) {
            taken->push_back(child);
        } else {
            delete child;
        }
    }
    count = kept;
    return removed;
}

// --- lookups ---

FTagNode* FTagNode::findChild(const char* wanted, int32 type, bool deep) const {
    // A child is tested before its own subtree, and the subtree before the next sibling, so the
    // first match in document order wins. kUnknown accepts a node of whatever type.
    for (int32 i = 0; i < count; ++i) {
        FTagNode* child = children[i];
        if (child->name.compare(wanted) == 0 && (type == kUnknown || child->isKindOfType(type))) return child;
        if (deep)
            if (FTagNode* found = child->findChild(wanted, type, true)) return found;
    }
    return nullptr;
}

// Requires ascending names, as addChildSorted builds them under the sorted option. Fewer than
// three children are compared one by one. Unlike in findChild, kUnknown has no special handling
// here.
FTagNode* FTagNode::findSortedChild(const char* wanted, int32 type) const {
    if (count < 3) {
        for (int32 i = 0; i < count; ++i)
            if (children[i]->name.compare(wanted) == 0 && children[i]->isKindOfType(type)) return children[i];
        return nullptr;
    }
    int32 low = 0, high = count - 1;
    while (low <= high) {
        const int32 middle = (low + high) / 2;
        const int32 order = children[middle]->name.compare(wanted);
        if (order < 0) {
            low = middle + 1;
        } else if (order > 0) {
            high = middle - 1;
        } else {
            // The first of the equal run that is of the kind: downwards first, then upwards.
            FTagNode* found = nullptr;
            // There is no break on a match: a lower index replaces the last one, so found ends as
            // the lowest fitting entry from middle downwards.
            for (int32 i = middle; i >= 0 && children[i]->name.compare(wanted) == 0; --i)
                if (children[i]->isKindOfType(type)) found = children[i];
            if (found) return found;
            for (int32 i = middle + 1; i < count && children[i]->name.compare(wanted) == 0; ++i)
                if (children[i]->isKindOfType(type)) return children[i];
            return nullptr;
        }
    }
    return nullptr;
}

// Picks the search that fits how the section was filled. The option must not change between
// filling and looking up: a binary search in a section kept in insertion order could miss a name
// that is there.
FTagNode* FTagNode::findEntry(const FTagNode* section, const char* name, int32 type) {
    if (!section) return nullptr;
    return sortedSections() ? section->findSortedChild(name, type) : section->findChild(name, type, false);
}

// Compares the exact type and starts at the parent, so the node itself is not considered.
FTagNode* FTagNode::findAncestor(int32 type) const {
    for (FTagNode* node = parent; node; node = node->parent)
        if (node->getType() == type) return node;
    return nullptr;
}

// Searches depth first for a view by name but stays out of variants whose condition is false.
// Without a wizard instance no condition can be evaluated, and variants are then searched too.
FTagNode* FTagNode::findView(const char* wanted) const {
    UIWizard* wizard = UIWizard::peekInstance();
    for (int32 i = 0; i < count; ++i) {
        FTagNode* child = children[i];
        if (child->isKindOfType(kView) && child->name.compare(wanted) == 0) return child;
        if (child->count == 0) continue;
        if (child->getType() == kVariant && wizard && !wizard->evaluateCondition(child->name, nullptr)) continue;
        if (FTagNode* found = child->findView(wanted)) return found;
    }
    return nullptr;
}

FTagNode* FTagNode::findViewNode(const char* wanted, bool skipFalseVariants) const {
    return skipFalseVariants ? findView(wanted) : findChild(wanted, kView, true);
}

// Collects the outermost views: a view is added but its own children are not visited, while other
// nodes are searched through. True means that at least one was added, not that all were accepted.
bool FTagNode::collectViews(CmTContainer<FViewNode*>& out) const {
    bool added = false;
    for (int32 i = 0; i < count; ++i) {
        FTagNode* child = children[i];
        if (child->isKindOfType(kView)) {
            if (out.add(static_cast<FViewNode*>(child))) added = true;
        } else if (child->collectViews(out)) {
            added = true;
        }
    }
    return added;
}

// Walks back through the siblings before this node. The test relies on the order of the type ids,
// where "view" follows "set": entries up to kSet, such as "property" or "for", are passed over.
FTagNode* FTagNode::findPreviousView() const {
    if (!parent) return nullptr;
    for (int32 i = parent->indexOfChild(this) - 1; i >= 0; --i)
        if (parent->children[i]->getType() > kSet) return parent->children[i];
    return nullptr;
}

// --- properties ---

const char* FTagNode::getProperty(const char* wanted) const {
    // Looks at direct children alone; the first property of that name wins. Null for a missing
    // property lets getBoolProperty use its default.
    for (int32 i = 0; i < count; ++i)
        if (children[i]->getType() == kProperty && children[i]->name.compare(wanted) == 0)
            return children[i]->data.str();
    return nullptr;
}

bool FTagNode::getBoolProperty(const char* wanted, bool defaultValue) const {
    const char* text = getProperty(wanted);
    if (!text) return defaultValue;
    // The default applies just to a missing property. A text that is present decides by itself:
    // "Yes", "TRUE" and "1" give true, "no" gives false even with a default of true.
    return std::strchr(text, '1') || hasTextIgnoringCase(text, "yes") || hasTextIgnoringCase(text, "true");
}

int32 FTagNode::countProperties() const {
    int32 n = 0;
    for (int32 i = 0; i < count; ++i)
        if (children[i]->getType() == kProperty) ++n;
    return n;
}

// index counts property children alone, since it is decremented only when the type matches. With
// children view, property, view, property, index 1 is the fourth child. A negative index or one
// too large gives null. getPropertyValue counts the same way, so one index fits both.
const char* FTagNode::getPropertyName(int32 index) const {
    for (int32 i = 0; i < count; ++i)
        if (children[i]->getType() == kProperty && index-- == 0) return children[i]->name.str();
    return nullptr;
}

const char* FTagNode::getPropertyValue(int32 index) const {
    for (int32 i = 0; i < count; ++i)
        if (children[i]->getType() == kProperty && index-- == 0) return children[i]->data.str();
    return nullptr;
}

// --- attribute codecs ---

const char* FTagNode::getAttribute(const CmArray& attributes, const char* name) {
    const FXmlAttribute* attribute = findAttribute(attributes, name);
    return attribute ? attribute->value.str() : nullptr;
}

const char* FTagNode::getAttributeName(const CmArray& attributes, int32 index) {
    const FXmlAttribute* attribute = index >= 0 ? attributeAt(attributes, index) : nullptr;
    return attribute ? attribute->name.str() : nullptr;
}

const char* FTagNode::getAttributeValue(const CmArray& attributes, int32 index) {
    const FXmlAttribute* attribute = index >= 0 ? attributeAt(attributes, index) : nullptr;
    return attribute ? attribute->value.str() : nullptr;
}

// A leading '#' selects hexadecimal: "#FF" gives 255. Text after the number is ignored, so "12px"
// gives 12, while a text without a number gives the default.
int32 FTagNode::getIntAttribute(const CmArray& attributes, const char* name, int32 defaultValue) {
    const char* text = getAttribute(attributes, name);
    if (!text) return defaultValue;
    int32 value = defaultValue;
    if (*text == '#') {
        ++text;
        return scanHex(text, value) ? value : defaultValue;
    }
    return scanInt(text, value) ? value : defaultValue;
}

// True tells that the attribute exists, not that it held a number; out keeps its former value when
// none could be read.
bool FTagNode::getIntAttribute(const CmArray& attributes, const char* name, int32* out) {
    const char* text = getAttribute(attributes, name);
    if (!text || !out) return false;
    scanInt(text, *out);
    return true;
}

bool FTagNode::getPointAttribute(const CmArray& attributes, const char* name, UPoint& out) {
    const char* p = getAttribute(attributes, name);
    int32 x = 0, y = 0;
    // Reads into x and y first, so out changes only when both numbers and the comma were there.
    if (!p || !scanInt(p, x) || *p++ != ',' || !scanInt(p, y)) return false;
    out.x = x;
    out.y = y;
    return true;
}

bool FTagNode::getRectAttribute(const CmArray& attributes, const char* name, URect& out) {
    int32 values[4] = {};
    if (!scanFour(getAttribute(attributes, name), values)) return false;
    out = URect(values[0], values[1], values[2], values[3]);
    return true;
}

// The last two numbers are a size here: "10,20,110,70" gives origin 10,20, width 110 and height
// 70. The text does not tell this form from the one with four edges, so a reader has to be paired
// with the matching setRectAttribute.
bool FTagNode::getRectAttribute(const CmArray& attributes, const char* name, UPoint& origin, int32& width,
                                int32& height) {
    int32 values[4] = {};
    if (!scanFour(getAttribute(attributes, name), values)) return false;
    origin.x = values[0];
    origin.y = values[1];
    width = values[2];
    height = values[3];
    return true;
}

// Tries the text as a color value, then as a color name known to UScheme, then as a name in the
// current scheme. A color value needs no scheme; names fail when there is none.
bool FTagNode::getColorAttribute(const CmArray& attributes, const char* name, UColor& out) {
    const char* text = getAttribute(attributes, name);
    if (!text) return false;
    if (UColor::fromString(text, out)) return true;
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme) return false;
    const int32 index = UScheme::findColorIndex(text);
    if (index >= 0) {
        out = scheme->getColor(index);
        return true;
    }
    return scheme->findColor(text, out);
}

// Replaces the value of an existing attribute, so names stay unique when a derived class sets one
// again.
bool FTagNode::setAttribute(CmArray& attributes, const char* name, const char* value) {
    if (FXmlAttribute* attribute = findAttribute(attributes, name)) {
        attribute->value.assign(value);
        return true;
    }
    auto* attribute = new FXmlAttribute(name, value);
    // An array without ownership is switched before the add, as nothing else would free the new
    // attribute.
    if (attributes.getOwnership() == CmContainer::kNone) attributes.setOwnership(CmContainer::kOwning);
    if (!attributes.add(attribute)) attribute->release();
    return true;
}

// The value is copied first, as setAttribute overwrites it. The separator goes between two
// non-empty parts: "a" and "b" with '|' give "a|b", but an empty part adds no '|'.
bool FTagNode::appendAttribute(CmArray& attributes, const char* name, const char* text, char separator) {
    FString value(getAttribute(attributes, name));
    if (!value.isEmpty() && text && *text && separator) value.append(separator);
    value.append(text);
    return setAttribute(attributes, name, value.str());
}

bool FTagNode::setIntAttribute(CmArray& attributes, const char* name, int32 value) {
    return setAttribute(attributes, name, std::to_string(value).c_str());
}

// Hexadecimal is written with '#', which getIntAttribute recognises: 255 becomes "#FF" and -1
// becomes "#FFFFFFFF", and both read back unchanged.
bool FTagNode::setNumberAttribute(CmArray& attributes, const char* name, int32 value, bool hex) {
    FString text;
    if (hex)
        text.format("#%X", uint32(value));
    else
        text.format("%d", value);
    return setAttribute(attributes, name, text.str());
}

bool FTagNode::setPointAttribute(CmArray& attributes, const char* name, const UPoint& point) {
    FString text;
    text.format("%d,%d", point.x, point.y);
    return setAttribute(attributes, name, text.str());
}

bool FTagNode::setRectAttribute(CmArray& attributes, const char* name, const URect& rect) {
    FString text;
    text.format("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return setAttribute(attributes, name, text.str());
}

bool FTagNode::setRectAttribute(CmArray& attributes, const char* name, const UPoint& origin, int32 width,
                                int32 height) {
    FString text;
    text.format("%d,%d,%d,%d", origin.x, origin.y, width, height);
    return setAttribute(attributes, name, text.str());
}

bool FTagNode::setColorAttribute(CmArray& attributes, const char* name, const UColor& color) {
    FString text;
    color.toString(text);
    return setAttribute(attributes, name, text.str());
}

void FTagNode::copyAttributes(CmArray& attributes, const CmArray& from) {
    for (int32 i = 0; i < from.getCount(); ++i)
        if (const FXmlAttribute* attribute = attributeAt(from, i))
            setAttribute(attributes, attribute->name.str(), attribute->value.str());
}

// --- keywords ---

bool FTagNode::hasWord(const char* text, const char* word) {
    if (!text || !word || !*word) return false;
    const char* at = std::strstr(text, word);
    if (!at) return false;
    // A hit inside a longer word does not count: "top" is not found in "stop" but is in
    // "top|left". The comparison with text keeps at[-1] from reading before the string.
    const bool before = at > text && isLetter(at[-1]);
    const bool after = isLetter(at[std::strlen(word)]);
    return !before && !after;
}

int32 FTagNode::parseKeywords(const char* text, const FSkinKeyword* table) {
    if (!text || !table) return 0;
    int32 bits = 0;
    for (const FSkinKeyword* entry = table; entry->word; ++entry)
        if (hasWord(text, entry->word)) bits |= entry->value;
    return bits;
}

// The order of the table decides, not that of the text, when more than one word is present; 0
// stands for none.
int32 FTagNode::parseChoice(const char* text, const FSkinKeyword* table) {
    if (!text || !table) return 0;
    for (const FSkinKeyword* entry = table; entry->word; ++entry)
        if (hasWord(text, entry->word)) return entry->value;
    return 0;
}

// One shared bit is enough for a word to be written, whereas makeChoice needs the exact value.
FString FTagNode::makeKeywords(int32 flags, const FSkinKeyword* table) {
    FString text;
    for (const FSkinKeyword* entry = table; entry && entry->word; ++entry)
        if (entry->value & flags) {
            if (!text.isEmpty()) text.append('|');
            text.append(entry->word);
        }
    return text;
}

FString FTagNode::makeChoice(int32 value, const FSkinKeyword* table) {
    for (const FSkinKeyword* entry = table; entry && entry->word; ++entry)
        if (entry->value == value) return FString(entry->word);
    return FString();
}

// "all" is accepted only as the whole text and stands for 0xF00, which makeAttachment turns back
// into this one word.
int32 FTagNode::parseAttachment(const char* text) {
    if (text && std::strcmp(text, "all") == 0) return 0xF00;
    return parseKeywords(text, FSkinKeywords::attach);
}

FString FTagNode::makeAttachment(int32 bits) {
    if (bits == 0xF00) return FString("all");
    return makeKeywords(bits, FSkinKeywords::attach);
}

int32 FTagNode::parseJustification(const char* text, int32 fallback) {
    if (!text) return fallback;
    // "center" is tested first because its value is 0, and 0 from parseKeywords means that no word
    // was found and leads to the fallback.
    if (std::strcmp(text, "center") == 0) return 0;
    const int32 bits = parseKeywords(text, FSkinKeywords::justify);
    return bits ? bits : fallback;
}

FString FTagNode::makeJustification(int32 bits, int32 defaultBits) {
    // The default gives an empty text, and 0 gives "center" when it is not the default;
    // parseJustification with the same default reads both back.
    if (bits == defaultBits) return FString();
    return bits ? makeKeywords(bits, FSkinKeywords::justify) : FString("center");
}

bool FTagNode::scanDecimal(const char* text, int32& out) {
    return text && scanInt(text, out);
}

// --- scheme entries ---

void FColorNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    getColorAttribute(attributes, "value", color);
}

void FColorNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setColorAttribute(attributes, "value", color);
}

void FSizeNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    if (const char* text = getAttribute(attributes, "value")) {
        // Cleared first so that a value without a number reads as 0 and not as the former one.
        value = 0;
        scanInt(text, value);
        return;
    }
    // Without a value a metric name keeps the window scheme's metric.
    const int32 metric = UScheme::findMetricIndex(name.str());
    // The metric is found by name, so the base class has to read its attributes first. Without a
    // scheme or a matching metric, value stays as it was.
    if (UScheme* scheme = UScheme::getApplicationScheme(); scheme && metric >= 0) value = scheme->getMetric(metric);
}

void FSizeNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setIntAttribute(attributes, "value", value);
}

void FResNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    path.assign(getAttribute(attributes, "path"));
    // Held with '/' and written with a backslash, so "dir\a.png" in the text is "dir/a.png" in
    // memory.
    path.replaceChar('\\', '/');
}

void FResNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    FString text(path);
    text.replaceChar('/', '\\');
    setAttribute(attributes, "path", text.str());
}

FCursorNode::FCursorNode(const char* name, UCursor* cursor) : image(cursor) {
    setName(name);
    // The constructor adds a reference of its own and the caller keeps his, whereas setImage takes
    // over the caller's reference.
    if (image) image->addRef();
}

FCursorNode::~FCursorNode() {
    if (image) image->release();
}

void FCursorNode::readAttributes(const CmArray& attributes) {
    // Copied before the base class overwrites path; a changed path makes the image outdated, while
    // the same path keeps it.
    const FString previous(path);
    FResNode::readAttributes(attributes);
    if (path.compare(previous.str(), 1) != 0) setImage(nullptr);
}

void FCursorNode::setImage(UCursor* cursor) {
    UCursor* old = image;
    image = cursor;
    // Passing the cursor already held releases nothing, so image stays valid.
    if (old && old != cursor) old->release();
}

bool FColorNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && writeColor(&stream, color);
}

bool FColorNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    readColor(&stream, color);
    return true;
}

bool FSizeNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(value));
}

bool FSizeNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    value = int32(readInt32(stream));
    return true;
}

bool FResNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && writeText(stream, path.getText());
}

// path is streamed as held in memory, with '/', so no conversion is needed here.
bool FResNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    if (!readText(stream, path)) return false;
    return true;
}
