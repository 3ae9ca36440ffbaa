// The player's page as the shipped editor shows it: opened through the VST 2 editor calls in a
// host window, with the default skin.
#include "sampler/editor/KorvelPlayerEditor.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"

#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UValue.h"
#include "sampler/model/VstSamplerPatch.h"

namespace {

class PlayerPageTest : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        player = dynamic_cast<KorvelPlayerEditor*>(editor);
        ASSERT_NE(player, nullptr);
        player->setPlayerPageOnly(true);
    }
    KorvelPlayerEditor* player = nullptr;
};

TEST_F(PlayerPageTest, TheEditorOpenedByTheHostShowsThePlayersPageWithItsSixteenParts) {
    loadSkin();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    program->setName("Grand Piano");
    addZone(program);
    IController* global = editor->getController("global");
    ASSERT_NE(global, nullptr);
    if (auto* category = dynamic_cast<UValue*>(global->getValue("progCategory2"))) category->setAndNotify(1);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, &hostWindow, 0.0f), 1);
    editor->samplerChanged(IVsEditor::kCurrentProgramChanged);
    editor->samplerChanged(IVsEditor::kCurrentPartChanged);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(editor->getWindowBuilds(), 1);
    EXPECT_EQ(editor->getPageHost(), nullptr) << "one page, no page host";
    EXPECT_NE(editor->getKeyboard(), nullptr);
    EXPECT_TRUE(windowMatchesGolden("korvel-player-page"));
    // A switch to another page builds nothing.
    editor->setPage(KorvelEditor::kSoundPage);
    EXPECT_EQ(editor->getWindowBuilds(), 1);
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
}

} // namespace

#ifdef SAMPLER_HAVE_X11

#include "framework/ui/application/UDocWindow.h"
#include "platform/PlatAlerts.h"
#include "platform/x11/X11Backend.h"

#include <cstdint>

namespace {

// The same editor on the X11 backend, opened by the host calls inside a plain top-level X window
// the test makes: what the server shows equals the headless golden. Skipped without a display.
class PlayerPageX11Test : public EditorPageFixture {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display";
        setenv("SAMPLER_HEADLESS", "0", 1);
        plat::startWindowSystem();
        if (!plat::windowBackend() || !plat::x11::display()) GTEST_SKIP() << "the display cannot be opened";
        EditorPageFixture::SetUp();
        if (auto* player = dynamic_cast<KorvelPlayerEditor*>(editor)) player->setPlayerPageOnly(true);
        // An alert of the editor's open (the skin is the test's own, not the bundle's) takes its
        // default answer, as without a display, instead of waiting for a user.
        for (int i = 0; i < 8; ++i)
            plat::pushAlertAnswer(plat::AlertAnswer{});
    }
    void TearDown() override {
        plat::clearAlertAnswers();
        if (!plat::x11::display()) return;
        EditorPageFixture::TearDown();
        plat::x11::runIdlePass();
    }
    static plat::NativeWindow* native(UWindow* window) {
        return static_cast<plat::NativeWindow*>(window->getNativeWindow());
    }
};

TEST_F(PlayerPageX11Test, TheX11ServerShowsThePlayersPageInsideAPlainHostWindow) {
    loadSkin();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    program->setName("Grand Piano");
    addZone(program);
    if (auto* category = dynamic_cast<UValue*>(editor->getController("global")->getValue("progCategory2")))
        category->setAndNotify(1);
    auto* host = new UDocWindow(URect(60, 60, 860, 640), UWindow::kNoTitleBar, "host");
    host->show();
    plat::x11::runIdlePass();
    const std::uint64_t parent = plat::x11::windowId(native(host));
    ASSERT_NE(parent, 0u);
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(parent)), 0.0f), 1);
    editor->samplerChanged(IVsEditor::kCurrentProgramChanged);
    editor->samplerChanged(IVsEditor::kCurrentPartChanged);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    UWindow* window = editor->getWindow();
    ASSERT_NE(window, nullptr);
    plat::x11::runIdlePass();
    window->setDrawingSuspended(false);
    window->invalidateAll();
    plat::updateWindows();
    window->update(true);
    plat::x11::runIdlePass();
    plat::x11::runIdlePass();
    std::vector<uint8> bytes;
    int32 width = 0, height = 0;
    ASSERT_TRUE(plat::x11::readServerPixels(native(window), bytes, width, height));
    EXPECT_TRUE(golden::matchesGolden("korvel-player-page", bytes.data(), width, height, width * 4));
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    host->close();
}

} // namespace

#endif
