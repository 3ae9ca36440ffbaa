// The effect racks of the editor and the parameter page of one effect: the shared effect menu,
// choosing and removing effects in the chains, outputs, sends, presets, and a render thread that
// runs while the chains change.

#include "sampler/editor/VsEffectsController.h"

#include "sampler/editor/tests/EditorPageTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsEffectParamController.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// An effect of twelve parameters without a text conversion of its own.
class TwelveKnobs : public VsEffect {
public:
    TwelveKnobs() { name = "Twelve Knobs"; }
    int32 getNumParameters() override { return 12; }
    // An index outside 0..11 reads as 0 here and is ignored by setParameter(), so a wrong index
    // never leaves the array.
    float getParameter(int32 index) override { return index >= 0 && index < 12 ? values[index] : 0.0f; }
    void setParameter(int32 index, float value) override {
        if (index >= 0 && index < 12) values[index] = value;
    }
    void process(float**, int32, double, double) override {}
    // The tests rely on the first entry: paramValue1 has to read 0.1 before anything is turned.
    float values[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.25f};
};

// Counts the changes a value announces to its dependents.
class ChangeCounter : public CmObject {
public:
    void update(CmObject*, int32 message) override {
        if (message == kChanged) changes++;
    }
    int changes = 0;
};

// Finds the effect pages by their controller names and makes what the tests feed them: registry
// indexes, presets and a request for the parameter view. A test changes a page through its named
// values, as a control in the skin would, and then looks at the chain, the plug-in's flags or
// other values of the page.
class EffectsFixture : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        ASSERT_GT(effectRegistry.entryCount, 4);
    }
    // Gives null both for an unknown name and for a controller of another class, so a wrong name
    // shows up as a null pointer and not as a wrong cast.
    VsEffectsController* page(const char* name) {
        IController* controller = editor->getController(name);
        return controller ? dynamic_cast<VsEffectsController*>(controller->getObject()) : nullptr;
    }
    // The page's parameter view as the skin would ask for it.
    UView* makeParameterView(VsEffectsController* rack) {
        FViewNode node;
        node.setName("paramView");
        node.setRect(URect(0, 0, 226, 120));
        return rack->createView(&node, nullptr);
    }
    // Returns the first entry with exactly this name, or -1. The result serves directly as a menu
    // value and as the low part of a preset's tag.
    static int32 registryIndex(const char* name) {
        for (int32 i = 0; i < effectRegistry.entryCount; i++)
            if (std::strcmp(effectRegistry.getName(i), name) == 0) return i;
        return -1;
    }
    // Makes a short-lived effect just to have it fill in the preset, then replaces the first
    // value. presetOf(delay, 0.1f) thus holds a new Delay's settings with 0.1 as parameter 0. The
    // index has to be a registered one, because the effect is used at once. The effect is released
    // here, while the preset goes to the caller, who hands it to the store.
    static VsEffectPreset* presetOf(int32 index, float first) {
        VsEffect* effect = effectRegistry.createEffect(index);
        auto* preset = new VsEffectPreset;
        effect->getPreset(*preset);
        preset->values[0] = first;
        effect->release();
        return preset;
    }
};

TEST_F(EffectsFixture, TheSharedMenuListsEveryEffectWithItsPresetsAndSeparatesTheCategories) {
    // The pages were made before the plug-in's open registered the effects: a skin taking a value
    // finds them all the same.
    page("insertFx")->getValue("fxMenu1");
    // The menu has to be longer than the registry, since "No Effect" and separators stand beside
    // one submenu for each effect.
    EXPECT_EQ(EffectMenuHolder::peek()->getEffectMenu()->countItems() > effectRegistry.entryCount, true);
    PresetStore& store = PresetStore::getGlobal();
    const int32 delay = registryIndex("Delay");
    const int32 chorus = registryIndex("Chorus");
    ASSERT_GE(delay, 0);
    // The chorus preset is stored between the two of the delay on purpose: "Long" is the third
    // entry added, yet it has to become number 1 in the delay's submenu, because presets are
    // numbered within their effect.
    store.addPreset(PresetStore::kEffectsKind, "Slap", presetOf(delay, 0.1f));
    store.addPreset(PresetStore::kEffectsKind, "Shimmer", presetOf(chorus, 0.2f));
    store.addPreset(PresetStore::kEffectsKind, "Long", presetOf(delay, 0.3f));
    // Built again, as a stored preset makes it.
    EffectMenuHolder::peek()->rebuild();
    UMenu* menu = EffectMenuHolder::peek()->getEffectMenu();
    ASSERT_GT(menu->countItems(), 3);
    EXPECT_STREQ(menu->getItem(0)->getTitle(), "No Effect");
    // This tag stands apart from the registry indexes; the other tests set it on a slot's menu to
    // empty the slot.
    EXPECT_EQ(menu->getItem(0)->getTag(), 30000);
    EXPECT_TRUE(menu->getItem(1)->isSeparator());
    int32 submenus = 0, separators = 0;
    for (int32 i = 2; i < menu->countItems(); i++) {
        UMenuItem* item = menu->getItem(i);
        if (item->isSeparator()) {
            separators++;
            continue;
        }
        UMenu* sub = item->getSubMenu();
        ASSERT_NE(sub, nullptr) << i;
        // Counts submenus, not menu items, so that it stays equal to the registry index although
        // separators lie in between.
        const int32 index = submenus++;
        EXPECT_STREQ(sub->getTitle(), effectRegistry.getName(index));
        // A separator stands exactly where the registry category changes.
        if (index > 0) {
            const bool changes = effectRegistry.getCategory(index) != effectRegistry.getCategory(index - 1);
            EXPECT_EQ(menu->getItem(i - 1)->isSeparator(), changes) << sub->getTitle();
        }
        if (index == delay) {
            ASSERT_EQ(sub->countItems(), 2);
            EXPECT_STREQ(sub->getItem(0)->getTitle(), "Slap");
            EXPECT_EQ(sub->getItem(0)->getTag(), delay);
            EXPECT_STREQ(sub->getItem(1)->getTitle(), "Long");
            // A preset's tag is its number within the effect times 65536 plus the registry index.
            // "Slap" is number 0 and has the bare index as its tag, "Long" is number 1 and has
            // 65536 more.
            EXPECT_EQ(sub->getItem(1)->getTag(), 65536 + delay);
        } else if (index == chorus) {
            ASSERT_EQ(sub->countItems(), 1);
            EXPECT_STREQ(sub->getItem(0)->getTitle(), "Shimmer");
        } else {
            ASSERT_EQ(sub->countItems(), 1);
            EXPECT_STREQ(sub->getItem(0)->getTitle(), "(Default)");
            // The default entry carries the bare index, the same tag that preset number 0 of an
            // effect would have. Choosing the tag without a preset part therefore works whether or
            // not the effect has presets.
            EXPECT_EQ(sub->getItem(0)->getTag(), index);
        }
    }
    EXPECT_EQ(submenus, effectRegistry.entryCount);
    EXPECT_GT(separators, 0);
    // An entry without preset object counts for every effect.
    store.addPreset(PresetStore::kEffectsKind, "Blank", nullptr);
    EffectMenuHolder::peek()->rebuild();
    // The menu pointer dates from before this rebuild, so the check also counts on the menu object
    // staying the same while its items are made anew. Item 2 is the first effect's submenu, after
    // "No Effect" and the separator, and "Blank" takes the place of its "(Default)".
    UMenu* first = menu->getItem(2)->getSubMenu();
    ASSERT_EQ(first->countItems(), 1);
    EXPECT_STREQ(first->getItem(0)->getTitle(), "Blank");
}

TEST_F(EffectsFixture, ChoosingAnEffectMakesSelectsAndShowsItAndNoEffectEmptiesTheSlot) {
    loadSkin();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    VsEffectsController* rack = page("programFx");
    ASSERT_NE(rack, nullptr);
    UView* view = makeParameterView(rack);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(makeParameterView(rack), nullptr) << "one parameter view";
    const int32 delay = registryIndex("Delay");
    PresetStore::getGlobal().addPreset(PresetStore::kEffectsKind, "Slap", presetOf(delay, 0.125f));
    // The order of storing gives the numbers used below: "Slap" with 0.125 is preset 0, "Long"
    // with 0.75 is preset 1.
    PresetStore::getGlobal().addPreset(PresetStore::kEffectsKind, "Long", presetOf(delay, 0.75f));

    // Preset 1 of the delay into slot 2.
    rack->getValue("fxMenu2")->setAndNotify(65536 + delay);
    VsEffectSlots* chain = program->getProgram()->getProgramEffects(false, true);
    ASSERT_EQ(rack->getSlots(), chain);
    VsEffect* effect = chain->getEffect(1);
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->getName(), "Delay");
    // 0.75 proves that the preset part of the menu value was used; 0.125 would mean preset 0.
    EXPECT_FLOAT_EQ(effect->getParameter(0), 0.75f);
    EXPECT_TRUE(effect->isActive());
    EXPECT_TRUE(chain->isAnyActive());
    EXPECT_EQ(rack->getValue("fxActive2")->getValue(), 1);
    // Choosing an effect also selects its slot, and the selection is exclusive: slot 2 reads 1
    // while slot 1 reads 0.
    EXPECT_EQ(rack->getValue("fxSelect2")->getValue(), 1);
    EXPECT_EQ(rack->getValue("fxSelect1")->getValue(), 0);
    EXPECT_TRUE(rack->getValue("fxSelect2")->isEnabled());
    EXPECT_STREQ(static_cast<UStringValue*>(rack->getValue("fxName2"))->getText().str(), "Delay");
    EXPECT_EQ(rack->getShownEffect(), effect);
    ASSERT_EQ(view->countChildren(), 1) << "the effect's parameter view";
    EXPECT_TRUE(plugin->partEffectsUsed);
    // The parameter aliases and the preset menu reach the effect.
    auto* knob = rack->getValue("fxSlot2Param1");
    // Both numbers in the alias count from 1, so fxSlot2Param1 is parameter 0 of chain slot 1. The
    // same value object is read again after the preset change and after the slot is emptied, so it
    // has to follow the slot and not one effect.
    EXPECT_FLOAT_EQ(knob->getNormalized(), 0.75f);
    auto* preset = static_cast<UValueProxy*>(rack->getValue("fxPreset2"));
    ASSERT_NE(preset->getTarget(), nullptr);
    EXPECT_EQ(preset->getMax(), 1) << "two presets of the delay";
    // Choosing preset 0 writes into the effect that is already in the slot; no new effect is made,
    // since the same pointer is read on the next line.
    preset->setAndNotify(0);
    EXPECT_FLOAT_EQ(effect->getParameter(0), 0.125f);
    EXPECT_FLOAT_EQ(knob->getNormalized(), 0.125f) << "the page followed the preset";
    EXPECT_EQ(rack->getParameterController(1)->getPresetController()->getSelection(), 0);
    // The parameter page's template finds the slot's values and conditions through its page.
    VsEffectParamController* parameters = rack->getParameterController(1);
    // Inside the parameter page the names carry no slot number. The page passes them on to its
    // rack with its own slot added, so fxActive has to be the very same object as the rack's
    // fxActive2.
    EXPECT_EQ(parameters->getValue("fxActive"), rack->getValue("fxActive2"));
    EXPECT_EQ(parameters->getValue("fxName"), rack->getValue("fxName2"));
    EXPECT_FALSE(parameters->checkCondition("hasOutput")) << "only the program rack's first slot has one";
    EXPECT_TRUE(parameters->checkCondition("isProgramFx"));

    // Clicking the selected slot leaves it selected.
    rack->getValue("fxSelect2")->setAndNotify(0);
    EXPECT_EQ(rack->getValue("fxSelect2")->getValue(), 1);

    // The chain lets go of the effect here, so the effect pointer must not be used from this point
    // on. The preset proxy and the knob belong to the page and stay usable: the proxy loses its
    // target and the knob reads 0.
    rack->getValue("fxMenu2")->setAndNotify(30000);
    EXPECT_EQ(chain->getEffect(1), nullptr);
    EXPECT_EQ(view->countChildren(), 0);
    EXPECT_EQ(rack->getShownEffect(), nullptr);
    EXPECT_FALSE(rack->getValue("fxSelect2")->isEnabled());
    EXPECT_FALSE(rack->getValue("fxActive2")->isEnabled());
    EXPECT_FALSE(rack->getValue("fxName2")->isEnabled());
    EXPECT_STREQ(static_cast<UStringValue*>(rack->getValue("fxName2"))->getText().str(), "No Effect");
    EXPECT_EQ(preset->getTarget(), nullptr);
    EXPECT_EQ(knob->getNormalized(), 0.0f);
    EXPECT_FALSE(chain->isAnyActive());

    // Switched off and on: the chain's flag follows, switching on shows the slot.
    rack->getValue("fxMenu1")->setAndNotify(delay);
    rack->getValue("fxMenu3")->setAndNotify(registryIndex("Chorus"));
    EXPECT_EQ(rack->getValue("fxSelect3")->getValue(), 1);
    // Slot 3 is still on after slot 1 goes off, so the chain's flag may fall only with the second
    // switch. Turning slot 1 on again raises the flag and moves the selection from slot 3, which
    // was chosen last, back to slot 1.
    rack->getValue("fxActive1")->setAndNotify(0);
    EXPECT_FALSE(chain->getEffect(0)->isActive());
    rack->getValue("fxActive3")->setAndNotify(0);
    EXPECT_FALSE(chain->isAnyActive());
    rack->getValue("fxActive1")->setAndNotify(1);
    EXPECT_TRUE(chain->isAnyActive());
    EXPECT_EQ(rack->getValue("fxSelect1")->getValue(), 1);
    EXPECT_EQ(rack->getShownEffect(), chain->getEffect(0));
    // The view is the caller's; when it goes the page forgets it.
    view->release();
    EXPECT_EQ(rack->getParameterView(), nullptr);
    EXPECT_EQ(rack->getShownEffect(), nullptr);
}

TEST_F(EffectsFixture, TheFirstProgramSlotRoutesTheZonesUnlessTheOptionSaysNo) {
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    VstSample* one = addZone(program);
    VstSample* two = addZone(program);
    VsEffectsController* rack = page("programFx");
    // The order of the rows matters. An option once stored stays in the pool for the later rows,
    // so the two rows with -1 have to come first. They show that routing is on by default, but for
    // slot 1 and not for slot 2.
    const struct {
        const char* slot;
        int32 option; // -1: not stored
        bool routed;
    } rows[] = {{"fxMenu2", -1, false}, {"fxMenu1", -1, true}, {"fxMenu1", 0, false}, {"fxMenu1", 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " " + std::to_string(row.option));
        // Routing shows as parameter 5 falling to exactly 0. It is set back to 1 for each row,
        // because a routed row leaves 0 behind: without this the third row, which expects no
        // routing, would still see the 0 of the second.
        for (VstSample* zone : {one, two})
            zone->setParameter(5, 1.0f);
        FDefaultPool* pool = FDefaultPool::getGlobal();
        ASSERT_NE(pool, nullptr);
        if (row.option >= 0) pool->setInt("General", "Route automatically to Prog-FX", row.option);
        rack->getValue(row.slot)->setAndNotify(registryIndex("Chorus"));
        for (VstSample* zone : {one, two})
            EXPECT_EQ(zone->getParameter(5) == 0.0f, row.routed);
        // The slot is emptied again so that the next row also starts from an empty slot and its
        // choice is a real change.
        rack->getValue(row.slot)->setAndNotify(30000);
    }
}

TEST_F(EffectsFixture, OutputConditionsSendLevelsAndTheInsertPage) {
    // The number after hasOutput names a slot, counted from 1. The program rack has an output on
    // slot 1 but not on slot 2, the send rack has one on slot 2, and the insert rack has none on
    // slot 1.
    const struct {
        const char* page;
        const char* condition;
        bool result;
    } conditions[] = {
        {"programFx", "hasOutput2", false}, {"sendFx", "hasOutput2", true},    {"programFx", "hasOutput", false},
        {"programFx", "hasOutput1", true},  {"insertFx", "hasOutput1", false}, {"sendFx", "isSendFx", true},
        {"programFx", "isProgramFx", true}, {"insertFx", "isInsertFx", true},  {"insertFx", "isSendFx", false},
        {"sendFx", "isSoundEditor", false},
    };
    for (const auto& row : conditions)
        EXPECT_EQ(page(row.page)->checkCondition(row.condition), row.result) << row.page << " " << row.condition;
    // The values agree with the conditions above: where a slot has no output, asking for its
    // output value gives null, so a caller has to be ready for that.
    EXPECT_EQ(page("insertFx")->getValue("fxOutput1"), nullptr);
    EXPECT_NE(page("sendFx")->getValue("fxOutput4"), nullptr);
    EXPECT_EQ(page("programFx")->getValue("fxOutput2"), nullptr);

    VsEffectsController* rack = page("programFx");
    VsEffectSlots* chain = rack->getSlots();
    ASSERT_NE(chain, nullptr);
    // The page counts send levels in percent and the chain from 0 to 1, so 50 arrives as 0.5.
    // sendLevel1 is bus 0.
    rack->getValue("sendLevel1")->setAndNotify(50);
    EXPECT_FLOAT_EQ(chain->getBusSendLevel(0), 0.5f);
    EXPECT_TRUE(chain->isAnySend());
    EXPECT_TRUE(plugin->sendEffectsUsed);
    rack->getValue("sendLevel1")->setAndNotify(0);
    EXPECT_FALSE(chain->isAnySend()) << "the last open send closed";
    EXPECT_FALSE(plugin->sendEffectsUsed);

    // A send effect with its own output.
    VsEffectsController* sends = page("sendFx");
    // The program's sends are closed at this point, so the flag checked below can come only from
    // the effect in the send chain. Choosing this effect earlier would spoil the check that the
    // flag falls with the last send.
    sends->getValue("fxMenu1")->setAndNotify(registryIndex("Hall Reverb"));
    EXPECT_NE(plugin->getGlobalSendEffects()->getEffect(0), nullptr);
    EXPECT_TRUE(plugin->sendEffectsUsed);
    sends->getValue("fxOutput1")->setAndNotify(2);
    EXPECT_EQ(plugin->getGlobalSendEffects()->getSlotOutput(0), 2);

    // The insert page tells the plug-in that insert effects run.
    page("insertFx")->getValue("fxMenu1")->setAndNotify(registryIndex("Gate"));
    EXPECT_TRUE(plugin->insertEffectsUsed);
    // Emptying the page has to lower the plug-in's flag as well as remove the effect.
    page("insertFx")->clearAllEffects();
    EXPECT_EQ(plugin->getCurrentProgram()->getProgram()->getInsertEffects(false)->getEffect(0), nullptr);
    EXPECT_FALSE(plugin->insertEffectsUsed);
}

// The global commands the user confirms: a cleared program keeps no effect, send or output of its
// own or of its part's inserts; "Clear All" also empties the send effects.
TEST_F(EffectsFixture, ClearingProgramsClearsTheirEffectPagesSoNoSendOrOutputSurvives) {
    const int32 delay = registryIndex("Delay");
    VsEffectsController* rack = page("programFx");
    VsEffectsController* inserts = page("insertFx");
    VsEffectsController* sends = page("sendFx");
    // Fills all three racks and is run twice, because the first command empties the program's
    // chains and the second has to find everything in use again.
    auto fill = [&] {
        rack->getValue("fxMenu1")->setAndNotify(delay);
        rack->getValue("sendLevel1")->setAndNotify(50);
        inserts->getValue("fxMenu1")->setAndNotify(registryIndex("Gate"));
        sends->getValue("fxMenu1")->setAndNotify(registryIndex("Hall Reverb"));
        sends->getValue("fxOutput1")->setAndNotify(2);
    };
    fill();
    VsEffectSlots* chain = rack->getSlots();
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->isAnySend());
    ASSERT_TRUE(plugin->insertEffectsUsed);

    // The answer is queued before the command, since the command asks its question while it runs
    // and takes the answer waiting there.
    plat::pushAlertAnswer({plat::AlertAnswer::kButton, 1});
    ASSERT_TRUE(editor->performKeyCommand("Global", "Clear Current Program"));
    // The chain is still read through the pointer taken before the command, so clearing the
    // current program has to empty the chain in place and not replace it.
    EXPECT_EQ(chain->getEffectCount(), 0);
    EXPECT_FALSE(chain->isAnySend());
    EXPECT_EQ(plugin->getCurrentProgram()->getProgram()->getInsertEffects(false)->getEffect(0), nullptr);
    EXPECT_FALSE(plugin->insertEffectsUsed);
    EXPECT_NE(plugin->getGlobalSendEffects()->getEffect(0), nullptr) << "the sends belong to all programs";

    fill();
    plat::pushAlertAnswer({plat::AlertAnswer::kButton, 1});
    ASSERT_TRUE(editor->performKeyCommand("Global", "Clear All"));
    EXPECT_EQ(plugin->getGlobalSendEffects()->getEffect(0), nullptr);
    EXPECT_NE(plugin->getGlobalSendEffects()->getSlotOutput(0), 2);
    EXPECT_FALSE(plugin->sendEffectsUsed);
    EXPECT_FALSE(plugin->insertEffectsUsed);
    // The chain is fetched anew instead of using the earlier pointer, and a program that has no
    // chain at all counts as cleared too.
    VsEffectSlots* cleared = plugin->getCurrentProgram()->getProgram()->getProgramEffects(false, false);
    EXPECT_TRUE(!cleared || (cleared->getEffectCount() == 0 && !cleared->isAnySend()));
}

TEST_F(EffectsFixture, AnEffectPresetStoredOnTheParameterPageReachesTheMenusWhenTheMessageArrives) {
    VsEffectsController* rack = page("programFx");
    const int32 delay = registryIndex("Delay");
    rack->getValue("fxMenu1")->setAndNotify(delay);
    VsEffectParamController* parameters = rack->getParameterController(0);
    ASSERT_NE(parameters, nullptr);
    IController* presets = parameters->getController("presets");
    ASSERT_NE(presets, nullptr);
    // The value goes from the knob into the effect, and from there into the stored preset, where
    // it is found as values[0]. Value and name both have to be set before addPreset, which acts
    // like a button and stores what it finds.
    parameters->getValue("paramValue1")->setNormalizedNotify(0.625f, true);
    static_cast<UStringValue*>(presets->getValue("presetName"))->setText("My <Echo>");
    static_cast<UValue*>(presets->getValue("addPreset"))->setAndNotify(1);
    PresetStore& store = PresetStore::getGlobal();
    // The angle brackets of the typed name become underscores on the way into the store, so "My
    // <Echo>" is found only as "My _Echo_".
    const int32 stored = store.findPreset(PresetStore::kEffectsKind, "My _Echo_");
    ASSERT_GE(stored, 0);
    auto* record = dynamic_cast<VsEffectPreset*>(store.getPreset(PresetStore::kEffectsKind, stored)->preset);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->values[0], 0.625f);

    // Searches the shared menu on each call instead of keeping a pointer, because the submenus may
    // be made anew between the calls. Items without a submenu, such as "No Effect" and the
    // separators, are passed over. The cast in the last return gives both returns the same type,
    // which the lambda needs.
    auto delayMenu = [] {
        UMenu* menu = EffectMenuHolder::peek()->getEffectMenu();
        for (int32 i = 0; i < menu->countItems(); i++)
            if (UMenu* sub = menu->getItem(i)->getSubMenu(); sub && std::strcmp(sub->getTitle(), "Delay") == 0)
                return sub;
        return static_cast<UMenu*>(nullptr);
    };
    ASSERT_NE(delayMenu(), nullptr);
    EXPECT_STREQ(delayMenu()->getItem(0)->getTitle(), "(Default)") << "not before the message arrives";
    ASSERT_TRUE(FMessenger::instance);
    // The store has the preset since addPreset, but the menus are brought up to date by a message.
    // Until it is dispatched they keep showing the old list.
    FMessenger::instance->dispatch();
    EXPECT_STREQ(delayMenu()->getItem(0)->getTitle(), "My _Echo_");
    // The maximum is the last preset's number, so 0 means one preset.
    EXPECT_EQ(static_cast<UValueProxy*>(rack->getValue("fxPreset1"))->getMax(), 0);
    EXPECT_STREQ(EffectMenuHolder::peek()->getPresetMenu("Delay")->getItem(0)->getTitle(), "My _Echo_");
    // Another effect's menu does not show it.
    EXPECT_STREQ(EffectMenuHolder::peek()->getPresetMenu("Chorus")->getItem(0)->getTitle(), "(Default)");
}

TEST(VsEffectParamControllerTest, ValuesTextsConditionsAndPresetsOfOneEffect) {
    auto* effect = new TwelveKnobs;
    auto* controller = new VsEffectParamController(effect, nullptr);
    EXPECT_EQ(effect->editor, controller);
    // One reference is the test's own, the other is the controller's. The controller's release
    // below has to give its reference back and clear the effect's editor pointer, or the effect
    // would keep pointing to a controller that is gone.
    EXPECT_EQ(effect->getRefCount(), 2);
    // The condition holds for a parameter number up to the effect's count of 12. Without a number
    // the name matches nothing.
    EXPECT_TRUE(controller->checkCondition("hasParam12"));
    EXPECT_FALSE(controller->checkCondition("hasParam13"));
    EXPECT_FALSE(controller->checkCondition("hasParam"));
    EXPECT_FALSE(controller->checkCondition("other"));
    // TwelveKnobs gives no names to its parameters, so the page shows a numbered one, counted from
    // 1.
    EXPECT_STREQ(static_cast<UStringValue*>(controller->getValue("paramName1"))->getText().str(), "Parameter 1");
    UValue* first = controller->getValue("paramValue1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 100);
    EXPECT_FLOAT_EQ(first->getNormalized(), 0.1f);
    EXPECT_EQ(controller->getValue("paramValue13"), nullptr);

    // Typed numbers are percentages of the range, limited to 0..100.
    const struct {
        const char* text;
        float parameter;
    } typed[] = {{"50", 0.5f}, {"150", 1.0f}, {"-3", 0.0f}, {"abc", 0.0f}, {"25.5", 0.255f}};
    for (const auto& row : typed) {
        // Text that is no number, such as "abc", counts as 0. "150" is cut to 100 and gives 1.0,
        // "-3" is raised to 0, and "25.5" keeps its fraction and gives 0.255.
        first->fromString(row.text);
        EXPECT_NEAR(effect->getParameter(0), row.parameter, 1e-6) << row.text;
    }
    FTypes::String text;
    first->fromString("40");
    // The effect has no text conversion of its own, so the text has to be the same percentage that
    // was typed.
    first->toString(text);
    EXPECT_STREQ(text.str(), "40");

    // Turning the second parameter redraws the third's text.
    ChangeCounter counter;
    UValue* third = controller->getValue("paramValue3");
    third->addDependent(&counter);
    controller->getValue("paramValue2")->setNormalized(0.9f);
    controller->getValue("paramValue2")->notifyController();
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.9f);
    FDependencies::instance->deliverDeferredChanges(third);
    EXPECT_GE(counter.changes, 1);
    // The counter is a local and has to leave the value before the controller and its values are
    // released.
    third->removeDependent(&counter);

    controller->release();
    EXPECT_EQ(effect->editor, nullptr);
    EXPECT_EQ(effect->getRefCount(), 1);
    effect->release();
}

// The chains change while a render thread runs them: no render sees a slot half made. Run under
// ThreadSanitizer too.
TEST_F(EffectsFixture, ARenderThreadRunsWhileTheRacksSwitchEffects) {
    VsEffectsController* rack = page("programFx");
    VsEffectSlots* chain = rack->getSlots();
    ASSERT_NE(chain, nullptr);
    // Both threads use these two, so they are atomic. The sample buffers belong to the render
    // thread alone, which leaves the chain as the object the two threads really share.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread render([&] {
        std::vector<float> left(64), right(64), mixLeft(64), mixRight(64);
        float* channels[2] = {left.data(), right.data()};
        float* mix[2] = {mixLeft.data(), mixRight.data()};
        while (!stop.load()) {
            chain->process(channels, nullptr, 64, 120.0, 0.0);
            // Goes through all slots, including empty ones and those being exchanged at that
            // moment, so processSlot() has to cope with a slot that has no effect.
            for (int32 slot = 0; slot < VsEffectSlots::kMaxSlots; slot++)
                chain->processSlot(slot, channels, mix, 64, 120.0, 0.0);
            blocks.fetch_add(1);
        }
    });
    const int32 effects[] = {registryIndex("Delay"), registryIndex("Chorus"), registryIndex("Hall Reverb"),
                             registryIndex("Gate")};
    // Round n sets slot n % 4 + 1, and each slot has its own effect: round 0 puts the Delay into
    // slot 1, round 1 the Chorus into slot 2. Rounds 4, 9, 14 and so on empty their slot instead.
    // In the same round the next slot is switched, off in even rounds and on in odd ones, whether
    // it holds an effect or not.
    for (int round = 0; round < 40; round++) {
        char name[16];
        std::snprintf(name, sizeof name, "fxMenu%d", round % 4 + 1);
        rack->getValue(name)->setAndNotify(round % 5 == 4 ? 30000 : effects[round % 4]);
        std::snprintf(name, sizeof name, "fxActive%d", (round + 1) % 4 + 1);
        rack->getValue(name)->setAndNotify(round % 2);
    }
    // The forty rounds may be over before the render thread has got going, so the test waits until
    // at least three blocks have been rendered. No fatal assertion may stand between the start of
    // the thread and the join: leaving the test with a thread still joinable would end the whole
    // program.
    while (blocks.load() < 3)
        std::this_thread::yield();
    stop.store(true);
    render.join();
    // Clearing comes after the join, so the final count is taken with no render running.
    rack->clearAllEffects();
    EXPECT_EQ(chain->getEffectCount(), 0);
}

} // namespace

namespace {

// The insert and send racks on the global page, each with an effect chosen.
TEST_F(EffectsFixture, TheInsertAndSendRacksShowInTheEditorWindow) {
    loadSkin();
    editor->setEditorPage(KorvelEditor::kGlobalPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // The effects are chosen after the window has opened, so the picture also shows that open
    // pages follow a choice.
    page("insertFx")->getValue("fxMenu1")->setAndNotify(registryIndex("Compressor"));
    page("sendFx")->getValue("fxMenu2")->setAndNotify(registryIndex("Hall Reverb"));
    FTypes::String text;
    // The menu value turns its number into the name of the effect, not of a preset.
    page("sendFx")->getValue("fxMenu2")->toString(text);
    EXPECT_STREQ(text.str(), "Hall Reverb");
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-effects"));
}

} // namespace

namespace {

// A new current program brings its own chains into the racks; the old program's effects stay in
// their chain.
TEST_F(EffectsFixture, TheRacksFollowTheCurrentProgram) {
    VsEffectsController* rack = page("insertFx");
    VstSamplerPatch* first = plugin->getCurrentProgram();
    rack->getValue("fxMenu3")->setAndNotify(registryIndex("Phaser"));
    VsEffectSlots* firstChain = rack->getSlots();
    ASSERT_NE(firstChain, nullptr);
    VstSamplerPatch* second = plugin->getProgram(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    plugin->setCurrentProgram(second);
    // Setting the plug-in's current program is not enough: the racks change when the editor passes
    // on this notice. The notice names no program, so the plug-in has to be set first.
    editor->samplerChanged(VstSamplerEditor::kCurrentProgramChanged);
    EXPECT_NE(rack->getSlots(), firstChain);
    EXPECT_STREQ(static_cast<UStringValue*>(rack->getValue("fxName3"))->getText().str(), "No Effect");
    // An empty slot has no parameter controller, so callers have to test for null.
    EXPECT_EQ(rack->getParameterController(2), nullptr);
    plugin->setCurrentProgram(first);
    editor->samplerChanged(VstSamplerEditor::kCurrentProgramChanged);
    // The very same chain comes back, because it belongs to the program and was not touched while
    // another program was current.
    EXPECT_EQ(rack->getSlots(), firstChain);
    EXPECT_STREQ(static_cast<UStringValue*>(rack->getValue("fxName3"))->getText().str(), "Phaser");
    // The menu value is worked out again from the effect found in the chain, so it has to return
    // to the bare registry index.
    EXPECT_EQ(rack->getValue("fxMenu3")->getValue(), registryIndex("Phaser")) << "the menu shows the effect";
    ASSERT_NE(rack->getParameterController(2), nullptr);
    EXPECT_EQ(rack->getParameterController(2)->getEffect(), firstChain->getEffect(2));
}

} // namespace
