#pragma once

#include "sampler/editor/VsEditorController.h"

class Alternate;
class URowColumn;
class UScrollView;
class VstSamplerPatch;

// The alternate page ("alternate"): the current program's alternation list as rows of steps (a
// name and a key-switch key each) from the skin's "alternate:slot", its direction, minimum time,
// control keys and flags. It fills the list from key-switch folders, and at idle follows the step
// the engine has moved to. Every edit of the list runs under the list's change hand-shake with the
// audio thread.
class VsAlternateController : public VsEditorController {
    CM_DECLARE_CLASS(VsAlternateController, VsEditorController)
public:
    enum Tag : int32 {
        kAddAutomaticTag = 0,
        kAddTag,
        kRemoveTag,
        kMoveUpTag,
        kMoveDownTag,
        kDownModeTag,
        kUpModeTag,
        kRandomModeTag,
        kMinTimeTag,
        kResetKeyTag,
        kStopKeyTag,
        kStartKeyTag,
        kEnableTag,
        kStopTag,
        kModeKeyTag,
        kModeTag,
        kTestTag
    };
    static constexpr int32 kSelectTag = 999;
    static constexpr int32 kNameTag = 4999;
    static constexpr int32 kKeyTag = 9999;
    static constexpr const char* kNothingToAdd =
        "Nothing to Add. Please check that you have folders with assigned 'KeySwitch' (MegaTrig).";

    explicit VsAlternateController(KorvelEditor* editor);
    VsAlternateController(const VsAlternateController&) = delete;
    VsAlternateController& operator=(const VsAlternateController&) = delete;
    ~VsAlternateController() override;

    UValue* getValue(const char* name) override;
    // "alternateSlots", at most twice.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;
    // "Idle": the stop flag and the row selection follow the engine.
    int32 notify(FMessage* message) override;
    using CmObject::notify;

    void refresh();
    void rebuildSlots();
    // False when no zone of the program's folders has a key-switch condition.
    bool addFromKeySwitches();
    void addStep();
    void followEngine();

    Alternate* getList() const;
    int32 getSelectedStep() const { return selected; }
    UValueContainer& getStepValues() { return steps; }
    int32 countSlotLists() const;

private:
    VstSamplerPatch* currentProgram() const;
    void changeStep(UValue* value);
    bool addFolderSteps(Alternate* list, VstSamplerPatch* folder);

    UValueContainer steps;
    UScrollView* slotLists[2] = {nullptr, nullptr};
    URowColumn* columns[2] = {nullptr, nullptr};
    int32 buildIndex = 0;
    int32 selected = 0;
};
