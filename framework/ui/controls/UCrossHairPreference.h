#pragma once

#include "framework/edit/GPreference.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/values/UIntValue.h"

#include <array>

class FAttributes;
class FDefaults;

// The width field of the cross-hair page: it shows the band width 2v - 1 (1, 3, 5) and stores
// typed text n as (n - 1) / 2 + 1.
class CCursorWidthValue : public UIntValue {
public:
    CCursorWidthValue() : UIntValue(1, 3) {}
    // A plain integer value with the same value and range.
    CmObject* clone() const override;
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;
};

// The editor and store of the cross-hair settings: a page of the preference manager with its
// values, the defaults group "UCrossHairCursor", an attribute form (also its preset form), and the
// command that switches the cursor on and off.
class UCrossHairPreference : public GPreference, public IController {
    CM_DECLARE_CLASS(UCrossHairPreference, GPreference)
public:
    static constexpr const char* kTitle = "Cross Hair Cursor";
    static constexpr const char* kDefaultsGroup = "UCrossHairCursor";
    static constexpr const char* kTemplateName = "CrossHairCursorPreference";
    static constexpr const char* kCommandCategory = "Preferences";
    static constexpr const char* kCommandName = "Tools - Use Cross Hair Cursor";

    UCrossHairPreference();
    UCrossHairPreference(const UCrossHairPreference&) = delete;
    UCrossHairPreference& operator=(const UCrossHairPreference&) = delete;
    ~UCrossHairPreference() override;

    // Registers the command and, when a preference manager exists, adds a new preference to it
    // under the folder path (null-terminated texts).
    static void install(const char* const* folderPath);

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    // "enabled", "maskWidth", "maskColor", "lineColor", "lineStyle", made on first request.
    CmObject* getValue(const char* name) override;
    const char* getTitle() const { return kTitle; }

    void resetToDefaults();
    // The settings from the values that exist.
    void apply();
    void saveToDefaults();
    void loadFromDefaults();
    // The page operations of a preference.
    void resetToDefault() override { resetToDefaults(); }
    void applyEdit() override { apply(); }
    // The skin template "CrossHairCursorPreference" with this preference as controller, at the
    // area's origin; null when the skin has no such template.
    UView* createView(const URect& area) override;
    using IController::createView;
    void writeDefaults() override { saveToDefaults(); }
    void readDefaults() override { loadFromDefaults(); }
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    // "Interpret" and "CanInterpret" of the cursor's command.
    int32 notify(FMessage* message) override;

private:
    enum Which { kEnabled, kMaskWidth, kMaskColor, kLineColor, kLineStyle, kValueCount };
    UValue* valueAt(Which which);
    // The existing values take the settings.
    void showSettings();

    std::array<UValue*, kValueCount> values{};
};
