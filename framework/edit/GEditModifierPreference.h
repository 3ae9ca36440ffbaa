#pragma once

#include "framework/edit/GPreference.h"

class GEditModifierPool;
class GEditModifierView;

// The "Tool Modifiers" page: the user reassigns the modifier sets of the global pool on a private
// copy, which Apply copies back; the sets are kept in the settings file "Edit Modifiers".
class GEditModifierPreference : public GPreference {
    CM_DECLARE_CLASS(GEditModifierPreference, GPreference)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kFileName = "Edit Modifiers";
    static constexpr const char* kRootName = "EditModifiers";

    // Titled with the translated "Tool Modifiers".
    GEditModifierPreference();
    explicit GEditModifierPreference(const char* title) : GPreference(title) {}
    GEditModifierPreference(const GEditModifierPreference&) = delete;
    GEditModifierPreference& operator=(const GEditModifierPreference&) = delete;
    ~GEditModifierPreference() override;
    CmObject* clone() const override { return nullptr; }

    // The edit pool while the page is open, else the global pool.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    // The combinations the program registered, into the edit pool.
    void resetToDefault() override;
    void applyEdit() override;
    UView* createView(const URect& area) override;
    void viewClosed() override;
    bool getPresetKey(FString& out) override;
    void writeDefaults() override;
    void readDefaults() override;

    GEditModifierPool* getEditPool() const { return editPool; }
    GEditModifierView* getView() const { return view; }
    // The pool as the program registered it, taken at the first load; null before.
    static GEditModifierPool* getFactoryPool();

private:
    GEditModifierPool* editPool = nullptr;
    GEditModifierView* view = nullptr;
};
