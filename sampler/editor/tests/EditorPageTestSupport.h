/*
 * Runs the plug-in inside a throwaway folder and keeps a pointer to its editor, so that a derived
 * test can load a skin, add zones and compare rendered pixels. Set-up points two environment
 * variables into that folder before the plug-in is constructed; teardown closes the editor before
 * the plug-in that supplied it goes. Both golden comparisons take one path: lift the drawing
 * suspension, invalidate, update, read the backbuffer, and pass the bytes on.
 */
#pragma once

// The player with its editor as the entry points create it, for the tests of the editor's pages:
// the plug-in opened in a temporary folder, the bundle's skin on request, zones with short sample
// files, and the editor window compared with a golden image.

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatWindowBackend.h"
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

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class EditorPageFixture : public TempFolder {
protected:
    // Answers the version query with 2400, which is VST 2.4, and every other opcode with 0, so the
    // plug-in gets no further service from this host.
    static VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    void SetUp() override {
        TempFolder::SetUp();
        // Both variables must be in place before the constructor and open() run. The final 1
        // replaces a value inherited from the shell.
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
        plat::clearAlertAnswers();
        plugin = std::make_unique<VstSamplerEdit>(hostCallback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which is
        // why that method checks the pointer for null.
        ASSERT_NE(editor, nullptr);
        // The editor's own pages, not the player's one.
        if (auto* player = dynamic_cast<KorvelPlayerEditor*>(editor)) player->setPlayerPageOnly(false);
    }
    void TearDown() override {
        if (editor) editor->close();
        // The wizard is a singleton and outlives the fixture; dropping the description keeps one
        // test's templates out of the next.
        UIWizard::getInstance()->setDescription(nullptr);
        plugin.reset();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        if (PluginModule::initialised) shutDownModule();
        TempFolder::TearDown();
    }
    void loadSkin() {
        PZlibEngine::registerComponent();
        FResourceArchive::registerFileType();
        // A failed ASSERT leaves loadSkin but not its caller, so the test body carries on after it
        // with the failure recorded.
        ASSERT_TRUE(UIWizard::getInstance()->loadSkinFile(FNPath(SAMPLER_SKIN_ARCHIVE, FPath::kFile)))
            << UIWizard::getInstance()->getErrorText();
    }
    VstSample* addZone(VstSamplerPatch* program) {
        const std::string file = at("zone" + std::to_string(zones++) + ".wav");
        writeWav(file, 64, 44100.0, 441.0);
        VstSample* zone = plugin->getSamplesPool()->createSample(program);
        // Read before addZone, the count is the new zone's index: 0 for the first zone, 1 for the
        // second.
        zone->position = program->getZoneCount();
        program->addZone(zone);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        return zone;
    }
    ::testing::AssertionResult windowMatchesGolden(const std::string& name) {
        UWindow* window = editor->getWindow();
        if (!window) return ::testing::AssertionFailure() << "no window";
        auto* native = static_cast<plat::WindowRef>(window->getNativeWindow());
        window->setDrawingSuspended(false);
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(native), bytes, width, height);
        // Four bytes per pixel and no padding between rows: an image 200 pixels wide has a stride
        // of 800 bytes.
        return golden::matchesGolden(name, bytes.data(), width, height, width * 4);
    }

    // A panel template built on a page in a window of its own, compared with a golden image.
    ::testing::AssertionResult panelMatchesGolden(const char* templateName, IController* page,
                                                  const std::string& name) {
        UView* view = UIWizard::getInstance()->createView(templateName, page);
        if (!view) return ::testing::AssertionFailure() << "no " << templateName;
        const URect& frame = view->getFrame();
        // The window takes its size from the template. The corner at 40,40 is added to both far
        // edges, so a 300 by 200 panel gives the rectangle 40,40,340,240.
        auto* window =
            new UDocWindow(URect(40, 40, 40 + frame.getWidth(), 40 + frame.getHeight()), UWindow::kNoTitleBar, "panel");
        window->setBackground(UBrush(UColor(0xE8E8E8u)));
        window->addView(view);
        window->show();
        window->setDrawingSuspended(false);
        // Value changes still waiting are delivered before the drawing, so that the picture shows
        // the page's current state.
        FDependencies::instance->deliverDeferredChanges(nullptr);
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::WindowRef>(window->getNativeWindow())), bytes,
                                width, height);
        ::testing::AssertionResult result = golden::matchesGolden(name, bytes.data(), width, height, width * 4);
        // The result is already stored, so the window closes whether the images match or not.
        window->close();
        return result;
    }

    std::unique_ptr<VstSamplerEdit> plugin;
    // Borrowed from the plug-in: not to be used once plugin has been reset.
    KorvelEditor* editor = nullptr;
    // Numbers the sample files zone0.wav, zone1.wav and so on. GoogleTest builds a new fixture for
    // each test, so the count restarts at 0.
    int zones = 0;
    int hostWindow = 0;
};
