#pragma once

#include "framework/object/CmObject.h"

#include <map>
#include <string>
#include <vector>

class ISkinDependent;
class UBitmap;
class UBitmapCollection;

// A parsed skin description: here the named bitmaps and bitmap collections it offers.
class UIDescription : public CmObject {
    CM_DECLARE_CLASS(UIDescription, CmObject)
public:
    UIDescription() = default;
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;

    // The bitmap entry of that name (no reference for the caller); null for an empty or unknown
    // name.
    UBitmap* getBitmap(const char* name, int32 flags);
    UBitmapCollection* getBitmapCollection(const char* name);

    // Entries as the skin reader makes them; the description takes over the caller's reference
    // (an entry of the same name is replaced).
    void addBitmap(const char* name, UBitmap* bitmap);
    void addBitmapCollection(const char* name, UBitmapCollection* collection);

private:
    std::map<std::string, UBitmap*> bitmaps;
    std::map<std::string, UBitmapCollection*> collections;
};

// The skin builder: the current skin description and the objects that follow skin changes.
class UIWizard {
public:
    UIWizard();
    UIWizard(const UIWizard&) = delete;
    UIWizard& operator=(const UIWizard&) = delete;
    ~UIWizard();

    // The global builder, made on first use.
    static UIWizard& getInstance();
    // The global builder, or null while none was made.
    static UIWizard* peekInstance();

    // Made empty on first use.
    UIDescription* getDescription();
    // The current description or null; never makes one.
    UIDescription* peekDescription() const { return description; }
    // Installs a new description (the builder takes over the reference; null removes it) and
    // tells every dependent.
    void setDescription(UIDescription* value);
    void notifySkinChanged();

    void addDependent(ISkinDependent* dependent);
    void removeDependent(ISkinDependent* dependent);
    int32 countDependents() const { return int32(dependents.size()); }

private:
    UIDescription* description = nullptr;
    std::vector<ISkinDependent*> dependents;
};
