#include "sampler/plugin/VstSamplerClipboard.h"

#include "platform/PlatClipboard.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VstSamplerClipboardTest : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        plat::clearClipboard();
        clipboard = sampler->getClipboard();
        program = sampler->getProgram(0);
    }
    // Zones on one shared sample file, selected.
    void addZones(VstSamplerPatch* patch, int32 count) {
        if (sharedFile.empty()) {
            sharedFile = at("shared.wav");
            writeWav(sharedFile, 1000, 44100.0, 0.0);
        }
        VstPath path(sharedFile.c_str());
        for (int32 i = 0; i < count; i++) {
            VstSample* zone = sampler->getSamplesPool()->createSample(patch);
            zone->position = patch->getZoneCount();
            patch->addZone(zone);
            zone->setSampleFile(&path, VstZoneRanges{}, true, false);
            zone->setSelected(true);
        }
    }
    std::string systemText() {
        std::string text;
        plat::getClipboardText(text);
        return text;
    }

    VstSamplerClipboard* clipboard = nullptr;
    VstSamplerPatch* program = nullptr;
    std::string sharedFile;
};

TEST_F(VstSamplerClipboardTest, PasteInTheSameInstanceUsesTheClipAndAnotherImportsTheText) {
    addZones(program, 2);
    program->getZone(1)->setSelected(false);
    clipboard->copy(program);
    const std::string text = systemText();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?><vst-xml version=\"1.0\">" + clipboard->getOriginator(), 0), 0u);
    EXPECT_NE(text.find("<region"), std::string::npos);
    EXPECT_EQ(clipboard->getClip()->getTotalZoneCount(), 1);
    EXPECT_TRUE(clipboard->canPaste());

    VstSamplerPatch* target = sampler->getProgram(1);
    clipboard->paste(target, false, true);
    EXPECT_EQ(target->getZoneCount(), 1);
    EXPECT_STREQ(target->getName(), "Program 1");

    VstSampler other;
    other.open();
    VstSamplerPatch* into = other.getProgram(0);
    other.getClipboard()->paste(into, false, true);
    ASSERT_EQ(into->getTotalZoneCount(), 1);
    EXPECT_STREQ(into->getFirstZone(true)->getSamplePath()->getPath(), sharedFile.c_str());

    // Text of another program that is no XML: the clip is pasted instead.
    plat::setClipboardText("hello", 5);
    clipboard->paste(target, false, false);
    EXPECT_EQ(target->getZoneCount(), 2);
}

TEST_F(VstSamplerClipboardTest, CopyWithNothingSelectedAndCutThenPaste) {
    addZones(program, 3);
    for (int32 z = 0; z < 3; z++)
        program->getZone(z)->setSelected(false);
    clipboard->copy(program);
    EXPECT_EQ(systemText(),
              "<?xml version=\"1.0\"?><vst-xml version=\"1.0\">" + clipboard->getOriginator() + "</vst-xml>");
    EXPECT_EQ(clipboard->getClip()->getTotalZoneCount(), 0);

    program->getZone(0)->setSelected(true);
    program->getZone(2)->setSelected(true);
    clipboard->cut(program, true);
    EXPECT_FALSE(plat::hasClipboardText());
    EXPECT_EQ(program->getZoneCount(), 1);
    clipboard->paste(program, false, false);
    EXPECT_EQ(program->getZoneCount(), 3);
}

TEST_F(VstSamplerClipboardTest, UndoAlternatesBetweenTheTwoStates) {
    addZones(program, 2);
    clipboard->storeUndo(program);
    EXPECT_EQ(clipboard->getUndoProgramNumber(), 0);
    program->getZone(0)->setSelected(false);
    program->deleteSelection(false);
    ASSERT_EQ(sampler->getProgram(0)->getZoneCount(), 1);
    clipboard->undo();
    EXPECT_EQ(sampler->getProgram(0)->getZoneCount(), 2);
    EXPECT_EQ(sampler->getRootPatch()->getChild(0), sampler->getProgram(0));
    clipboard->undo();
    EXPECT_EQ(sampler->getProgram(0)->getZoneCount(), 1);

    // An empty program leaves nothing to undo.
    VstSamplerPatch* empty = sampler->getProgram(4);
    clipboard->storeUndo(empty);
    EXPECT_EQ(clipboard->getUndoProgramNumber(), -1);
    addZones(empty, 1);
    clipboard->undo();
    EXPECT_EQ(empty->getZoneCount(), 1);
}

TEST_F(VstSamplerClipboardTest, ManyZonesAreAllCopiedAndTheTextStaysWhole) {
    addZones(program, 1100);
    clipboard->copy(program);
    EXPECT_EQ(clipboard->getClip()->getTotalZoneCount(), 1100);
    const std::string text = systemText();
    EXPECT_LE(text.size(), size_t(VstSamplerClipboard::kLargeTextSize));
    EXPECT_EQ(text.substr(text.size() - 10), "</vst-xml>");
}

TEST_F(VstSamplerClipboardTest, ZoneParametersCopyPasteAndReset) {
    addZones(program, 2);
    VstSample* a = program->getZone(0);
    VstSample* b = program->getZone(1);
    EXPECT_FALSE(clipboard->pasteZone(b));
    a->setParameter(1, 0.1f);
    ASSERT_TRUE(clipboard->copyZone(a));
    ASSERT_TRUE(clipboard->pasteZone(b));
    EXPECT_FLOAT_EQ(b->getParameter(1), 0.1f);
    ASSERT_TRUE(clipboard->resetSelectedZones(program));
    EXPECT_FLOAT_EQ(a->getParameter(1), 0.5f);
    EXPECT_FLOAT_EQ(b->getParameter(1), 0.5f);
    EXPECT_FALSE(clipboard->copyZone(nullptr));
    EXPECT_FALSE(clipboard->resetZone(nullptr));
}

} // namespace
