#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UValueContainer.h"
#include "sampler/editor/CPresetController.h"
#include "sampler/editor/IVsEffectEditor.h"

#include <string>

class VsEffect;

// The stored presets of one effect inside the effect presets' kind of the store: those whose
// preset names the effect, and entries without a preset.
class VsEffectPresetList : public IPresetList {
public:
    explicit VsEffectPresetList(const char* effectName) : effectName(effectName ? effectName : "") {}
    int32 getCount() override;
    PresetEntry* at(int32 index) override;
    int32 indexOf(const char* name) override;
    PresetEntry* add(const char* name, CPresetObject* object) override;
    void removeAt(int32 index) override;
    void setModified() override;

private:
    std::string effectName;
};

// One parameter of an effect as a knob's value: its normalized value is the effect's parameter,
// its text the effect's display.
class VsEffectValue : public UFloatDefValue {
public:
    VsEffectValue(VsEffect* effect, int32 index);
    VsEffectValue(const VsEffectValue& other) = default;
    VsEffectValue& operator=(const VsEffectValue&) = delete;
    CmObject* clone() const override { return new VsEffectValue(*this); }

    void toString(FTypes::String& out) const override;
    // The effect's own conversion first; else a number taken as a percentage of the range.
    void fromString(const char* text) override;

private:
    VsEffect* effect;
    int32 index;
};

// The parameter page of the effect in one slot: a value and a name per parameter, the effect's
// presets ("presets") and the inner parameter view. Holds a reference on the effect and is its
// editor link while it lives.
class VsEffectParamController : public CmObject, public UValueContainer, public IVsEffectEditor, public IPresetTarget {
    CM_DECLARE_CLASS(VsEffectParamController, CmObject)
public:
    static constexpr int32 kFirstValueTag = 100;
    // Parameters past these reach no value.
    static constexpr int32 kMaxValues = 32;

    // owner is told "presetChanged" after a preset was stored or removed (not held).
    VsEffectParamController(VsEffect* effect, CmObject* owner);
    VsEffectParamController(const VsEffectParamController&) = delete;
    VsEffectParamController& operator=(const VsEffectParamController&) = delete;
    ~VsEffectParamController() override;
    // A copy would share the effect link and the owned preset controller: cloning is refused.
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }
    // The own values, then the slot's values of the rack ("fxActive" stands for "fxActive%d" of
    // the slot, and so on), so the page's switch, name, preset menu and output work too.
    UValue* getValue(const char* name) override;
    // The rack's values (not held) and the slot this page shows.
    void setSlotValues(UValueContainer* values, int32 slot) {
        slotValues = values;
        slotIndex = slot;
    }
    // "paramContainer": the inner parameter view, in a scroll view when it is taller than the frame.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    // "hasParam" n: the effect has at least n parameters.
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;

    void effectChanged(VsEffect* effect, int32 code) override;
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;
    void update(CmObject* sender, int32 message) override;

    VsEffect* getEffect() const { return effect; }
    CPresetController* getPresetController() const { return presets; }

private:
    void readParameters();

    VsEffect* effect = nullptr;
    CmObject* owner = nullptr;
    CPresetController* presets = nullptr;
    UValueContainer* slotValues = nullptr;
    int32 slotIndex = -1;
};
