#pragma once

#include "framework/foundation/FUID.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

// One entry of the component registry: a named, categorised component with its class identifier
// and the texts that describe it. Built-in components make their instances through a create
// function; plug-in components (FPluginComponent) through their bundle's factory. Descriptions
// are ordered by category, then by name.
class FComponentDescription : public CmObject {
    CM_DECLARE_CLASS(FComponentDescription, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FComponentDescription)
public:
    using CreateFunction = CmObject* (*)(CmObject* context, FComponentDescription* description);

    enum : int32 { kSingleInstance = 1, kAnyNumber = 0x7fffffff };
    static constexpr const char* kVendor = "Morvantic";
    static constexpr const char* kUrl = "http://www.morvantic.com";
    static constexpr const char* kEmail = "support@morvantic.com";

    FComponentDescription() = default;
    // A null identifier gives the all-zero one.
    FComponentDescription(const char* category, const char* name, int32 cardinality, CreateFunction create,
                          const FUID* classId);
    FComponentDescription(const FComponentDescription& other) = default;
    FComponentDescription& operator=(const FComponentDescription&) = delete;

    // By category, then by name; 0 only when both are equal.
    int32 compare(const CmObject* other) const override;

    virtual const FString& getName() const { return name; }
    virtual void setName(const char* text) { name.assign(text); }
    virtual const FString& getCategory() const { return category; }
    virtual const FUID& getClassId() const { return classId; }
    virtual int32 getCardinality() const { return cardinality; }
    virtual void getVendor(FTypes::String& out) const;
    virtual void getUrl(FTypes::String& out) const;
    virtual void getEmail(FTypes::String& out) const;
    // The name of the file the code lies in, and its full path.
    virtual void getFileName(FTypes::String& out) const;
    virtual void getPath(FTypes::String& out) const;
    // A new instance through the create function (null without one); a component that made one
    // is active.
    virtual CmObject* createInstance(CmObject* context);

    // A running number given on the first request (the first is 1).
    int32 getNumber();
    bool isActive() const { return active; }
    void setActive(bool state) { active = state; }

    void setCategory(const char* text) { category.assign(text); }
    void setClassId(const FUID& id) { classId = id; }
    void setCardinality(int32 value) { cardinality = value; }
    int32 getClassFlags() const { return classFlags; }
    void setClassFlags(int32 flags) { classFlags = flags; }
    const FString& getSubCategories() const { return subCategories; }
    void setSubCategories(const char* text) { subCategories.assign(text); }
    const FString& getVersion() const { return version; }
    void setVersion(const char* text) { version.assign(text); }
    const FString& getSdkVersion() const { return sdkVersion; }
    void setSdkVersion(const char* text) { sdkVersion.assign(text); }
    // The sub-folder of the module folder the component's bundle lies in.
    const FString& getLocation() const { return location; }
    void setLocation(const char* text) { location.assign(text); }
    CreateFunction getCreateFunction() const { return create; }

    // The program's own module name, which built-in components report as their file; empty
    // unless the program sets it.
    static FString& programModuleName();

protected:
    int32 classFlags = 0;
    FString subCategories;
    FString version;
    FString sdkVersion;
    FString location;
    CreateFunction create = nullptr;
    int32 cardinality = kSingleInstance;
    FString name;
    FString category;
    FUID classId;
    int32 number = -1;
    bool active = true;
};
