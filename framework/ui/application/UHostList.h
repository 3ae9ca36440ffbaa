#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/application/IList.h"

#include <vector>

// The host's list of component objects, made by the IList class identifier.
class UHostList : public IList, public CmObject {
    CM_DECLARE_CLASS(UHostList, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    UHostList() = default;
    // The same entries, each with a reference of its own.
    UHostList(const UHostList& other);
    UHostList& operator=(const UHostList&) = delete;
    ~UHostList() override;
    CmObject* clone() const override { return new UHostList(*this); }

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 getCount() override { return int32(entries.size()); }
    FUnknown* getAt(int32 index) override;
    void add(FUnknown* object) override;
    void remove(FUnknown* object) override;

    // The create function of the host class: a new empty list's IList part, one reference.
    static FUnknown* createInstance();

private:
    std::vector<FUnknown*> entries;
};
