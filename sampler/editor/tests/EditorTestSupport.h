/*
 * Each test gets a freshly made plug-in whose support and contents folders lie inside a temporary
 * folder, and everything is taken down again in reverse. The user is replaced by process-wide
 * scripts: a test queues alert buttons and file choices first, then triggers the command that uses
 * them up. Zones come from small wave files written to the same folder, so loading, unloading and
 * missing files go through the real disk.
 */
#pragma once

// The player with its editor in a temporary folder, for the editor's dialog, command and file
// tests: scripted alerts and file dialogs, and a way to run one modal dialog.

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDialogController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatFileDialogs.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/KorvelPlayerEditor.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A derived fixture calls this SetUp before it touches the plug-in, and this TearDown after its
// own clean-up, because the plug-in and the folder are gone afterwards.
class KorvelEditorFixture : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // Both variables are set before the plug-in is constructed, so whatever reads them while
        // it is made or opened already gets the temporary folder.
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        plat::clearNavScripts();
        UAlert::clearShownMessages();
        plugin = std::make_unique<VstSamplerEdit>(hostCallback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        ASSERT_NE(editor, nullptr);
        // The editor's own pages, not the player's one.
        if (auto* player = dynamic_cast<KorvelPlayerEditor*>(editor)) player->setPlayerPageOnly(false);
        sampler = editor->getSampler();
    }
    void TearDown() override {
        // The hook goes first, since its action may hold references to locals of the test body,
        // which has already ended.
        plat::setModalLoopHook(nullptr);
        // TearDown also runs when SetUp stopped at its assertion, so the editor can be null. It is
        // closed while the plug-in that handed it out still exists.
        if (editor) editor->close();
        plugin.reset();
        // The skin builder is a singleton that outlives the fixture, so a loaded description has
        // to be detached for the next test.
        if (skinLoaded) UIWizard::getInstance()->setDescription(nullptr);
        plat::clearAlertAnswers();
        plat::clearNavScripts();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        if (PluginModule::initialised) shutDownModule();
        TempFolder::TearDown();
    }
    // The bundle's skin in the skin builder.
    void loadSkin() {
        PZlibEngine::registerComponent();
        FResourceArchive::registerFileType();
        ASSERT_TRUE(UIWizard::getInstance()->loadSkinFile(FNPath(SAMPLER_SKIN_ARCHIVE, FPath::kFile)))
            << UIWizard::getInstance()->getErrorText();
        skinLoaded = true;
    }
    VstSample* addZone(VstSamplerPatch* program, const std::string& name = "") {
        const std::string file = at(name.empty() ? "zone" + std::to_string(zones++) + ".wav" : name);
        writeWav(file, 64, 44100.0, 441.0);
        VstSample* zone = sampler->getSamplesPool()->createSample(program);
        // Read before the zone is added, so it equals the index at the end: the third zone of a
        // program gets 2.
        zone->position = program->getZoneCount();
        program->addZone(zone);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        return zone;
    }
    // The standard alerts answer with these buttons, in order.
    static void press(int32 button) { plat::pushAlertAnswer({plat::AlertAnswer::kButton, button}); }
    // The next file dialogs choose these paths (one dialog each).
    static void choose(const std::string& path) { plat::pushNavScript({{}, false, {path}, "", 0}); }
    static void chooseMany(const std::vector<std::string>& paths) { plat::pushNavScript({{}, false, paths, "", 0}); }
    static void cancelDialog() { plat::pushNavScript({{}, true, {}, "", 0}); }

    // Each pass of a modal loop runs the action on the front modal window.
    static void onModal(std::function<void(UWindow*)> action) {
        plat::setModalLoopHook([action](plat::WindowRef native) {
            UDesktop* desktop = UDesktop::getDesktop();
            UWindow* front = desktop ? desktop->getFrontModalWindow() : nullptr;
            // With no modal window left in front there is nothing for the action to work on, so
            // the loop is told to end.
            if (!front) {
                plat::quitAppModalLoop(native);
                return;
            }
            // The action can run more than once for one dialog, so it must bear repetition until
            // the window closes.
            action(front);
        });
    }
    static UControl* controlWithTag(UView* root, int32 tag) {
        CmArray controls;
        root->collectViews("UControl", &controls, true);
        // The cast relies on the class name given to collectViews. With duplicate tags the first
        // control collected wins, and null means none matched.
        for (int32 i = 0; i < controls.getCount(); ++i)
            if (auto* control = static_cast<UControl*>(controls.at(i)); control->getTag() == tag) return control;
        return nullptr;
    }
    // The value of a control of the dialog whose value has the tag (the dialog's own values).
    static UValue* valueWithTag(UView* root, int32 tag) {
        CmArray controls;
        root->collectViews("UControl", &controls, true);
        // Controls without a value and values without a controller are skipped. The controller's
        // class keeps out a value with the same tag that belongs to something other than a dialog.
        for (int32 i = 0; i < controls.getCount(); ++i)
            if (UValue* value = static_cast<UControl*>(controls.at(i))->getValue();
                value && value->getTag() == tag && value->getController() &&
                value->getController()->isKindOf(UDialogController::kClassName))
                return value;
        return nullptr;
    }
    static std::vector<std::string> messages() { return UAlert::getShownMessages(); }
    static int32 defaultInt(const char* group, const char* key, int32 fallback) {
        int32 value = fallback;
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->getInt(group, key, value);
        return value;
    }
    static void setDefault(const char* group, const char* key, int32 value) {
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(group, key, value);
    }

    // The host the plug-in is made with; a fixture may set another one in its constructor.
    audioMasterCallback hostCallback = quietHost;
    std::unique_ptr<VstSamplerEdit> plugin;
    // Borrowed from the plug-in, like the sampler below: neither may be used after the plug-in is
    // reset.
    KorvelEditor* editor = nullptr;
    VstSampler* sampler = nullptr;
    int zones = 0;
    bool skinLoaded = false;
};
