/*
 * Tests how a parameter description in the bundle becomes the target menu of the quick controls,
 * and whether the generated description agrees with the parameter tables. The fixture tests write
 * a description, acquire the informer and flatten its menu into text lines for comparison. The
 * informer is shared and counted, and reads the file once in its lifetime, so a test has to
 * release it before a new description counts. The last test needs no editor: it generates the
 * description, compares it with the recorded file and parses it back.
 */
#include "sampler/editor/VsParamInformer.h"

#include "sampler/editor/VsQuickMenuValue.h"

#include "framework/files/FMemoryStream.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"
#include "sampler/model/VstSampleParameters.h"
#include "sampler/model/VstSamplerPatch.h"

#include <algorithm>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// The menu as lines: "title tag", submenus indented below their title.
void describe(UMenu* menu, std::vector<std::string>& out, const std::string& indent = "") {
    for (int32 i = 0; i < menu->getItems().getCount(); i++) {
        auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
        // A submenu is an item as well, so only the cast tells them apart. Its line carries no
        // tag, while a separator appears as an ordinary item titled "~-~" with tag 0.
        if (auto* submenu = dynamic_cast<UMenu*>(item)) {
            out.push_back(indent + item->getTitle() + " >");
            describe(submenu, out, indent + "  ");
        } else {
            out.push_back(indent + item->getTitle() + " " + std::to_string(item->getTag()));
        }
    }
}

class VsParamInformerTest : public EditorPageFixture {
protected:
    // The editor's quick-controls page holds the informer: these tests make their own.
    void SetUp() override {
        EditorPageFixture::SetUp();
        // The editor comes from the plug-in, so the pointer is dropped before the plug-in goes.
        // With the page closed, its hold on the informer is gone and the next acquire reads the
        // file afresh.
        editor = nullptr;
        plugin.reset();
    }
    // The folder has to exist before the file is written. Call this before acquire, since a living
    // informer does not look at the file again.
    void writeDescription(const std::string& text) {
        folder("KorvelPlayer.vst/Contents/Resources");
        touch("KorvelPlayer.vst/Contents/Resources/userparams.vstxml", text);
    }
    std::vector<std::string> menuLines() {
        // The menu is the informer's, so the lines are copied out before the release. The null
        // peek proves that this was the last user, which is why each call sees the description
        // then on disk.
        VsParamInformer* informer = VsParamInformer::acquire();
        std::vector<std::string> lines;
        describe(informer->getMenu(), lines);
        informer->release();
        EXPECT_EQ(VsParamInformer::peek(), nullptr);
        return lines;
    }
};

} // namespace

TEST_F(VsParamInformerTest, TheMenuFollowsTheDescription) {
    // The group defines base as 7, so the ids "base" and "base+1" come out as 7 and 8. The
    // informer itself puts "Not assigned" and a separator in front of the described parameters.
    writeDescription("<VSTPluginProperties><VSTParametersStructure>"
                     "<Param name='Volume' id='0'/>"
                     "<Group name='Filter' values='base=7'><Param name='Cutoff' id='base'/>"
                     "<Param name='Resonance' id='base+1'/></Group>"
                     "</VSTParametersStructure></VSTPluginProperties>");
    EXPECT_EQ(menuLines(), (std::vector<std::string>{"Not assigned 10000", "~-~ 0", "Volume 0", "Filter >",
                                                     "  Cutoff 7", "  Resonance 8"}));
}

// Three cases are covered: no file, XML that breaks off, and sound XML with a foreign root. The
// menu then lacks even the "Not assigned" entry, so an empty menu means that nothing was read.
TEST_F(VsParamInformerTest, AMissingOrBrokenDescriptionGivesAnEmptyMenu) {
    EXPECT_TRUE(menuLines().empty());
    writeDescription("<VSTParametersStructure><Param name='x'");
    EXPECT_TRUE(menuLines().empty());
    writeDescription("<SomethingElse/>");
    EXPECT_TRUE(menuLines().empty());
}

TEST_F(VsParamInformerTest, PagesShareOneInformerAndMenu) {
    writeDescription("<VSTParametersStructure><Param name='a' id='1'/></VSTParametersStructure>");
    VsParamInformer* first = VsParamInformer::acquire();
    VsParamInformer* second = VsParamInformer::acquire();
    EXPECT_EQ(first, second);
    UMenu* menu = first->getMenu();
    // Read once: a changed file is not seen while the informer lives.
    writeDescription("<VSTParametersStructure/>");
    EXPECT_EQ(second->getMenu(), menu);
    // One of two users leaves, and the informer and its menu must survive for the other. peek
    // takes no hold of its own, so no release belongs to it.
    first->release();
    ASSERT_EQ(VsParamInformer::peek(), second);
    std::vector<std::string> lines;
    describe(second->getMenu(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Not assigned 10000", "~-~ 0", "a 1"}));
    second->release();
}

TEST_F(VsParamInformerTest, TheSelectValueChoosesTargetsAndShowsEffectNames) {
    writeDescription("<VSTParametersStructure><Param name='Cutoff' id='7'/>"
                     "<Group name='FX'><Param name='FX1 P1' id='355'/><Param name='FX1 P2' id='356'/>"
                     "<Param name='Send 1' id='404'/><Param name='Mute' id='256'/></Group>"
                     "</VSTParametersStructure>");
    VsParamInformer* informer = VsParamInformer::acquire();
    // The value works on the informer's menu, so it is released before the informer at the end.
    auto* select = new VsQuickMenuValue(informer->getMenu(), true);
    EXPECT_TRUE(select->isKindOf("UMenuValue"));
    EXPECT_STREQ(select->getClassName(), "UMenuValue");
    select->setValue(VsParamInformer::kNotAssignedTag);
    EXPECT_EQ(select->getValue(), VsParamInformer::kNotAssignedTag) << "Not assigned";
    select->setValue(356);
    EXPECT_EQ(select->getValue(), 356);

    // The callback names a target or returns false to keep the title, as for 404. For 356 the
    // offset is 1, so 1 / 12 + 1 = 1 and 1 % 12 + 1 = 2 give "1:FX Param2". Cutoff and Mute keep
    // their titles although the callback does not refuse them: it is asked only about effect
    // targets.
    VsQuickMenuValue::retitleEffectTargets(informer->getMenu(), [](int32 target, FTypes::String& name) {
        if (target == 404) return false;
        name.format("%d:FX Param%d", (target - 355) / 12 + 1, (target - 355) % 12 + 1);
        return true;
    });
    std::vector<std::string> lines;
    describe(informer->getMenu(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Not assigned 10000", "~-~ 0", "Cutoff 7", "FX >", "  1:FX Param1 355",
                                               "  1:FX Param2 356", "  Send 1 404", "  Mute 256"}));
    FString shown;
    // The value was set to 356 before the renaming, and its text still follows the new menu title.
    select->toString(shown);
    EXPECT_STREQ(shown.str(), "1:FX Param2");
    select->release();
    informer->release();
}

// The bundle's description is kept in the repository; UPDATE_GOLDEN=1 writes it again.
TEST(VsParamInformerDescriptionTest, TheBundleDescriptionMatchesTheZoneParameterTable) {
    const std::string made = VsParamInformer::makeDescription();
    const auto file = golden::sourcePath(__FILE__).parent_path().parent_path() / "resources" / "userparams.vstxml";
    EXPECT_TRUE(golden::matchesTextRecord(file, made));

    // It reads, and every target it offers is a zone parameter with the table's name.
    VSTParamStructure structure;
    // The stream needs a writable buffer, and this copy has to outlive it.
    std::string copy = made;
    FMemoryStream stream(copy.data(), int32(copy.size()));
    ASSERT_TRUE(structure.load(&stream)) << structure.getErrorText().str();
    // Collects ids with their expressions already worked out, plus names. It returns null for each
    // node because no tree is wanted.
    struct Check : IVSTParamBuilder {
        std::vector<std::pair<int32, std::string>> params;
        void* addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType*, void* parent) override {
            params.emplace_back(id, param->getName());
            return nullptr;
        }
        void* addGroup(VSTXmlNodes::Group*, VSTXmlNodes::Template*, void*) override { return nullptr; }
    } check;
    ASSERT_TRUE(structure.build(&check, nullptr));
    ASSERT_FALSE(check.params.empty());
    VstSampleParameters parameters;
    std::set<int32> targets;
    for (const auto& [id, name] : check.params) {
        targets.insert(id);
        // Targets fall into ranges, each with its own source of names: zone parameters to 256,
        // effects from 355 to 411 without 403, and MIDI controllers from 413 to 416. An id outside
        // them is a failure.
        if (id >= 0 && id <= 256) {
            char expected[VstSampleParameters::kNameTextSize + 1] = {};
            parameters.getParameterName(uint32(id), expected);
            EXPECT_EQ(name, expected) << id;
        } else if (id >= 355 && id <= 411 && id != 403) {
            char expected[VstSamplerPatch::kEffectNameSize] = {};
            // Without a patch there are no loaded effects to ask, so the generic names are
            // expected.
            VstSamplerPatch::getEffectAutomationParameterName(nullptr, id, expected, false);
            EXPECT_EQ(name, expected) << id;
        } else if (id >= 413 && id <= 416) {
            EXPECT_EQ(name, "Midi Contr. " + std::to_string(id - 412)) << id;
        } else {
            ADD_FAILURE() << "no quick-control target: " << id;
        }
    }
    // Every effect target (the parameters of the four slots, the four sends and on switches) and
    // the four MIDI controllers are offered.
    for (int32 target = 355; target <= 416; target++) {
        if (target == 403 || target == 412) continue;
        EXPECT_EQ(targets.count(target), 1u) << target;
    }
    // The set above hides repeats, so this counts in the list itself that 356 is offered just
    // once.
    EXPECT_EQ(std::count_if(check.params.begin(), check.params.end(), [](auto& p) { return p.first == 356; }), 1);
    const auto cutoff = std::find_if(check.params.begin(), check.params.end(), [](auto& p) { return p.first == 7; });
    ASSERT_NE(cutoff, check.params.end());
    EXPECT_EQ(cutoff->second, "Cutoff");
}
