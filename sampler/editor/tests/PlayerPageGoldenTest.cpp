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
