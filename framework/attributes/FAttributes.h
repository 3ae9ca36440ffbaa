#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/attributes/IAttributes.h"

class FAttrList;

// The universal property bag: an ordered set of named members, each holding one typed value
// (an FAttributeValue). Objects save their state into one and restore it from one; the
// attribute archives turn trees into files. Members keep the order in which they
// were first stored; storing under an existing name replaces the value in place. The member
// array is itself counted: after storeAttributes or loadAttributes two sets share it.
//
// Ownership modes of stored objects: 0 borrowed (the caller keeps the object alive while the
// member holds it), 1 owned (the tree takes over the caller's reference), 2 shared (the tree
// adds its own reference). Getters marked retained hand the caller a reference; everything else
// handed out is valid only while the member stays unchanged.
//
// Walking the tree (for the archives): getMemberCount and getMember give the members in order;
// each FStringIDAttribute has its name, kind and value (FAttributeValue).
class FAttributes : public CmObject, public IAttributes {
    CM_DECLARE_CLASS(FAttributes, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kAdditionalAttributes = "Additional Attributes";

    FAttributes() = default;
    // The clone rule: a new member array with clones of the members without mark 2.
    FAttributes(const FAttributes& other);
    FAttributes& operator=(const FAttributes&) = delete;
    ~FAttributes() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)
    CmObject* clone() const override { return new FAttributes(*this); }

    // The binary attribute form (FBinArchive) on the archive's stream. Reading adds to or replaces
    // the members present and fails when a reference names no record of the tree.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Both make the two sets share one member array.
    bool storeAttributes(FAttributes& target) override;
    bool loadAttributes(FAttributes& source) override;

    // IAttributes.
    int32 set(const char* name, FTaggedValue& value) override;
    int32 queue(const char* name, FTaggedValue& value) override;
    int32 setBinaryData(const char* name, const void* data, uint32 size, bool copy) override;
    int32 get(const char* name, FTaggedValue& value) override;
    int32 unqueue(const char* name, FTaggedValue& value) override;
    int32 getQueueItemCount(const char* name) override;
    int32 resetQueue(const char* name) override;
    int32 resetAllQueues() override;
    int32 getBinaryData(const char* name, void* buffer, uint32 size) override;
    uint32 getBinaryDataSize(const char* name) override;

    // A new empty set's IAttributes part, with its one reference.
    static FUnknown* create();

    // Single members; each answers true unless said otherwise.
    bool setInt(const char* name, int64 value);
    bool setFloat(const char* name, double value);
    // Without copy the member refers to the caller's text, which must stay alive and unchanged
    // until the member is changed, removed or made self-contained, and the tree is destroyed.
    bool setString(const char* name, const char* text, bool copy);
    // The same with the string's text (the empty text when it has none); without copy the string
    // must stay unchanged for that long.
    bool setString(const char* name, const FTypes::String& text, bool copy);
    // A null object changes nothing.
    bool setObject(const char* name, CmObject* object, int32 mode);
    // A null set removes the member.
    bool setAttributes(const char* name, FAttributes* attributes, int32 mode);
    // With copy a CmBuffer with a copy of the bytes; without, an FAttrBuffer that refers to the
    // caller's bytes (kept alive and unchanged like a text stored without copy). False for null
    // bytes with a size.
    bool setBinary(const char* name, const void* data, uint32 size, bool copy);
    // The object stores itself into a new nested set under name; false (nothing stored) when it
    // refuses. Texts and bytes it stores without copy are copied, so the set outlives the object.
    bool storeObject(const char* name, CmObject* object);
    // The object loads itself from the nested set of that name; false when there is none.
    bool restoreObject(const char* name, CmObject* object);
    bool contains(const char* name) const;
    bool remove(const char* name);
    bool removeAll();

    // Numbers: an integer as is, a double truncated toward zero (clamped to the int64 range), a
    // text parsed as a decimal (a text that is no number gives 0). False, with out unchanged,
    // when the member is missing, has no text or is of another kind. The narrower forms store
    // the low bits.
    bool getInt(const char* name, int64& out) const;
    bool getInt(const char* name, int32& out) const;
    bool getInt(const char* name, uint32& out) const;
    bool getInt(const char* name, int16& out) const;
    bool getInt(const char* name, uint16& out) const;
    bool getInt(const char* name, int8& out) const;
    bool getInt(const char* name, uint8& out) const;
    // 0 when missing.
    int64 getInt(const char* name) const;
    // True in out for numbers greater than 0.
    bool getBool(const char* name, bool& out) const;
    // A double as is, an integer converted, a text parsed (false when nothing converts).
    bool getFloat(const char* name, double& out) const;
    bool getFloat(const char* name, double* out) const { return out && getFloat(name, *out); }
    bool getFloat(const char* name, float& out) const;
    double getFloat(const char* name) const;
    // The text of a text member or of a CmString object member; null otherwise. It belongs to
    // the tree.
    const char* getString(const char* name) const;
    bool getString(const char* name, FTypes::String& out) const;
    // The member's object (an entry replaced by the object it stands for, which may make it);
    // null unless it is of kind (when given). Retained.
    CmObject* getObject(const char* name, const char* kind = nullptr) const;
    // The nested set of that name (an entry does not count); not retained.
    FAttributes* getAttributes(const char* name) const;
    // The stored attributes of an entry member; not retained.
    FAttributes* getObjectAttributes(const char* name) const;
    // The bytes of a CmBuffer, FAttrBuffer or FMemoryStream member; null otherwise.
    const void* getBinary(const char* name) const;
    uint32 getBinarySize(const char* name) const;
    // Exactly size bytes, when the member has at least that many.
    bool copyBinary(const char* name, void* destination, uint32 size) const;

    // Lists. A list member is made on the first append and stored owned; appending under a name
    // whose member is not a list of the expected class replaces that member. Each list has one
    // read position; the unqueue operations read at it and advance it, and at the end they reset
    // it to 0 and report the end.
    bool queueInt(const char* name, int64 value);
    bool queueFloat(const char* name, double value);
    // The first append fixes whether the list copies its texts; an append with the other choice
    // fails. Texts appended without copy must stay alive and unchanged while the list holds them.
    bool queueString(const char* name, const char* text, bool copy);
    // A new list owns its objects when owned is set; an append with the other choice fails.
    bool queueObject(const char* name, CmObject* object, bool owned);
    // The sub list takes over the caller's reference.
    bool queueAttributes(const char* name, FAttributes* attributes);
    // The object stores itself into a new set (made self-contained with detach), appended to the
    // sub list.
    bool queueStoredObject(const char* name, CmObject* object, bool detach);
    bool unqueueInt(const char* name, int64& out);
    bool unqueueInt(const char* name, int32& out);
    bool unqueueInt(const char* name, int16& out);
    bool unqueueFloat(const char* name, double& out);
    bool unqueueString(const char* name, FTypes::String& out);
    // Retained; null at the end, and null (position advanced) for an element whose object is
    // null or not of kind.
    CmObject* unqueueObject(const char* name, const char* kind = nullptr);
    // Retained; null at the end.
    FAttributes* unqueueAttributes(const char* name);
    bool unqueueStoredObject(const char* name, CmObject* object);
    int32 getListCount(const char* name) const;
    // False when the member is no list.
    bool rewindList(const char* name);
    // Every list of the tree and of its nested sets back to position 0.
    void rewindLists();

    // Copies the members of the nested set name (default "Additional Attributes") into list:
    // numbers as such, texts as copies, objects with a reference of the list's own. With
    // keepExisting names the list holds already are skipped. False when there is no such set.
    bool loadAdditionalAttributes(FNamedValueList& list, const char* name = nullptr, bool keepExisting = false);
    // Keys are the first four bytes of each member name, the first byte lowest.
    bool loadAdditionalAttributes(FIDValueList& list, const char* name = nullptr, bool keepExisting = false);
    // The reverse: the list's archivable numbers, texts and objects into a new nested set stored
    // under name. Texts are copied, so the tree never refers to the list's texts; objects are
    // stored borrowed, so the list must keep them alive while the tree holds them.
    bool storeAdditionalAttributes(const FNamedValueList& list, const char* name = nullptr);
    // Member names are the four bytes of each ID, lowest first.
    bool storeAdditionalAttributes(const FIDValueList& list, const char* name = nullptr);

    // Path look-ups: "a|b" names b inside the member a; a name without '|' is searched through
    // the whole tree. findAttributes gives a nested set (not retained); findValue writes the
    // first number or text member found into out (a text not owned by out).
    FAttributes* findAttributes(const char* path) const;
    bool findValue(const char* path, FTaggedValue& out) const;

    // Makes the tree independent of live objects and caller memory: objects become recorded
    // entries (FXmlInstance, FXmlReference for further uses of the same object), referenced
    // texts and bytes become copies. False at the first object that cannot be recorded; the
    // members processed before keep their new values.
    bool makeSelfContained();

    int32 getMemberCount() const { return members.getCount(); }
    // The member at index in order; null beyond the count.
    FStringIDAttribute* getMember(int32 index) const { return members.at(index); }
    FStringIDAttribute* findMember(const char* name) const { return members.find(name); }
    FMemberList& getMembers() { return members; }
    const FMemberList& getMembers() const { return members; }

    // The object of an object member, or the CmObject behind an interface member; null for
    // other kinds. No reference is added; entries are not replaced.
    static CmObject* objectOf(const FAttributeValue* value);

private:
    struct Walk;
    struct Path;

    CmObject* memberObject(const char* name, const char* kind = nullptr) const;
    // The list member of that class, or null.
    FAttrList* listOf(const char* name, const char* className) const;
    // The list member of that class, made (replacing another member) when there is none.
    FAttrList* makeList(const char* name, const char* className, FAttrList* (*make)());
    bool numberOf(const FAttributeValue* value, int64& out) const;
    bool unqueueNumber(const char* name, int64& out);
    bool makeSelfContained(Walk& walk, const Path* parents);
    bool makeMemberSelfContained(FStringIDAttribute* member, Walk& walk, const Path& here);
    // The entry recording object: a reference when it was recorded before in this walk.
    CmObject* entryFor(CmObject* object, Walk& walk, const Path* path);
    const FAttributes* findAttributes(const char* path, const Path* parents) const;
    bool findValue(const char* path, FTaggedValue& out, const Path* parents) const;
    void rewindLists(const Path* parents);

    FMemberList members;
};
