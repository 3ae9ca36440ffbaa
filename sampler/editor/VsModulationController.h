#pragma once

#include "sampler/editor/CPresetController.h"
#include "sampler/editor/VsEditorController.h"
#include "sampler/editor/VsModulationPreset.h"

class UMenu;
class URowColumn;
class UScrollView;
class VsModAdjustController;
class VstSample;

// The modulation page ("modulation"): the current zone's twelve matrix rows (source, amount and
// destination, with the values of the Amount slots they name) from the skin's "modulation:slot",
// the adjustment panel of one selected source, the two wheel indicators, and the modulation
// presets of category 1, which load whole or, with Shift, merged into the zone's free rows.
class VsModulationController : public VsEditorController, public IPresetTarget {
    CM_DECLARE_CLASS(VsModulationController, VsEditorController)
public:
    static constexpr int32 kRows = 12;
    static constexpr int32 kCategory = 1;
    enum Tag : int32 {
        kIndexTag = 0,
        kSourceTag = 100,      // + row index
        kEditSourceTag = 112,  // + row index
        kAmountTag = 124,      // + row index
        kEditAmountTag = 136,  // + row index
        kDestinationTag = 148, // + row index
        kSourceValueTag = 160, // + row index
        kAmountValueTag = 172, // + row index
        kAdjustTitleTag = 184,
        kModWheelUsedTag = 219,
        kPitchWheelUsedTag = 220
    };
    // Zone parameters, + row index (or Amount slot).
    enum Parameter : int32 {
        kModValueParameter = 32,
        kModLowParameter = 44,
        kModHighParameter = 56,
        kControllerNumberParameter = 68,
        kSourceParameter = 78,
        kAmountParameter = 90,
        kDestinationParameter = 102,
        kSourceValueParameter = 114,
        kAmountValueParameter = 126
    };
    static constexpr int32 kMaxSource = 34;
    static constexpr int32 kMaxDestination = 21;
    static constexpr int32 kFirstAmountSource = 22;
    static constexpr int32 kFirstAmountDestination = 6;
    static constexpr const char* kNotEnoughSlots =
        "Not enough free Amount slots! Incremental load would overwrite some of your Amount Settings. Dou you want to "
        "continue?";

    explicit VsModulationController(KorvelEditor* editor);
    VsModulationController(const VsModulationController&) = delete;
    VsModulationController& operator=(const VsModulationController&) = delete;
    ~VsModulationController() override;

    void update(CmObject* sender, int32 message) override;
    // Inside a row template the first "%d" stands for the row; "param:" names reach the editor.
    UValue* getValue(const char* name) override;
    IController* getController(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;

    // Whether some row uses code as source or amount, with activeOnly only rows with a destination.
    static bool isModulationSourceUsed(VstSample* zone, int32 code, bool activeOnly);
    // Whether source code has a panel of its own.
    static bool hasPanel(int32 code);

    void refreshAll();
    void refreshRow(int32 row);
    void enableRow(int32 row);
    void updateWheelFlags();
    void selectSource(int32 code, bool force);
    void applyRow(int32 row, const VsModulationPreset::ModulationEntry& entry);

    int32 getSelectedSource() const { return selectedSource; }
    int32 getRowContext() const { return rowContext; }
    VsModAdjustController* getAdjust() const { return adjust; }
    CPresetController* getPresets() const { return presetController; }
    UMenu* getSourceMenu() const { return sourceMenu; }
    UMenu* getDestinationMenu() const { return destinationMenu; }

private:
    VstSample* currentZone() const;
    int32 zoneCode(VstSample* zone, int32 parameter, int32 maximum) const;
    void writeParameter(int32 parameter, float x);
    URowColumn* buildRows();
    UView* buildPanel(int32 code);
    bool loadPreset(const VsModulationPreset& preset, bool incremental);

    CPresetController* presetController = nullptr;
    VsModAdjustController* adjust = nullptr;
    UScrollView* slotsView = nullptr;
    UView* adjustContainer = nullptr;
    int32 selectedSource = -1;
    int32 rowContext = 0;
    // Held by the row values; kept for the titles.
    UMenu* sourceMenu = nullptr;
    UMenu* destinationMenu = nullptr;
};
