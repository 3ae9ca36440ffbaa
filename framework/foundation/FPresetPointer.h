#pragma once

#include "framework/object/CmLinkedList.h"

class FPresetPointerList;

// Follows a preset object for an owner: the owner hears the target's changes, and when the target
// is replaced everywhere the pointer moves to the replacement. The target is retained.
class FPresetPointer : public CmObject {
    CM_DECLARE_CLASS(FPresetPointer, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit FPresetPointer(CmObject* target = nullptr, CmObject* owner = nullptr);
    // The same target for the same owner.
    FPresetPointer(const FPresetPointer& other);
    FPresetPointer& operator=(const FPresetPointer&) = delete;
    // Leaves the global list in every case.
    ~FPresetPointer() override;
    CmObject* clone() const override { return new FPresetPointer(*this); }

    void setTarget(CmObject* object);
    void setOwner(CmObject* object, CmObject* newOwner);
    // Everywhere, telling every owner but except.
    void replaceTarget(CmObject* object, CmObject* except);
    CmObject* getTarget() const { return target; }
    CmObject* getOwner() const { return owner; }

    // "Preset": the target, not owned.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    bool readTarget(FArchive& archive, const char* kind);
    bool writeTarget(FArchive& archive);

private:
    friend class FPresetPointerList;
    CmObject* target = nullptr;
    CmObject* owner = nullptr;
};

// Every pointer with a target; the one dependent of every target, passing changes on to the
// owners.
class FPresetPointerList : public CmLinkedList {
    CM_DECLARE_CLASS(FPresetPointerList, CmLinkedList)
    CM_DECLARE_CLASS_RECORD()
public:
    FPresetPointerList();
    FPresetPointerList(const FPresetPointerList& other) = default;
    CmObject* clone() const override { return new FPresetPointerList(*this); }

    static FPresetPointerList& getGlobal();

    void addPointer(FPresetPointer* pointer);
    void removePointer(FPresetPointer* pointer);
    // Every pointer to old moves to replacement; their owners but except hear message 1 once.
    void replaceEverywhere(CmObject* old, CmObject* replacement, CmObject* except);
    void update(CmObject* sender, int32 message) override;

    // Pointers of the list that target object, other than ignored.
    int32 countTargeting(const CmObject* object, const FPresetPointer* ignored) const;
    // Tells the owners of the pointers to object, but except.
    void tellOwners(CmObject* object, int32 message, CmObject* except);
};

// A preset of several objects: copies of them (is-copy) or pointers to live ones, whose changes
// it collects.
class FMultiPreset : public CmObject {
    CM_DECLARE_CLASS(FMultiPreset, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    FMultiPreset();
    // Is-copy, every member (for pointers: every target) cloned.
    FMultiPreset(const FMultiPreset& other);
    FMultiPreset& operator=(const FMultiPreset&) = delete;
    CmObject* clone() const override { return new FMultiPreset(*this); }

    // Takes over the caller's reference.
    void addPointerTo(CmObject* object);
    CmObject* getMember(int32 index) const;
    int32 countMembers() const { return members.getCount(); }
    bool removeMember(CmObject* member);
    bool getChangedMembers(CmContainer* out) const;
    // Takes over the caller's reference.
    void replaceMember(int32 index, CmObject* object);
    static void replaceMembers(FMultiPreset* multi, CmObject* replacement, CmObject* except);
    bool isCopy() const { return copy; }

    bool isEqual(const CmObject* other) const override;
    void onChanged() override;
    void update(CmObject* sender, int32 message) override;
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    CmObject* memberObject(int32 index) const;
    void addMember(CmObject* object);

    CmLinkedList members;
    CmLinkedList changedMembers;
    bool copy = false;
};
