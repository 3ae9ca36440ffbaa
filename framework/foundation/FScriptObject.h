#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/attributes/FIntIDAttribute.h"
#include "framework/foundation/FScriptClass.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/object/CmObject.h"

// What scripts address by numeric property and method identifiers.
class IScriptObject : public FUnknown {
public:
    virtual const FScriptClass* getScriptClass() = 0;
    virtual int32 setProperty(int8 id, const FTaggedValue& value) = 0;
    virtual int32 getProperty(int8 id, FTaggedValue& out) = 0;
    virtual int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) = 0;

    static constexpr FUID iid{0x2E7C3C7C, 0x5DFA4340, 0xBD91244A, 0x51679FE7};

protected:
    ~IScriptObject() = default;
};

// Base of objects that scripts address; properties live in a table keyed by identifier, which a
// subclass makes (makeProperties). Results: 0 handled, 1 not.
class FScriptObject : public CmObject, public IScriptObject {
    CM_DECLARE_CLASS(FScriptObject, CmObject)
public:
    FScriptObject() = default;
    FScriptObject(const FScriptObject& other);
    FScriptObject& operator=(const FScriptObject&) = delete;
    ~FScriptObject() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // Integers, doubles, texts (copied) and objects (wrapped in a CmDelegatingUnknown).
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    // Texts and objects are lent, valid while the entry lives.
    int32 getProperty(int8 id, FTaggedValue& out) override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override { return 1; }

    static FIntIDAttribute* findProperty(const FIDValueList* table, int8 id);

protected:
    FIDValueList& makeProperties();
    FIDValueList* properties = nullptr;
};
