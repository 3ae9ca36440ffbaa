#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/object/FString.h"

// One group of the defaults store: named typed values under a group name and a version.
// Groups are equal and ordered by name ignoring case. Reading a value of another kind converts
// as attribute values do: texts parse as numbers, integers and floats do not convert into each
// other (0).
class FDefaults : public CmObject {
    CM_DECLARE_CLASS(FDefaults, CmObject)
    CM_DECLARE_CLONE(FDefaults)
public:
    explicit FDefaults(const char* name = nullptr, int32 version = 0);
    // Name, version and copies of the values.
    FDefaults(const FDefaults& other);
    FDefaults& operator=(const FDefaults&) = delete;
    ~FDefaults() override;

    bool isEqual(const CmObject* other) const override;
    // strcasecmp order of the names; -1 for an object that is no group.
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;

    // "Group", "Version" (left out for 0) and the nested set "Values" (left out without values).
    bool storeAttributes(FAttributes& attributes) override;
    // Name and version where present, then the values; true.
    bool loadAttributes(FAttributes& attributes) override;

    bool isEmpty() const { return values.isEmpty(); }

    // The text of a text value (or of a CmString object value); null otherwise. It belongs to
    // the group.
    const char* getString(const char* key) const;
    // The low 32 bits; 0 when absent.
    int32 getInt(const char* key) const;
    // False, out untouched, when absent.
    bool getInt(const char* key, int32& out) const;
    int64 getInt64(const char* key) const;
    bool getInt64(const char* key, int64& out) const;
    double getFloat(const char* key) const;
    bool getFloat(const char* key, double& out) const;
    // The object of an object value or the framework object behind an interface value, when of
    // kind (if given); not retained.
    CmObject* getObject(const char* key, const char* kind = nullptr) const;

    bool setInt(const char* key, int32 value) { return setInt64(key, value); }
    bool setInt64(const char* key, int64 value);
    bool setFloat(const char* key, double value);
    // The text is copied.
    bool setString(const char* key, const char* text);
    // The group takes over the caller's reference; null removes the key.
    bool setObject(const char* key, CmObject* object);
    // A pointer kept without any reference; null removes the key.
    bool setInterface(const char* key, FUnknown* object);

    // Each sets only an absent key: false when a value of any kind is there.
    bool initInt(const char* key, int32 value);
    bool initInt64(const char* key, int64 value);
    bool initFloat(const char* key, double value);
    bool initString(const char* key, const char* text);

    // False when absent.
    bool remove(const char* key);

    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }
    int32 getVersion() const { return version; }
    void setVersion(int32 v) { version = v; }
    FNamedValueList& getValues() { return values; }
    const FNamedValueList& getValues() const { return values; }

    static constexpr const char* kGroupMember = "Group";
    static constexpr const char* kVersionMember = "Version";
    static constexpr const char* kValuesMember = "Values";

private:
    bool contains(const char* key) const { return values.find(key) != nullptr; }

    FString name;
    FNamedValueList values;
    int32 version;
};
