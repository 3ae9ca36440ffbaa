#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmLinkedList;

// One counted entry of the usage profile: how often a command fired.
class UsageProfile : public CmObject {
public:
    UsageProfile(const char* name, const char* key, int32 count) : name(name), key(key), count(count) {}
    UsageProfile(const UsageProfile& other) : CmObject(other), name(other.name), key(other.key), count(other.count) {}
    UsageProfile& operator=(const UsageProfile&) = delete;

    const char* getClassName() const override { return "UsageProfile"; }
    bool isTypeOf(const char* text) const override;
    bool isKindOf(const char* text) const override { return isTypeOf(text) || CmObject::isKindOfName(text); }
    CmObject* clone() const override { return new UsageProfile(*this); }

    // The command's name.
    FString name;
    // "GCommandFire-" and the command's category.
    FString key;
    int32 count = 0;
};

// Writes the application's usage entries into an attribute tree and reads them back; made for
// one load or save.
class UsageProfiler : public CmObject {
public:
    static constexpr const char* kRoot = "UsageProfile";
    static constexpr const char* kFileName = "Usage Profile";
    static constexpr const char* kSentFileName = "Sent Usage Profile";
    static constexpr const char* kProfiles = "Profiles";
    static constexpr const char* kTotalActions = "Total Actions";
    static constexpr const char* kApplicationName = "Application Name";
    static constexpr const char* kApplicationVersion = "Application Version";
    static constexpr const char* kKeySeparator = "-//A//-";
    static constexpr const char* kNameSeparator = "-//B//-";
    static constexpr const char* kShortSeparator = "///";

    // The list is not owned.
    explicit UsageProfiler(CmLinkedList* entries) : entries(entries) {}
    UsageProfiler(const UsageProfiler& other) : CmObject(other), entries(other.entries) {}
    UsageProfiler& operator=(const UsageProfiler&) = delete;

    const char* getClassName() const override { return "UsageProfiler"; }
    bool isKindOf(const char* text) const override;
    CmObject* clone() const override { return new UsageProfiler(*this); }

    // False without a global application.
    bool storeAttributes(FAttributes& attributes) override;
    // Appends one entry for each well-formed text of "Profiles".
    bool loadAttributes(FAttributes& attributes) override;

    // Key, name and count of one stored text; false for a text without both separators or with
    // an empty key or name.
    static bool parseEntry(const char* text, FTypes::String& key, FTypes::String& name, int32& count);

private:
    CmLinkedList* entries;
};
