#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/object/FString.h"

#include <unordered_map>
#include <vector>

class FAttributes;
class FXmlInstance;
class FXmlReference;

// Reads the XML attribute archive's documents: one attribute tree into a target set, or the
// archive form into an object table and a root member list. Objects come back as FXmlInstance
// entries (made from their class name on first use) and further uses of them as FXmlReference
// entries, resolved by ID once the whole document has been read.
//
// The content of every element is read by the one running parse: each open element has a frame
// on a heap stack, so nesting costs no machine stack. Documents may nest at most kMaxDepth
// elements (deeper input fails as malformed), which keeps the trees read shallow enough for the
// recursive tree walks that use them. A document counts as read only when its root element has
// been closed.
class FXmlArchiveParser : public FXmlParser {
public:
    static constexpr int32 kMaxDepth = 1000;

    // Single-tree reading: members go into target.
    FXmlArchiveParser(FStream* stream, FAttributes* target);
    // Archive reading: "root" elements go into the table and the list.
    FXmlArchiveParser(FStream* stream, FMemberList* objectTable, FMemberList* rootMembers);
    ~FXmlArchiveParser() override;

    // Reads one document whose root element is rootName, then resolves the references read
    // (references without an instance stay unresolved). False at the first error (see
    // getErrorCode); what was stored before stays.
    bool read(const char* rootName);

    // For a tree read by a single-tree reading whose reader is done with it: the references in
    // the parts no one else holds (sets and lists held only by the tree) let go of their targets.
    // Records a reader never made, referring to themselves or to each other, then go with the
    // tree; parts a reader keeps stay as they are.
    static void cutReferences(FAttributes& tree);

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32 length, void* userData) override;

private:
    // What the content of an open element is read into.
    enum State : int32 {
        kInObject = 0,
        kInMember = 1,
        kInBinary = 2,
        kInIntList = 3,
        kInFloatList = 4,
        kInStringList = 5,
        kInObjectList = 6,
        kInSubList = 7,
        kInSubListItem = 8,
        kTopLevel = 9,
        // Content of an element that is skipped as unknown: everything is accepted and dropped.
        kSkipping = 10
    };
    struct Frame {
        int32 state = kTopLevel;
        // The object being filled (retained): an FAttributes, a list or an FMemoryStream.
        CmObject* current = nullptr;
        bool isRoot = false;
        // Hex decoding of a binary block: digits pending (0 or 1) and the high one.
        int32 digits = 0;
        uint8 high = 0;
    };

    // Opens a frame for the element's content unless the element is empty; answers true.
    bool enter(bool isEmpty, int32 state, CmObject* current, bool isRoot = false);
    // The frame's content is read into its parent's state.
    bool enterSame(bool isEmpty);
    void leave();
    FAttributes* containerOf(const Frame& frame) const;
    // Takes over the caller's reference on the new reference entry and keeps one of its own
    // until the references are resolved.
    FXmlReference* newReference(uint64 id);
    void resolveReferences();
    // A record that the trees read do not reach (not even through references) is kept alive only
    // by references inside such records; those references are cut, so that it goes with the
    // parser instead of being leaked as a cycle.
    void cutUnreachedRecords();

    bool startObject(const CmArray& attributes, bool isEmpty);
    bool startItem(const CmArray& attributes, bool isEmpty);
    bool startList(const CmArray& attributes, bool isEmpty);
    bool startRoot(const CmArray& attributes, bool isEmpty);

    FMemberList* objectTable = nullptr;
    FMemberList* rootMembers = nullptr;
    FAttributes* target = nullptr;
    FString rootName;
    bool rootClosed = false;
    std::vector<Frame> frames;
    // Every instance read, by ID (the first of an ID wins), each with a reference.
    std::unordered_map<uint64, FXmlInstance*> instances;
    // Every reference made, in the order read, each with a reference until resolved.
    std::vector<FXmlReference*> pendingReferences;
};
