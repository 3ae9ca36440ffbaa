// The options and macro pages in the editor window with the default skin.

#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "sampler/editor/MemoryStatistics.h"
#include "sampler/editor/VsOptionsEditorController.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"

namespace {

// A machine of 4000 pages of 4096 bytes, a quarter free.
bool fixedPages(MemoryStatistics::Pages& pages) {
    // The four counts make up the whole machine, 1000 + 2000 + 500 + 500 = 4000 pages, so a change
    // to one has to be balanced in another to keep the quarter free.
    pages.pageSize = 4096;
    pages.freePages = 1000;
    pages.activePages = 2000;
    pages.inactivePages = 500;
    pages.wiredPages = 500;
    return true;
}

class OptionsMacroPagesTest : public EditorPageFixture {
protected:
    void SetUp() override {
        // The reader is replaced before the base set-up, so that memory figures read from then on
        // are the fixed ones; live figures differ from run to run and could not match a stored
        // picture.
        MemoryStatistics::setPageReader(fixedPages);
        EditorPageFixture::SetUp();
    }
    void TearDown() override {
        // The base fixture is torn down while the fixed reader is still in place; nullptr then
        // takes the reader out, so later tests in this process do not get these figures.
        EditorPageFixture::TearDown();
        MemoryStatistics::setPageReader(nullptr);
    }
};

TEST_F(OptionsMacroPagesTest, TheOptionsPageMatchesItsGolden) {
    loadSkin();
    editor->setPage(KorvelEditor::kOptionsPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    static_cast<VsOptionsEditorController*>(editor->getController("options")->getObject())->refresh();
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-options"));
}

TEST_F(OptionsMacroPagesTest, TheMacroPageMatchesItsGoldenAt800By400) {
    loadSkin();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    VstSample* zone = addZone(program);
    plugin->setCurrentSample(zone);
    editor->setPage(KorvelEditor::kMacroPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    URect rect;
    editor->getRect(rect);
    EXPECT_EQ(rect.getWidth(), 800);
    EXPECT_EQ(rect.getHeight(), 400);
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-macro-zone"));
}

} // namespace
