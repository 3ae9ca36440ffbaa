#pragma once

#include "framework/edit/GPreference.h"

class FDefaults;
class UValue;

// The program's side of a value item: with apply the program takes the value's content as its
// setting, without it puts its current setting into the value. The value's tag tells which
// setting is meant.
using PreferenceCallback = void (*)(UValue* value, bool apply);

// The unit of the controls' title widths: 80 pixels, 120 in double-byte languages.
extern int32 titleWidthUnit;
// Sets titleWidthUnit by the current language; run at start-up.
void updateTitleWidthUnit();

// A setting bound to an observable value, shown as one control on its folder's page. It keeps the
// live value the program uses, a default snapshot taken when it was made and, while the editor
// shows it, an editor copy that only Apply or OK makes live.
class GPreferenceValue : public GPreference {
    CM_DECLARE_CLASS(GPreferenceValue, GPreference)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GPreferenceValue)
public:
    enum : int32 {
        kPrefSwitch = 0,
        kPrefText = 1,
        kPrefList = 2,
        kPrefNumber = 3,
        kPrefSlider = 4,
        kPrefFramedSlider = 5,
        kPrefButton = 6,
        kPrefPassword = 7
    };
    enum : int32 { kDefaultTag = 10000, kEditTag = 20000 };

    // Created by name: no values, kind 0, no callback.
    GPreferenceValue() = default;
    // Takes over the caller's reference on the value; without one a value of the kind is made.
    GPreferenceValue(int32 kind, const char* name, UValue* value);
    // The callback loads the program's setting into the live value before the snapshot.
    GPreferenceValue(int32 kind, const char* name, PreferenceCallback callback, int32 tag, UValue* value);
    // Shares the values, with references of its own.
    GPreferenceValue(const GPreferenceValue& other);
    ~GPreferenceValue() override;

    void resetToDefault() override;
    void applyEdit() override;
    UView* createView(const URect& area) override;
    void viewClosed() override;
    bool isPageItem() override { return true; }
    void setDefaultsKey(const char* group, const char* key) override;
    void writeDefaults() override;
    void readDefaults() override;
    void update(CmObject* sender, int32 message) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    void setCallback(PreferenceCallback newCallback, int32 tag);
    bool isButton() const { return kind == kPrefButton; }
    // The step of the item's command: toggles a switch, steps an option menu round; -1 while the
    // editor shows the item or for other kinds.
    int32 stepValue();
    void setUnit(const char* text) { unit.assign(text); }
    void setCommandName(const char* text) { commandName.assign(text); }
    const FString& getCommandName() const { return commandName; }
    const FString& getUnit() const { return unit; }
    int32 getKind() const { return kind; }
    UValue* getValue() const { return value; }
    UValue* getDefaultValue() const { return defaultValue; }
    UValue* getEditValue() const { return editValue; }
    PreferenceCallback getCallback() const { return callback; }

protected:
    // The program's setting into the live value.
    void loadFromProgram();
    // How the live value is kept in the defaults store.
    enum class Stored { Text, Float, Int };
    Stored storedKind() const;
    // The live value into the defaults group under the key, kept as its kind says; with initOnly
    // a value the group already holds stays.
    void storeValue(FDefaults& defaults, bool initOnly);
    void takeSnapshot();

    UValue* defaultValue = nullptr;
    UValue* value = nullptr;
    UValue* editValue = nullptr;
    int32 kind = 0;
    PreferenceCallback callback = nullptr;
    FString unit;
    FString commandName;
};

// A check-box item that mirrors a bool of the program, which must outlive it.
class GPrefBoolValue : public GPreferenceValue {
    CM_DECLARE_CLASS(GPrefBoolValue, GPreferenceValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GPrefBoolValue)
public:
    GPrefBoolValue() = default;
    GPrefBoolValue(const char* name, bool* flag);
    GPrefBoolValue(const GPrefBoolValue& other) = default;

    UView* createView(const URect& area) override;
    void setDefaultsKey(const char* group, const char* key) override;
    void writeDefaults() override;
    void readDefaults() override;
    void update(CmObject* sender, int32 message) override;
    // "State" 1 or 0.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    bool* flag = nullptr;
};
