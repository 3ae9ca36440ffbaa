#pragma once

#include "sampler/editor/VsEditorController.h"

#include <vector>

class UMenu;
class UView;
class VsEffect;
class VsEffectParamController;
class VsEffectSlots;

// The menus every effects page of the process shares: all effects, each with its stored presets,
// and one preset menu per effect. Made with the first reference, gone with the last.
class EffectMenuHolder {
public:
    static constexpr int32 kNoEffectTag = 30000;
    // Presets count in the tags' high half: preset k of effect i is k * 65536 + i.
    static constexpr int32 kPresetTagStep = 65536;

    static EffectMenuHolder* acquire();
    static void release();
    static EffectMenuHolder* peek() { return holder; }

    UMenu* getEffectMenu() const { return effectMenu; }
    // The preset menu of that effect, made and filled on first request.
    UMenu* getPresetMenu(const char* effectName);
    // The effect menu and every preset menu again from the registry and the store.
    void rebuild();
    // Rebuilds when effects were registered since the menu was built (the editor's pages are
    // made before the plug-in's first open registers the effects).
    void refresh();

    static void buildEffectMenu(UMenu* menu);
    static void fillPresetMenu(UMenu* menu, const char* effectName);

private:
    EffectMenuHolder();
    ~EffectMenuHolder();

    static EffectMenuHolder* holder;
    static int32 references;
    UMenu* effectMenu = nullptr;
    std::vector<UMenu*> presetMenus;
    int32 builtWith = -1;
};

// An effect rack of the editor: the current program's insert effects ("insertFx", type 0), its
// program effects with their sends ("programFx", type 1) or the sampler's send effects ("sendFx",
// type 2). Per slot an effect menu with presets, a switch, the name, a preset menu and twelve
// parameters; the parameter page of the selected slot in "paramView". Changes of a chain's
// effects go through the chain, which keeps processing out while a slot changes.
class VsEffectsController : public VsEditorController {
    CM_DECLARE_CLASS(VsEffectsController, VsEditorController)
public:
    enum Type : int32 { kInsert = 0, kProgram = 1, kSend = 2 };
    enum Tag : int32 {
        kSelectTag = 100,
        kActiveTag = 104,
        kNameTag = 108,
        kMenuTag = 112,
        kPresetTag = 116,
        kOutputTag = 120,
        kSendLevelTag = 124,
        kSlotParameterTag = 128
    };
    static constexpr int32 kSlots = 4;
    static constexpr int32 kSlotParameters = 12;

    VsEffectsController(KorvelEditor* editor, int32 type);
    VsEffectsController(const VsEffectsController&) = delete;
    VsEffectsController& operator=(const VsEffectsController&) = delete;
    ~VsEffectsController() override;
    // Nothing clones a rack; a copy would share the chain and the parameter pages.
    CmObject* clone() const override { return nullptr; }

    // Skins take the values when they build: the shared effect menu is brought up to date first.
    UValue* getValue(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    void syncWithEngine();
    void refreshSlot(int32 slot);
    // -1 empties the parameter view.
    void showSlot(int32 slot);
    void sendEffectsChanged();
    // Removes every effect of the chain and closes its sends and outputs, in the engine too.
    void clearAllEffects();
    void updateActiveValues();

    UValue* getActiveValue(int32 slot) { return findValue(kActiveTag + slot); }
    UValue* getSendLevelValue(int32 index) { return findValue(kSendLevelTag + index); }
    UValue* getSlotParameterValue(int32 slot, int32 parameter) {
        return findValue(kSlotParameterTag + kSlotParameters * slot + parameter);
    }

    int32 getType() const { return type; }
    VsEffectSlots* getSlots() const { return slots; }
    UView* getParameterView() const { return parameterView; }
    VsEffectParamController* getParameterController(int32 slot) const {
        return slot >= 0 && slot < kSlots ? parameterControllers[slot] : nullptr;
    }
    // The effect the parameter view shows, null when none.
    VsEffect* getShownEffect() const { return shownEffect; }

private:
    VsEffect* effectAt(int32 slot) const;
    void chooseEffect(int32 slot, int32 tag);
    void routeProgramToEffects();

    int32 type;
    VsEffectSlots* slots = nullptr;
    VsEffectParamController* parameterControllers[kSlots] = {};
    UView* parameterView = nullptr;
    VsEffect* shownEffect = nullptr;
    VsEffectParamController* shownController = nullptr;
};
