#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/attributes/IAttributeList2.h"

// A named-value list offered to components through IAttributeList2, either over a list of its
// own or over a caller's list that it does not own. Components get an empty one from the host
// classes under either list identifier.
class FAttributeListImp : public CmObject, public IAttributeList2 {
    CM_DECLARE_CLASS(FAttributeListImp, CmObject)
public:
    // With null the object makes and owns its own list; else it works on list, which the caller
    // keeps alive for as long as this object exists.
    explicit FAttributeListImp(FNamedValueList* list = nullptr);
    FAttributeListImp(const FAttributeListImp&) = delete;
    FAttributeListImp& operator=(const FAttributeListImp&) = delete;
    ~FAttributeListImp() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    bool setInt(const char* name, int64 value) override;
    int64 getInt(const char* name) override;
    bool getInt(const char* name, int64* value) override;
    bool setFloat(const char* name, double value) override;
    double getFloat(const char* name) override;
    bool getFloat(const char* name, double* value) override;
    bool setString(const char* name, const char* text) override;
    const char* getString(const char* name) override;
    bool contains(const char* name) override;
    bool remove(const char* name) override;
    bool isEmpty() override;
    int32 copyTo(IAttributeList* target) override;
    bool setBinary(const char* name, const void* data, int32 size) override;
    bool getBinary(const char* name, const void** data, int32* size) override;
    const void* getBinaryData(const char* name, int32 minimumSize) override;
    bool setObject(const char* name, FUnknown* object) override;
    FUnknown* getObject(const char* name) override;

    FNamedValueList& getList() { return *list; }

    // A new object with its own list, as its IAttributeList2 part with the one reference.
    static FUnknown* create();

private:
    FNamedValueList* list;
    bool ownsList;
};
