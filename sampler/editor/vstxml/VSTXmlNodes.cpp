/*
 * Turns the elements of a parameter description into typed nodes. readAttributes converts an
 * element's attribute texts into fields, and addChild builds the tree, in which a parent owns its
 * children and a child points back without owning. Values that need several elements, such as the
 * ranges of a value type, are put together on first request, when the children are in place.
 */
#include "sampler/editor/vstxml/VSTXmlNodes.h"

#include "framework/attributes/FAttributeValue.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/object/CmTokens.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace VSTXmlNodes {

namespace {

// A decimal integer as "%d" reads it, kept inside 32 bits; false when there is none.
bool readInt(const char* text, int32& out) {
    // Text after the digits is ignored, so "12abc" gives 12, and "99999999999" gives 2147483647.
    // Without digits out is left alone.
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text) return false;
    out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int32(v);
    return true;
}

// A number as "%f" reads it, in the C locale; NaN and infinities count as unreadable.
bool readFloat(const char* text, float& out) {
    double v = 0;
    // The limit lies just below the largest float, so the cast cannot overflow. On failure out
    // keeps its value, which lets callers preset a default.
    if (!FAttributeValue::parseFloat(text, v) || !std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
    out = float(v);
    return true;
}

struct CategoryRow {
    const char* name;
    uint64 bit;
};

// One bit per category, so several can be combined. "Unknown" adds no bit and reads the same as a
// name that is not listed.
constexpr CategoryRow kCategories[] = {
    {"Unknown", 0},
    {"Analyzer", 0x1},
    {"Delay", 0x2},
    {"Distortion", 0x4},
    {"Dynamics", 0x8},
    {"EQ", 0x10},
    {"Filter", 0x20},
    {"Generator", 0x40},
    {"InstrumentDrum", 0x80},
    {"InstrumentSampler", 0x100},
    {"InstrumentSynth", 0x200},
    {"Mastering", 0x400},
    {"Modulation", 0x800},
    {"OfflineProcess", 0x1000},
    {"Restoration", 0x2000},
    {"Reverb", 0x4000},
    {"Shell", 0x8000},
    {"Spacial", 0x10000},
    {"Surround", 0x20000},
    {"Effect", 0x40000},
};

} // namespace

// --- Node ---

Node::~Node() {
    // A child may outlive this node if someone else holds a reference, so its parent pointer is
    // cleared before the array lets go.
    if (children) {
        for (int32 i = 0; i < children->getCount(); i++)
            static_cast<Node*>(children->at(i))->parent = nullptr;
        children->release();
    }
}

int32 Node::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, Vst::IXmlNode)
    return CmObject::queryInterface(iid, obj);
}

bool Node::readAttributes(const CmArray& attributes) {
    name = findAttribute(attributes, "name");
    return true;
}

// The list takes over the caller's reference. The child must not be in another node's list, since
// its parent pointer is simply overwritten.
void Node::addChild(Node* child) {
    if (!child) return;
    if (!children) {
        children = new CmArray(0, 10);
        children->setOwnership(1);
    }
    child->parent = this;
    children->add(child);
}

void Node::removeChild(Node* child) {
    if (!children || !child) return;
    const int32 index = children->indexOfPointer(child);
    // A node that is not a child here gets no extra reference, so the caller receives one only
    // when something was removed.
    if (index < 0) return;
    // The array would release the child; the caller takes that reference instead.
    child->addRef();
    children->removeAt(index);
    child->parent = nullptr;
}

// The first attribute of that name wins. A missing one gives the same empty string as one with an
// empty value, so readers cannot tell them apart.
FString Node::findAttribute(const CmArray& attributes, const char* attributeName) {
    for (int32 i = 0; i < attributes.getCount(); i++) {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute && attribute->name.compare(attributeName) == 0) return attribute->value;
    }
    return FString();
}

// --- SortedString ---

int32 SortedString::compare(const CmObject* other) const {
    const auto* text = dynamic_cast<const FString*>(other);
    // Reversed on purpose of the order: the longer text compares as smaller and comes first. Texts
    // of equal length compare as equal whatever they say, and an object that is no FString counts
    // as length 0.
    const int32 mine = length();
    const int32 theirs = text ? text->length() : 0;
    return mine > theirs ? -1 : mine < theirs ? 1 : 0;
}

// --- Param ---

Param::Param() {
    shortNames.setOwnership(1);
}

Param::Param(const Param& other)
    : Node(other), id(other.id), label(other.label), shortNameText(other.shortNameText), type(other.type),
      switchState(other.switchState), numberOfStates(other.numberOfStates), defaultValue(other.defaultValue) {
    shortNames.setOwnership(1);
    shortNames.addAll(other.shortNames);
}

Param::~Param() = default;

bool Param::readAttributes(const CmArray& attributes) {
    id = findAttribute(attributes, "id");
    label = findAttribute(attributes, "label");
    shortNameText = findAttribute(attributes, "shortName");
    // Starts the list afresh, so reading attributes again does not pile up names.
    shortNames.removeAll();
    CmArray parts;
    CmString::split(shortNameText.str(), parts, ',', true);
    for (int32 i = 0; i < parts.getCount(); i++) {
        const auto* part = static_cast<const CmString*>(parts.at(i));
        if (part->isEmpty()) continue;
        auto* entry = new SortedString(part->str());
        // After the longer ones and those of the same length already there.
        int32 at = 0;
        // "Cut,Cutoff,Freq" ends as Cutoff, Freq, Cut: Cutoff goes before Cut, then Freq passes
        // Cutoff and stops at Cut. getShortNameForLength relies on this order.
        while (at < shortNames.getCount() && entry->compare(shortNames.at(at)) >= 0)
            at++;
        shortNames.insertAt(at, entry);
    }
    type = findAttribute(attributes, "type");
    switchState = type.isEmpty() ? kNoType : type.compare("switch") == 0 ? kSwitch : kOtherType;
    const FString states = findAttribute(attributes, "numberOfStates");
    // A missing or unreadable number leaves the field at the value it had.
    if (!states.isEmpty()) readInt(states.str(), numberOfStates);
    const FString defaultText = findAttribute(attributes, "defaultValue");
    if (!defaultText.isEmpty()) readFloat(defaultText.str(), defaultValue);
    return Node::readAttributes(attributes);
}

int32 Param::getAttribute(const char* attributeName, FTaggedValue& out) {
    if (!attributeName) return 1;
    // Filled first and moved to out only for a known name, so out keeps its contents when the
    // answer is 1. A switch reports 2 states whatever numberOfStates says.
    FTaggedValue found;
    if (std::strcmp(attributeName, "label") == 0)
        found.adopt(FTaggedValue(label.str(), false));
    else if (std::strcmp(attributeName, "shortName") == 0)
        found.adopt(FTaggedValue(shortNameText.str(), false));
    else if (std::strcmp(attributeName, "numStates") == 0)
        found.adopt(FTaggedValue(int64(switchState == kSwitch ? 2 : numberOfStates)));
    else if (std::strcmp(attributeName, "defaultValue") == 0)
        found.adopt(FTaggedValue(double(defaultValue)));
    else
        return 1;
    out.clear();
    out.adopt(std::move(found));
    return 0;
}

const char* Param::getShortName(int32 index) const {
    // An index out of range, or a parameter without short names, gives the full name.
    if (index >= 0 && index < shortNames.getCount()) return static_cast<const CmString*>(shortNames.at(index))->str();
    return name.str();
}

bool Param::getShortNameForLength(FTypes::String& out, int32 maxLength) const {
    const int32 count = shortNames.getCount();
    // With no choice to make, or no limit given by a negative maxLength, the longest short name or
    // else the full name is used, cut if a limit applies.
    if (maxLength < 0 || count < 2) {
        out.assign(count > 0 ? getShortName(0) : name.str());
        if (maxLength >= 0 && out.length() > maxLength) out.remove(maxLength);
        return true;
    }
    // Longest first, so the first that fits is the longest that fits. From Cutoff, Freq and Cut, a
    // limit of 5 gives Freq; a limit of 2 fits none, and the shortest is cut to "Cu". A limit of 0
    // leaves nothing and returns false.
    for (int32 i = 0; i < count; i++) {
        const auto* text = static_cast<const CmString*>(shortNames.at(i));
        if (text->length() <= maxLength) {
            out.assign(*text);
            return true;
        }
    }
    out.assign(*static_cast<const CmString*>(shortNames.at(count - 1)));
    if (out.length() > maxLength) out.remove(maxLength);
    return !out.isEmpty();
}

// --- Group ---

Group::Group() {
    variables.setOwnership(1);
}

Group::Group(const Group& other) : GroupBase(other), templateName(other.templateName) {
    variables.setOwnership(1);
    variables.addAll(other.variables);
}

bool Group::readAttributes(const CmArray& attributes) {
    templateName = findAttribute(attributes, "template");
    readVariables(findAttribute(attributes, "values").str());
    return Node::readAttributes(attributes);
}

// Reads pairs such as "base=100,step=5". A token becomes a value only if the delimiter before it
// was '=': 100 follows base that way and makes a variable, while step follows a comma and just
// becomes the next name.
void Group::readVariables(const char* text) {
    CmTokens tokens(text ? text : "");
    FString previous;
    char previousDelimiter = 0;
    do {
        FString token(tokens.nextToken(",;="));
        token.trim();
        // continue in a do loop goes on to the condition below, so an empty token at the end of
        // the text still ends the loop.
        if (token.isEmpty()) continue;
        if (previousDelimiter == '=' && !previous.isEmpty()) variables.add(new Variable(previous.str(), token.str()));
        previous = token;
        previousDelimiter = tokens.getLastDelimiter();
    } while (tokens.getLastDelimiter() != 0);
}

// --- ValueType ---

ValueType::~ValueType() {
    releaseObject(valueType);
}

bool ValueType::readAttributes(const CmArray& attributes) {
    label = findAttribute(attributes, "label");
    return Node::readAttributes(attributes);
}

VSTValueType* ValueType::getValueType() {
    // Built once and kept, so entries added to this node after the first call do not show up in
    // it.
    if (valueType) return valueType;
    valueType = new VSTValueType(label.str());
    for (int32 i = 0; i < getChildCount(); i++) {
        Node* child = getChild(i);
        if (child->isNodeType(kValueEntryNode)) valueType->addRange(static_cast<ValueEntry*>(child)->getRange());
    }
    // Has to wait until the entries are all in, because the equal parts depend on how many there
    // are.
    valueType->fillUnsetRanges();
    return valueType;
}

// --- ValueEntry ---

bool ValueEntry::readAttributes(const CmArray& attributes) {
    // Comes first here, because the range takes its text from the name this call reads.
    Node::readAttributes(attributes);
    range.text = name;
    const FString value = findAttribute(attributes, "value");
    if (!value.isEmpty()) readRange(value.str());
    return true;
}

// Reads a range such as "[0.25,0.5[" or a single value such as "0.3". The brackets follow interval
// notation: a closing '[' leaves the maximum out. Text without a digit changes nothing, and the
// range is later given an equal part.
void ValueEntry::readRange(const char* text) {
    const char* p = text;
    while (*p && !std::isdigit(static_cast<unsigned char>(*p)))
        p++;
    if (!*p) return;
    float minimum = -1.0f;
    if (!readFloat(p, minimum)) return;
    range.minimum = minimum;
    if (const char* comma = std::strchr(text, ',')) {
        float maximum = -1.0f;
        // An unreadable maximum stays at -1, so the range counts as unset and fillUnsetRanges
        // replaces both bounds.
        if (readFloat(comma + 1, maximum)) range.maximum = maximum;
        const size_t length = std::strlen(text);
        range.maxIncluded = text[length - 1] != '[';
    } else {
        // A single value is a range of one point, which contains can match only with the maximum
        // included.
        range.maximum = minimum;
        range.maxIncluded = true;
    }
}

// --- Category ---

bool Category::readAttributes(const CmArray& attributes) {
    mask = 0;
    Node::readAttributes(attributes);
    CmTokens tokens(name.str());
    // "EQ;Filter" gives 0x10 and 0x20, together 0x30. Names not in the table are passed over.
    do {
        FString token(tokens.nextToken(",;-:."));
        token.trim();
        if (token.isEmpty()) continue;
        for (const CategoryRow& row : kCategories) {
            if (token.compare(row.name) == 0) {
                mask |= row.bit;
                break;
            }
        }
    } while (tokens.getLastDelimiter() != 0);
    return true;
}

} // namespace VSTXmlNodes
