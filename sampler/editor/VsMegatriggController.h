#pragma once

#include "sampler/editor/CPresetController.h"
#include "sampler/editor/VsEditorController.h"

class UMenu;
class VstSample;

// The trigger-logic page ("megatrigg"): the current zone's three trigger conditions (a source with
// a low-high window each) and four play-if terms joined by three operators in one of five
// groupings, with the rule they make as a line of text; its presets are of category 3. Everything
// lives in the zone's parameters: a refresh reads them, a change writes them.
class VsMegatriggController : public VsEditorController, public IPresetTarget {
    CM_DECLARE_CLASS(VsMegatriggController, VsEditorController)
public:
    enum Tag : int32 {
        kConditionTag = 0, // .. 2
        kMinTag = 3,       // .. 5
        kMaxTag = 6,       // .. 8
        kPlayIfTag = 9,    // .. 12
        kBoolTag = 13,     // .. 15
        kFormulaTag = 16,
        kLogicTag = 17
    };
    // Zone parameters.
    enum Parameter : int32 {
        kMinParameter = 212,
        kMaxParameter = 215,
        kSourceParameter = 218,
        kPlayIfParameter = 221,
        kGroupingParameter = 255
    };
    static constexpr int32 kKeyboardRange = 121;
    static constexpr int32 kKeySwitch = 122;
    static constexpr int32 kSecondStrike = 123;
    static constexpr int32 kFirstGrouping = 124;
    static constexpr int32 kCategory = 3;

    explicit VsMegatriggController(KorvelEditor* editor);
    VsMegatriggController(const VsMegatriggController&) = delete;
    VsMegatriggController& operator=(const VsMegatriggController&) = delete;
    ~VsMegatriggController() override;

    // The zone parameter of operator i (0..2).
    static int32 operatorParameter(int32 i) { return i < 2 ? 225 + i : 230; }

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    using CmObject::notify;
    IController* getController(const char* name) override;
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;

    void refresh();
    void updateRuleText();
    CPresetController* getPresets() const { return presets; }
    UMenu* getConditionMenu() const;

private:
    VstSample* currentZone() const;
    int32 zoneValue(int32 parameter, int32 maximum) const;
    void writeParameter(int32 parameter, int32 value, int32 maximum);
    void setNumberMode(int32 condition, int32 source);
    void keySwitchesChanged();
    void changeWindow(int32 tag);
    const char* itemTitle(int32 tag);

    CPresetController* presets = nullptr;
};
