/*
 * Builds attribute trees from the tokenizer's callbacks while an XML document streams through. A
 * stack of frames tells which set, list or byte block the open element fills: startElement pushes,
 * endElement pops, and characters decodes hex digits into the block on top. Full objects become
 * FXmlInstance records kept in a table by ID, and mentions of them become FXmlReference entries
 * that wait in a queue. After parsing, read connects the references to the records and then cuts
 * those in records that nothing in the result reaches, since such records could keep each other
 * alive.
 */
#include "framework/attributes/FXmlArchiveParser.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

bool is(const char* name, const char* wanted) {
    return std::strcmp(name, wanted) == 0;
}

// The value of the first attribute of that name; null when there is none.
const char* valueOf(const CmArray& attributes, const char* name) {
    const int32 count = attributes.getCount();
    for (int32 i = 0; i < count; i++) {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute && std::strcmp(attribute->name.str(), name) == 0) return attribute->value.str();
    }
    return nullptr;
}

// IDs are compared as unsigned 64-bit numbers; this reads both the signed and the unsigned
// decimal form of one.
uint64 idOf(const char* text) {
    // Missing text and text without a leading number both give 0, which callers treat as no ID.
    return text ? uint64(std::strtoull(text, nullptr, 10)) : 0;
}

// Anything that is no hex digit gives -1, which lets characters pass over the TABs and line ends
// between the digits.
int32 hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Grows the stream's block geometrically, so that a long block of bytes is not copied once per
// 4096 bytes that arrive.
void reserve(FMemoryStream& stream, int64 more) {
    const int64 size = stream.getSize();
    // An empty stream is left alone; its first write sizes it.
    if (size <= 0 || more <= stream.getCapacity() - size) return;
    // With 4096 bytes used of 4096 and 17 more to come, the larger of 4113 and 8192 is asked for.
    // The second call puts the length back, so the bytes gained are not taken for content.
    if (stream.setSize(std::max(size + more, stream.getCapacity() * 2))) stream.setSize(size);
}

void pushMembers(std::vector<CmObject*>& stack, const FMemberList& members) {
    const int32 count = members.getCount();
    for (int32 i = 0; i < count; i++)
        if (CmObject* object = FAttributes::objectOf(members.at(i))) stack.push_back(object);
}

// Walks the sets, lists and recorded entries under the objects on the stack, without recursion,
// adding each to seen; references are collected, and followed to their targets when follow is set.
// Objects skip answers true for are not entered.
template <class Skip>
void walkEntries(std::vector<CmObject*>& stack, bool follow, Skip skip, std::unordered_set<CmObject*>& seen,
                 std::vector<FXmlReference*>* references) {
    while (!stack.empty()) {
        CmObject* object = stack.back();
        stack.pop_back();
        // Entering each object once is what ends the walk when entries form a ring. skip is asked
        // before the insertion, so an object it refuses does not show up in seen.
        if (!object || skip(object) || !seen.insert(object).second) continue;
        if (object->isKindOf("FAttributes")) {
            pushMembers(stack, static_cast<FAttributes*>(object)->getMembers());
        } else if (object->isKindOf("FObjectList")) {
            auto* list = static_cast<FObjectList*>(object);
            for (int32 i = 0; i < list->getCount(); i++)
                stack.push_back(list->get(i));
        } else if (object->isKindOf("FSubList")) {
            auto* list = static_cast<FSubList*>(object);
            for (int32 i = 0; i < list->getCount(); i++)
                stack.push_back(list->get(i));
        } else if (object->isKindOf("FXmlInstance")) {
            // Only a record that still has its stored set is walked further.
            if (FAttributes* stored = static_cast<FXmlInstance*>(object)->getAttributes()) stack.push_back(stored);
        } else if (object->isKindOf("FXmlReference")) {
            auto* reference = static_cast<FXmlReference*>(object);
            if (follow && reference->getTarget()) stack.push_back(reference->getTarget());
            if (references) references->push_back(reference);
        }
    }
}

// Lets every reference go of its target. Cutting one can free a record holding others, so each is
// held until all are cut.
void cutAll(const std::vector<FXmlReference*>& references) {
    for (FXmlReference* reference : references)
        reference->incRef();
    for (FXmlReference* reference : references)
        reference->setTarget(nullptr);
    for (FXmlReference* reference : references)
        reference->release();
}

} // namespace

// In this form, members at the top level of the document go straight into the caller's set.
FXmlArchiveParser::FXmlArchiveParser(FStream* input, FAttributes* into) : FXmlParser(input, true), target(into) {}

FXmlArchiveParser::FXmlArchiveParser(FStream* input, FMemberList* table, FMemberList* roots)
    : FXmlParser(input, true), objectTable(table), rootMembers(roots) {}

FXmlArchiveParser::~FXmlArchiveParser() {
    for (Frame& frame : frames)
        releaseObject(frame.current);
    for (FXmlReference* reference : pendingReferences)
        releaseObject(reference);
    // Each record in the table carries one reference of the parser's own. Records that the result
    // also holds live on; the others end here.
    for (auto& entry : instances)
        releaseObject(entry.second);
}

bool FXmlArchiveParser::read(const char* name) {
    rootName.assign(name ? name : "");
    rootClosed = false;
    for (Frame& frame : frames)
        releaseObject(frame.current);
    frames.clear();
    // The bottom frame stands for the document itself and stays until the read is over, so
    // frames.back() is valid in the callbacks.
    frames.push_back(Frame{});
    bool ok = parse(nullptr);
    // The tokenizer accepts input that ends inside open elements; a document cut short is not
    // one this archive wrote.
    if (ok && !rootClosed) {
        setErrorCode(kUnexpectedEnd);
        ok = false;
    }
    // A parse that stopped early leaves open frames behind, each with a reference to its object.
    for (Frame& frame : frames)
        releaseObject(frame.current);
    frames.clear();
    // References are connected after a failed parse too, because what was read before the error
    // stays with the caller. This must come before cutUnreachedRecords, which finds out what is in
    // use by following the targets.
    resolveReferences();
    cutUnreachedRecords();
    return ok;
}

void FXmlArchiveParser::cutUnreachedRecords() {
    std::vector<CmObject*> stack;
    if (target) stack.push_back(target);
    if (objectTable) pushMembers(stack, *objectTable);
    if (rootMembers) pushMembers(stack, *rootMembers);
    std::unordered_set<CmObject*> reached;
    // The first walk starts from the caller's results and follows references, so reached ends up
    // with everything the results lead to. It empties the stack, which is then used again for the
    // second walk.
    walkEntries(
        stack, true, [](CmObject*) { return false; }, reached, nullptr);
    std::unordered_set<CmObject*> cut;
    std::vector<FXmlReference*> references;
    for (auto& entry : instances)
        if (!reached.count(entry.second)) stack.push_back(entry.second);
    // The second walk starts from the records left over and stops at anything reached, so
    // references in use keep their targets. If records 5 and 6 refer to each other and nothing
    // else mentions them, both references are cut, and the parser's own release then frees both
    // records.
    walkEntries(
        stack, false, [&](CmObject* object) { return reached.count(object) != 0; }, cut, &references);
    cutAll(references);
}

void FXmlArchiveParser::cutReferences(FAttributes& tree) {
    std::vector<CmObject*> stack{&tree};
    std::unordered_set<CmObject*> seen;
    std::vector<FXmlReference*> references;
    // Every part of a tree read is held by the part above it alone: a part held more often is kept
    // by a reader. References are followed: a record that only references reach may refer to itself.
    walkEntries(
        stack, true,
        [&tree](CmObject* object) {
            // A set that a loading object has retained has a count of 2, so the walk leaves it and
            // its references alone. The tree itself is exempt because the caller may hold it more
            // than once, and records and references because several holders are normal for them.
            return object != &tree && !object->isKindOf("FXmlObject") && object->getRefCount() > 1;
        },
        seen, &references);
    cutAll(references);
}

void FXmlArchiveParser::resolveReferences() {
    for (FXmlReference* reference : pendingReferences) {
        // Since this runs after parsing, a reference may stand before or after its object in the
        // document. One whose ID has no record stays without a target, and the writer writes it
        // out again as an ID line.
        auto found = instances.find(reference->getID());
        if (found != instances.end()) reference->setTarget(found->second);
        reference->release();
    }
    pendingReferences.clear();
}

bool FXmlArchiveParser::enter(bool isEmpty, int32 state, CmObject* current, bool isRoot) {
    // endElement pops one frame whatever the element was, so each non-empty element that is
    // accepted has to push exactly one. An empty element pushes none.
    if (isEmpty) return true;
    // The frame has a reference of its own, so the object stays valid until its end tag even if
    // the set or list it was meant for did not keep it.
    if (current) current->incRef();
    Frame frame;
    frame.state = state;
    frame.current = current;
    frame.isRoot = isRoot;
    frames.push_back(frame);
    return true;
}

bool FXmlArchiveParser::enterSame(bool isEmpty) {
    // Used for elements that open no container of their own: what stands inside them goes to the
    // same place as its surroundings.
    const Frame frame = frames.back();
    return enter(isEmpty, frame.state, frame.current);
}

void FXmlArchiveParser::leave() {
    // The bottom frame is not popped, so a surplus end tag does no harm to the stack.
    if (frames.size() <= 1) return;
    const Frame frame = frames.back();
    frames.pop_back();
    // Only the frame of the outermost root element carries this mark; read takes a document
    // without it for cut short.
    if (frame.isRoot) rootClosed = true;
    releaseObject(frame.current);
}

FAttributes* FXmlArchiveParser::containerOf(const Frame& frame) const {
    // At the top level this is the caller's set, which may be null. Lists, byte blocks and skipped
    // parts give null, and the callers refuse a named member there.
    if (frame.state == kTopLevel) return target;
    if (frame.current && frame.current->isKindOf("FAttributes")) return static_cast<FAttributes*>(frame.current);
    return nullptr;
}

FXmlReference* FXmlArchiveParser::newReference(uint64 id) {
    auto* reference = new FXmlReference(id);
    // The reference made by new goes to the caller, who hands it to a set or list; this second one
    // belongs to the queue until resolveReferences releases it.
    reference->incRef();
    pendingReferences.push_back(reference);
    return reference;
}

bool FXmlArchiveParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void*) {
    if (frames.empty()) return false;
    if (!isEmpty && getDepth() > kMaxDepth) {
        setErrorCode(kMalformed);
        return false;
    }
    // A copy: opening a frame may move the stack.
    const Frame frame = frames.back();
    // Everything under a skipped element is skipped as well, but it still pushes frames, so that
    // the end tags find their match.
    if (frame.state == kSkipping) return enter(isEmpty, kSkipping, nullptr);

    // The state stays as it was, so the root elements inside are met at the top level.
    if (is(name, "rootObjects")) return enterSame(isEmpty);
    if (is(name, "root")) return startRoot(attributes, isEmpty);
    if (is(name, "int") || is(name, "float") || is(name, "string")) {
        const char* member = valueOf(attributes, "name");
        const char* value = valueOf(attributes, "value");
        // An element without a name, or a string without a value, is passed over instead of
        // failing the document.
        if (!member || (name[0] == 's' && !value)) return enterSame(isEmpty);
        FAttributes* container = containerOf(frame);
        if (!container) return false;
        // The name is one of the three tested above, so its first letter is enough to tell them
        // apart.
        if (name[0] == 'i') {
            container->setInt(member, FAttributeValue::parseInt(value));
        } else if (name[0] == 'f') {
            double number = 0;
            FAttributeValue::parseFloat(value, number);
            container->setFloat(member, number);
        } else {
            container->setString(member, value, true);
        }
        return enterSame(isEmpty);
    }
    if (is(name, "bin") || is(name, "member")) {
        const char* member = valueOf(attributes, "name");
        FAttributes* container = containerOf(frame);
        if (!member || !container) return false;
        const bool binary = name[0] == 'b';
        CmObject* object = binary ? static_cast<CmObject*>(new FMemoryStream) : new FAttributes;
        // An empty-element tag is an empty block or set; it never takes what follows as content.
        enter(isEmpty, binary ? kInBinary : kInMember, object);
        container->setObject(member, object, 1);
        return true;
    }
    if (is(name, "list")) return startList(attributes, isEmpty);
    if (is(name, "item")) return startItem(attributes, isEmpty);
    if (is(name, "obj")) return startObject(attributes, isEmpty);

    // Names the format does not know are refused below the top level. At the top level just the
    // expected root name is accepted.
    if (frame.state != kTopLevel) return false;
    if (std::strcmp(name, rootName.str()) != 0) {
        setErrorCode(kMalformed);
        return false;
    }
    // Only the bottom frame is open when the outermost root arrives. An element of the same name
    // inside it is accepted, but its end does not count as the end of the document.
    const bool isRoot = frames.size() == 1;
    if (isRoot && isEmpty) rootClosed = true;
    return enter(isEmpty, kTopLevel, nullptr, isRoot);
}

bool FXmlArchiveParser::startRoot(const CmArray& attributes, bool isEmpty) {
    // Root entries need both a table and a member list to go to; a document read as a single tree
    // must not contain them.
    if (!objectTable || !rootMembers) return false;
    const char* member = valueOf(attributes, "name");
    if (!member) return false;
    // The two forms are told apart by the tag: an empty element with an ID is an entry of the
    // object table, and an element with content is a root member whose tree follows.
    if (isEmpty) {
        const uint64 id = idOf(valueOf(attributes, "ID"));
        if (id == 0) return false;
        objectTable->setObject(member, newReference(id), 1);
        return true;
    }
    auto* tree = new FAttributes;
    enter(false, kInObject, tree);
    rootMembers->setObject(member, tree, 1);
    return true;
}

bool FXmlArchiveParser::startList(const CmArray& attributes, bool isEmpty) {
    const char* member = valueOf(attributes, "name");
    const char* type = valueOf(attributes, "type");
    if (!member || !type) return false;
    FAttrList* list = nullptr;
    // The state chosen here decides in startItem how the items are read.
    int32 state = kSkipping;
    if (is(type, "obj")) {
        list = new FObjectList(true);
        state = kInObjectList;
    } else if (is(type, "list")) {
        list = new FSubList;
        state = kInSubList;
    } else if (is(type, "int")) {
        list = new FIntList;
        state = kInIntList;
    } else if (is(type, "float")) {
        list = new FFloatList;
        state = kInFloatList;
    } else if (is(type, "string")) {
        list = new FStringList(true);
        state = kInStringList;
    } else {
        // A list of an unknown type is skipped with its content and does not fail the document.
        return enter(isEmpty, kSkipping, nullptr);
    }
    FAttributes* container = containerOf(frames.back());
    if (!container) {
        list->release();
        return false;
    }
    enter(isEmpty, state, list);
    container->setObject(member, list, 1);
    return true;
}

bool FXmlArchiveParser::startItem(const CmArray& attributes, bool isEmpty) {
    const Frame frame = frames.back();
    const char* value = valueOf(attributes, "value");
    CmObject* current = frame.current;
    switch (frame.state) {
    case kInIntList:
        // Items of number, string and object lists carry their content in an attribute and must be
        // empty elements; an item of a nested list holds a tree and must not be empty.
        if (!isEmpty || !current || !current->isKindOf("FIntList")) return false;
        static_cast<FIntList*>(current)->add(FAttributeValue::parseInt(value));
        return true;
    case kInFloatList: {
        if (!isEmpty || !current || !current->isKindOf("FFloatList")) return false;
        double number = 0;
        FAttributeValue::parseFloat(value, number);
        static_cast<FFloatList*>(current)->add(number);
        return true;
    }
    case kInStringList:
        if (!isEmpty || !current || !current->isKindOf("FStringList")) return false;
        // An item without a value adds nothing, so the list gets shorter rather than holding an
        // empty string.
        if (value) static_cast<FStringList*>(current)->add(value);
        return true;
    case kInObjectList: {
        if (!isEmpty || !current || !current->isKindOf("FObjectList")) return false;
        const uint64 id = idOf(value);
        if (id == 0) return false;
        FXmlReference* reference = newReference(id);
        // When the list does not take the reference, the caller's share is given back here; the
        // queue still holds its own until the references are resolved.
        if (!static_cast<FObjectList*>(current)->add(reference)) reference->release();
        return true;
    }
    case kInSubList: {
        if (isEmpty || !current || !current->isKindOf("FSubList")) return false;
        auto* tree = new FAttributes;
        enter(false, kInSubListItem, tree);
        // The tree was entered first, so after a refused add it lives on in the frame and its
        // members can still be read.
        if (!static_cast<FSubList*>(current)->add(tree)) tree->release();
        return true;
    }
    default:
        // Outside a list an item has no meaning of its own, and its content is treated as its
        // parent's.
        return enterSame(isEmpty);
    }
}

bool FXmlArchiveParser::startObject(const CmArray& attributes, bool isEmpty) {
    if (attributes.getCount() == 0) return false;
    const uint64 id = idOf(valueOf(attributes, "ID"));
    if (id == 0) return false;
    const char* className = valueOf(attributes, "class");
    const char* member = valueOf(attributes, "name");
    const Frame frame = frames.back();
    FAttributes* container = nullptr;
    FObjectList* list = nullptr;
    if (frame.state != kTopLevel && frame.current && frame.current->isKindOf("FObjectList")) {
        // An object list takes objects without names; elsewhere a name is needed for the object to
        // be stored in a set.
        list = static_cast<FObjectList*>(frame.current);
    } else {
        container = containerOf(frame);
        // Inside anything but a set or an object list there is no place for an object.
        if (!container && frame.state != kTopLevel) return false;
    }

    // A class marks the full form of an object; without one the element is just a mention by ID.
    if (className) {
        auto* tree = new FAttributes;
        auto* instance = new FXmlInstance(id, className, tree);
        // The frame holds the set, not the record, so the members that follow can be filled in
        // even if the record is released below.
        enter(isEmpty, kInObject, tree);
        // The first record with an ID wins. A second one with the same ID can still be stored
        // where it stands, but references lead to the first.
        if (instances.emplace(id, instance).second) instance->incRef();
        if (container && member) {
            container->setObject(member, instance, 1);
        } else if (list) {
            if (!list->add(instance)) instance->release();
        } else {
            // Kept by the table of instances alone, for the references to it.
            instance->release();
        }
        return true;
    }

    // A mention must have a name, even inside an object list.
    if (!member || (!container && !list)) return false;
    FXmlReference* reference = newReference(id);
    if (container) {
        container->setObject(member, reference, 1);
    } else if (!list->add(reference)) {
        reference->release();
    }
    return enterSame(isEmpty);
}

bool FXmlArchiveParser::endElement(const char*, void*) {
    leave();
    return true;
}

void FXmlArchiveParser::characters(const char* text, int32 length, void*) {
    if (frames.empty()) return;
    Frame& frame = frames.back();
    if (frame.state != kInBinary || !frame.current || !frame.current->isKindOf("FMemoryStream")) return;
    auto* stream = static_cast<FMemoryStream*>(frame.current);
    // A call without text ends a run: the block is trimmed, set back to its start for readers, and
    // a single digit left over is dropped.
    if (length <= 0) {
        stream->compact();
        stream->rewind();
        frame.digits = 0;
        return;
    }
    // Texts split by markup are joined rather than written over each other.
    stream->seek(0, 2);
    // Half the length plus one covers the digit that may be left from the previous call: 3
    // characters and one waiting digit make 2 bytes, and 3 / 2 + 1 is 2.
    reserve(*stream, length / 2 + 1);
    uint8 bytes[1024];
    int32 count = 0;
    for (int32 i = 0; i < length; i++) {
        const int32 digit = hexDigit(text[i]);
        if (digit < 0) continue;
        // The first digit of a pair is kept in the frame, not in a local, because a pair may be
        // split between two calls. An A at the end of one text and an F at the start of the next
        // give 10 * 16 + 15 = 175.
        if (frame.digits == 0) {
            frame.high = uint8(digit);
            frame.digits = 1;
            continue;
        }
        frame.digits = 0;
        bytes[count++] = uint8((frame.high << 4) | digit);
        // Bytes go to the stream in blocks of 1024; the remainder follows after the loop.
        if (count == int32(sizeof bytes)) {
            stream->write(bytes, count);
            count = 0;
        }
    }
    if (count > 0) stream->write(bytes, count);
}
