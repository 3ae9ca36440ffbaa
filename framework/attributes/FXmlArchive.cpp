/*
 * Turns attribute trees and the objects in them into lines of XML on a stream, and hands reading
 * over to FXmlArchiveParser. A write uses one XmlArchiveWriter, which builds a line at a time in a
 * pooled buffer and sends it off once it is complete. Sets, lists and byte blocks are written
 * where they stand; other objects get an ID, appear in full once and as an ID afterwards. Objects
 * met too deep are queued, and writePending must write them before the root element closes. A
 * failure stops the write, leaving the lines already sent on the stream.
 */
#include "framework/attributes/FXmlArchive.h"

#include "framework/attributes/FAttrBuffer.h"
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlArchiveParser.h"
#include "framework/attributes/FXmlCharacterReferences.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/object/CmBuffer.h"
#include "framework/object/CmBufferPool.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>
#include <vector>

namespace {

constexpr int32 kIndent = 3;
// Objects first met deeper than this are written after the root's members.
constexpr int32 kInPlaceDepth = 7;
constexpr uint32 kBytesPerLine = 32;

// Big enough for "%.50g" of any double and "%lld" of any int64.
struct Number {
    // The longest double takes 57 characters: a sign, one digit, the point, 49 more digits and an
    // exponent such as e-308. The conversions are given one byte less than the array, which keeps
    // room for the terminator.
    char text[80];
};

// Integers as "%lld", doubles as "%.50g", both as printf writes them in the C locale.
const char* format(Number& number, int64 value) {
    *std::to_chars(number.text, number.text + sizeof number.text - 1, value).ptr = 0;
    return number.text;
}
const char* format(Number& number, double value) {
    auto result =
        std::to_chars(number.text, number.text + sizeof number.text - 1, value, std::chars_format::general, 50);
    *result.ptr = 0;
    return number.text;
}

uint64 idOf(const CmObject* object) {
    // An FXmlObject brings its own ID, so a record that was read from one document is written to
    // the next under the ID it had there.
    if (object->isKindOf("FXmlObject")) return static_cast<const FXmlObject*>(object)->getID();
    return FXmlObject::identityOf(object);
}

// A resolved reference stands for its target.
CmObject* standIn(CmObject* object) {
    // An unresolved reference comes back as itself, to be recognised by isUnresolved; null comes
    // back as null.
    if (object && object->isKindOf("FXmlReference"))
        if (FXmlInstance* target = static_cast<FXmlReference*>(object)->getTarget()) return target;
    return object;
}

bool isUnresolved(const CmObject* object) {
    // Such a reference has nothing but its ID to write, so it is neither marked as written nor
    // queued.
    return object->isKindOf("FXmlReference") && !static_cast<const FXmlReference*>(object)->getTarget();
}

// Writes the archive's lines. Every object that enters the table of written objects or the list
// of pending objects is retained until the write ends: objects of temporary trees (what an
// object stores about itself) stay alive while they are pending, and no address can be reused
// by another object that would then pass for one already written.
class XmlArchiveWriter {
public:
    explicit XmlArchiveWriter(FStream& output) : stream(output) { CmBufferPool::getInstance().acquire(line, 1024); }
    ~XmlArchiveWriter() {
        CmBufferPool::getInstance().recycle(line);
        for (CmObject* object : pending)
            object->release();
        for (CmObject* object : written)
            object->release();
    }
    // The destructor releases what both containers hold, so a copy would release the same objects
    // a second time.
    XmlArchiveWriter(const XmlArchiveWriter&) = delete;
    XmlArchiveWriter& operator=(const XmlArchiveWriter&) = delete;

    bool startTag(int32 depth, const char* element, const char* name = nullptr) {
        begin(depth, element);
        if (name) attribute("name", name);
        return finish(">");
    }
    bool endTag(int32 depth, const char* element) {
        line.clear();
        indent(depth);
        put("</");
        put(element);
        return finish(">");
    }
    bool emptyLine() {
        line.clear();
        return finish(nullptr);
    }
    // An empty element of kind element with a name and the object's ID.
    bool idLine(int32 depth, const char* element, const char* name, uint64 id) {
        Number number;
        begin(depth, element);
        attribute("name", name);
        // An ID above the int64 range comes out negative: 18446744073709551615 is written as -1,
        // which strtoull in the parser turns back into the same 64 bits.
        attribute("ID", format(number, int64(id)));
        return finish("/>");
    }

    bool isWritten(CmObject* object) const { return written.count(object) != 0; }
    void markWritten(CmObject* object) {
        // Only the first insertion takes a reference, to match the single release per entry in the
        // destructor.
        if (written.insert(object).second) object->incRef();
    }
    void addPending(CmObject* object) {
        // This reference is separate from the one markWritten takes; the destructor gives back
        // both.
        object->incRef();
        pending.push_back(object);
    }

    bool writeMembers(const FAttributes& tree, int32 depth);
    bool writeObject(CmObject* object, int32 depth, const char* memberName);
    // The pending objects, each after an empty line, then one more empty line; nothing when
    // none is pending. Objects that become pending meanwhile are written too.
    bool writePending();

private:
    bool writeMember(const char* name, CmObject* object, int32 depth);
    bool writeList(const char* name, FAttrList* list, int32 depth);
    bool writeListElements(FAttrList* list, int32 depth);
    bool writeBinary(const char* name, const uint8* bytes, uint64 size, int32 depth);

    void indent(int32 depth) {
        for (int32 i = 0; i < depth * kIndent; i++)
            put(uint8(' '));
    }
    void begin(int32 depth, const char* element) {
        line.clear();
        indent(depth);
        put(uint8('<'));
        put(element);
    }
    // Values are escaped; one the reader could not take back makes the line fail.
    void attribute(const char* name, const char* value) {
        put(uint8(' '));
        put(name);
        put("=\"");
        // Remembers where the value begins, so that its length can be measured after escaping. The
        // limit therefore applies to the text between the quotes, with its character references
        // written out.
        const uint32 start = line.getFillSize();
        if (!appendXmlEscaped(line, value ? value : "")) built = false;
        if (line.getFillSize() - start > uint32(FXmlParser::kMaxAttributeValue)) built = false;
        put(uint8('"'));
    }
    void put(const char* text) { built &= line.put(text); }
    void put(uint8 byte) { built &= line.put(byte); }
    // Ends the line with closing and a CR and writes it.
    bool finish(const char* closing) {
        if (closing) put(closing);
        put(uint8('\r'));
        // Failures while the line was being built are collected in built and answered here, once
        // per line. A bad line is not sent to the stream at all, and the flag is reset for the
        // next one.
        const bool good = built;
        built = true;
        const int64 count = line.getFillSize();
        return good && stream.write(line.getData(), count) == count;
    }

    FStream& stream;
    CmBuffer line;
    bool built = true;
    std::unordered_set<CmObject*> written;
    std::vector<CmObject*> pending;
    size_t nextPending = 0;
};

bool XmlArchiveWriter::writeMembers(const FAttributes& tree, int32 depth) {
    const int32 count = tree.getMemberCount();
    for (int32 i = 0; i < count; i++) {
        const FStringIDAttribute* member = tree.getMember(i);
        if (!member) continue;
        const char* name = member->getKey();
        Number number;
        switch (member->getKind()) {
        case FAttributeValue::kInteger:
            begin(depth, "int");
            attribute("name", name);
            attribute("value", format(number, member->getInt()));
            if (!finish("/>")) return false;
            break;
        case FAttributeValue::kFloat:
            begin(depth, "float");
            attribute("name", name);
            attribute("value", format(number, member->getFloat()));
            if (!finish("/>")) return false;
            break;
        case FAttributeValue::kString:
            begin(depth, "string");
            attribute("name", name);
            // A null string is written as an empty value, because attribute puts an empty text in
            // its place.
            attribute("value", member->getString());
            if (!finish("/>")) return false;
            break;
        case FAttributeValue::kObject:
        case FAttributeValue::kInterface:
            // Interfaces that are no CmObject are left out.
            if (CmObject* object = FAttributes::objectOf(member))
                if (!writeMember(name, object, depth)) return false;
            break;
        // Members of other kinds leave no trace in the document and do not make the write fail.
        default:
            break;
        }
    }
    return true;
}

bool XmlArchiveWriter::writeMember(const char* name, CmObject* object, int32 depth) {
    // The tests for sets, lists and byte blocks come before any look at identity. These are
    // written by value wherever they are met, so a set held by two members appears twice in the
    // document. What remains after them is an object with an ID.
    if (object->isTypeOf("FAttributes")) {
        return startTag(depth, "member", name) && writeMembers(*static_cast<FAttributes*>(object), depth + 1) &&
               endTag(depth, "member");
    }
    if (object->isKindOf("FAttrList")) return writeList(name, static_cast<FAttrList*>(object), depth);
    if (object->isTypeOf("CmBuffer")) {
        auto* buffer = static_cast<CmBuffer*>(object);
        return writeBinary(name, buffer->getData(), buffer->getSize(), depth);
    }
    if (object->isTypeOf("FAttrBuffer")) {
        auto* buffer = static_cast<FAttrBuffer*>(object);
        return writeBinary(name, static_cast<const uint8*>(buffer->getData()), buffer->getSize(), depth);
    }
    if (object->isTypeOf("FMemoryStream")) {
        auto* memory = static_cast<FMemoryStream*>(object);
        return writeBinary(name, memory->getData(), uint64(std::max<int64>(memory->getSize(), 0)), depth);
    }
    object = standIn(object);
    if (isUnresolved(object) || isWritten(object)) return idLine(depth, "obj", name, idOf(object));
    // Marking must come before writing. If A holds B and B holds A, the inner A is found marked
    // and becomes an ID line; marked afterwards, the two would write each other without end.
    markWritten(object);
    // Members of the root tree stand at depth 1 and an object's members one deeper, so objects
    // nested directly in each other are written in place for seven levels. One met at depth 8
    // becomes an ID line here, and writePending writes it in full at depth 1.
    if (depth <= kInPlaceDepth) return writeObject(object, depth, name);
    addPending(object);
    return idLine(depth, "obj", name, idOf(object));
}

bool XmlArchiveWriter::writeList(const char* name, FAttrList* list, int32 depth) {
    // An empty list writes nothing and still counts as success, so a reader finds no member of
    // that name. The same goes for a list of a kind not named below.
    if (list->getCount() < 1) return true;
    const char* type = list->isKindOf("FObjectList")   ? "obj"
                       : list->isKindOf("FSubList")    ? "list"
                       : list->isKindOf("FIntList")    ? "int"
                       : list->isKindOf("FFloatList")  ? "float"
                       : list->isKindOf("FStringList") ? "string"
                                                       : nullptr;
    if (!type) return true;
    list->rewind();
    begin(depth, "list");
    attribute("name", name);
    attribute("type", type);
    const bool good = finish(">") && writeListElements(list, depth + 1) && endTag(depth, "list");
    // The list is left rewound whether or not the write succeeded, since writing the elements
    // moved its read position.
    list->rewind();
    return good;
}

bool XmlArchiveWriter::writeListElements(FAttrList* list, int32 depth) {
    const int32 count = list->getCount();
    Number number;
    for (int32 i = 0; i < count; i++) {
        list->setReadPosition(i);
        bool good = true;
        if (list->isKindOf("FObjectList")) {
            // An element seen before, or an unresolved reference, becomes an item whose value is
            // the ID. A new object is written as a nameless obj element right here, whatever the
            // depth: kInPlaceDepth is not consulted for list elements. Null elements are left out,
            // so later ones move up when the list is read back.
            CmObject* element = standIn(static_cast<FObjectList*>(list)->get(i));
            if (!element) continue;
            if (isUnresolved(element) || isWritten(element)) {
                begin(depth, "item");
                attribute("value", format(number, int64(idOf(element))));
                good = finish("/>");
            } else {
                markWritten(element);
                good = writeObject(element, depth, nullptr);
            }
        } else if (list->isKindOf("FSubList")) {
            FAttributes* tree = static_cast<FSubList*>(list)->get(i);
            if (!tree) continue;
            // The set is held while it is written, because writing its members can run
            // storeAttributes of other objects.
            tree->incRef();
            good = startTag(depth, "item") && writeMembers(*tree, depth + 1) && endTag(depth, "item");
            tree->release();
        } else {
            begin(depth, "item");
            if (list->isKindOf("FIntList")) {
                int64 value = 0;
                static_cast<FIntList*>(list)->get(i, value);
                attribute("value", format(number, value));
            } else if (list->isKindOf("FFloatList")) {
                double value = 0;
                static_cast<FFloatList*>(list)->get(i, value);
                attribute("value", format(number, value));
            } else {
                const char* text = static_cast<FStringList*>(list)->get(i);
                // The line already begun is dropped simply by going on: whatever is written next
                // clears the buffer first.
                if (!text) continue;
                attribute("value", text);
            }
            good = finish("/>");
        }
        if (!good) return false;
    }
    return true;
}

bool XmlArchiveWriter::writeBinary(const char* name, const uint8* bytes, uint64 size, int32 depth) {
    static const char digits[] = "0123456789ABCDEF";
    if (!startTag(depth, "bin", name)) return false;
    // Null bytes give an element with no hex lines, whatever size was passed.
    if (!bytes) size = 0;
    // A block of 70 bytes gives lines of 32, 32 and 6 bytes, that is 64, 64 and 12 digits. The
    // high half of each byte comes first, so 175 is written as AF.
    for (uint64 offset = 0; offset < size; offset += kBytesPerLine) {
        line.clear();
        for (int32 i = 0; i <= depth; i++)
            put(uint8('\t'));
        const uint64 end = std::min<uint64>(size, offset + kBytesPerLine);
        for (uint64 i = offset; i < end; i++) {
            put(uint8(digits[bytes[i] >> 4]));
            put(uint8(digits[bytes[i] & 15]));
        }
        if (!finish(nullptr)) return false;
    }
    return endTag(depth, "bin");
}

bool XmlArchiveWriter::writeObject(CmObject* object, int32 depth, const char* memberName) {
    if (!object) return false;
    FAttributes* stored = nullptr;
    FAttributes* fresh = nullptr;
    const char* className = nullptr;
    CmObject* source = object;
    // There are two sources for the members. A record that still has the set it was read with is
    // written from that set under its recorded class name, without an object of that class being
    // needed. Otherwise a live object, either the record's or the one passed in, stores itself
    // into a fresh set.
    if (object->isKindOf("FXmlInstance")) {
        auto* instance = static_cast<FXmlInstance*>(object);
        if (FAttributes* own = instance->getAttributes()) {
            stored = own;
            className = instance->getObjectClassName().str();
        } else {
            source = instance->peekObject();
            if (!source) return false;
        }
    }
    if (!stored) {
        fresh = new FAttributes;
        if (!source->storeAttributes(*fresh)) {
            fresh->release();
            return false;
        }
        stored = fresh;
        className = FXmlObject::persistentNameOf(source);
    }
    Number number;
    begin(depth, "obj");
    // Names of registered classes need no escaping; a class name read from a file may.
    attribute("class", className);
    if (memberName) attribute("name", memberName);
    // The ID is that of the object passed in, not of source, because references to a record name
    // the record's ID.
    attribute("ID", format(number, int64(idOf(object))));
    const bool good = finish(">") && writeMembers(*stored, depth + 1) && endTag(depth, "obj");
    // Only a set made here is given back; a record's own set was merely borrowed. Objects that
    // storeAttributes put into the fresh set survive this when they are queued, since addPending
    // retained them.
    releaseObject(fresh);
    return good;
}

bool XmlArchiveWriter::writePending() {
    if (nextPending >= pending.size()) return true;
    if (!emptyLine()) return false;
    // The loop goes by index and asks for the size each time, because writeObject can append to
    // pending and move its storage. The entries stay in the vector for the destructor to release.
    while (nextPending < pending.size()) {
        CmObject* object = pending[nextPending++];
        if (!writeObject(object, 1, nullptr) || !emptyLine()) return false;
    }
    return true;
}

FFileType genericXmlType("XML File", nullptr, "xml", "xml", "text/xml");

bool registerXmlFileTypes() {
    FFileType::registerFileType(&genericXmlType);
    return true;
}

// Defined after genericXmlType on purpose: objects at namespace scope are constructed in the order
// of their definitions, so the file type exists before this line can lead to its registration.
FPreInitializer xmlFileTypes(registerXmlFileTypes, "FXmlParser", 0);

} // namespace

FXmlArchive::FXmlArchive(FStream* input, bool write) : FAttributeArchiveBase(input, write) {}

FXmlArchive::~FXmlArchive() {
    // The writers are local to the write methods and have returned their line buffers by now, so
    // those are in the pool when it is trimmed.
    CmBufferPool::getInstance().trim(0);
}

const FFileType& FXmlArchive::getFileType() {
    static const FFileType type("Morvantic XML File", "TEXT", "xml", "xml");
    return type;
}

bool FXmlArchive::writeAttributes(const char* rootName, FAttributes& attributes) {
    if (!stream || !rootName) return false;
    XmlArchiveWriter writer(*stream);
    // The order of the calls is the order of the document. Writing the members is what fills the
    // queue, so writePending has to follow it, and the queued objects still belong inside the root
    // element.
    return writer.startTag(0, rootName) && writer.writeMembers(attributes, 1) && writer.writePending() &&
           writer.endTag(0, rootName);
}

bool FXmlArchive::readAttributes(const char* rootName, FAttributes& attributes) {
    if (!stream) return false;
    FXmlArchiveParser parser(stream, &attributes);
    const bool ok = parser.read(rootName);
    // The code is copied because the parser ends with this call.
    errorCode = parser.getErrorCode();
    return ok;
}

bool FXmlArchive::writeObjects(const char* rootName) {
    if (!stream || !rootName) return false;
    XmlArchiveWriter writer(*stream);
    // Table objects appear here just as names with IDs; their full form follows at depth 1 once
    // rootObjects is closed. That order can be read back because the parser connects IDs to
    // objects after the whole document is in.
    if (!writer.startTag(0, rootName) || !writer.startTag(1, "rootObjects")) return false;
    const int32 tableCount = objectTable.getCount();
    for (int32 i = 0; i < tableCount; i++) {
        const FStringIDAttribute* entry = objectTable.at(i);
        CmObject* object = standIn(FAttributes::objectOf(entry));
        if (!object || !writer.idLine(2, "root", entry->getKey(), idOf(object))) return false;
        // An object entered in the table under two names gets two root lines but is queued once.
        if (!isUnresolved(object) && !writer.isWritten(object)) {
            writer.markWritten(object);
            writer.addPending(object);
        }
    }
    const int32 rootCount = rootMembers.getCount();
    for (int32 i = 0; i < rootCount; i++) {
        const FStringIDAttribute* entry = rootMembers.at(i);
        CmObject* object = FAttributes::objectOf(entry);
        if (!object || !writer.startTag(2, "root", entry->getKey())) return false;
        auto* stored = new FAttributes;
        // Each root member is written as the tree it stores, without class or ID. An object that
        // also stands in the table is thus written there separately, in its full form.
        const bool good = object->storeAttributes(*stored) && writer.writeMembers(*stored, 3);
        stored->release();
        if (!good || !writer.endTag(2, "root")) return false;
    }
    return writer.endTag(1, "rootObjects") && writer.writePending() && writer.endTag(0, rootName);
}

bool FXmlArchive::readObjects(const char* rootName) {
    if (!stream) return false;
    FXmlArchiveParser parser(stream, &objectTable, &rootMembers);
    const bool ok = parser.read(rootName);
    errorCode = parser.getErrorCode();
    return ok;
}

bool loadObjectFromXmlStream(FStream* stream, const char* rootName, CmObject* object) {
    if (!stream || !object) return false;
    auto* attributes = new FAttributes;
    FXmlArchive archive(stream, false);
    // The object loads itself only from a document that was read to its end without error.
    const bool ok = archive.readAttributes(rootName, *attributes) && object->loadAttributes(*attributes);
    // What the object did not take of a damaged document may refer to itself: let it go too.
    FXmlArchiveParser::cutReferences(*attributes);
    attributes->release();
    return ok;
}

bool saveObjectToXmlStream(FStream* stream, const char* rootName, CmObject* object) {
    if (!stream || !object) return false;
    auto* attributes = new FAttributes;
    FXmlArchive archive(stream, true);
    // The object stores itself before the first line goes out, so a refusal leaves the stream
    // untouched.
    const bool ok = object->storeAttributes(*attributes) && archive.writeAttributes(rootName, *attributes);
    attributes->release();
    return ok;
}
