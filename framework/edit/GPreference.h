#pragma once

#include "framework/edit/GModel.h"

class FDefaults;
class URect;
class UView;

// One user setting as the preference system sees it: a name, a place in the preference tree, an
// optional defaults-store group and key, and an optional identity for presets. On its own it is
// an item with a page of its own in the preference editor; subclasses build that page.
class GPreference : public GModel {
    CM_DECLARE_CLASS(GPreference, GModel)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GPreference)
public:
    explicit GPreference(const char* name = nullptr) : GModel(name) {}
    GPreference(const GPreference& other);
    GPreference& operator=(const GPreference&) = delete;
    ~GPreference() override;

    virtual void resetToDefault() {}
    // Copies what the editor shows into the live setting.
    virtual void applyEdit() {}
    // The item's control or page inside the area (page coordinates), with its reference for the
    // caller; null for none.
    virtual UView* createView(const URect& area);
    // The editor let go of the view.
    virtual void viewClosed() {}
    // One control on its folder's page, without a tree row of its own.
    virtual bool isPageItem() { return false; }
    virtual void setSortKey(const char* text) { sortKey.assign(text); }
    virtual FString& getSortKey() { return sortKey; }
    virtual void setDefaultsKey(const char* group, const char* key);
    // False without a key; else the group followed directly by the key.
    virtual bool getPresetKey(FString& out);
    // Takes part in presets only: never written to or read from the defaults store.
    virtual void setPresetKey(const char* key);
    virtual void writeDefaults() {}
    virtual void readDefaults() {}

    const FString& getDefaultsGroup() const { return defaultsGroup; }
    const FString& getDefaultsKey() const { return defaultsKey; }

    // Set when the editor built the item's view or a preset was loaded into it; the editor
    // applies exactly the items that have it.
    bool applyPending = false;

protected:
    // The item's group of the defaults store; null without group or key or while the store is
    // closed.
    FDefaults* defaultsGroupObject() const;

    FString sortKey;
    FString defaultsGroup;
    FString defaultsKey;
};
