/*
 * Writes small skins into a test folder, loads them through the one wizard instance and checks the
 * description that becomes current. The tests cover folders, archives, data resources and texts in
 * memory, along with includes, conditions, loop variables, reloading and damaged input. A rule
 * that runs through them is that a failed load leaves the current description in place, which is
 * checked by comparing pointers. Wizard state such as defines, variables and error texts carries
 * over from call to call, so the order of steps within a test matters.
 */
#include "framework/ui/skin/UIWizard.h"

#include "framework/files/FResourceArchive.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/drawing/UResource.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FSkinDump.h"

#include "SkinFilesTestSupport.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using skintest::SkinFiles;

// Turns the whole node tree into text, so two descriptions can be compared as strings without
// walking both trees.
std::string dumpOf(UIDescription& description) {
    std::string out;
    FSkinDump::dump(*description.getRoot(), out);
    return out;
}

// Lists the direct children of one type as "name=path", in their stored order and with duplicates
// kept. A node that is not a resource gets an empty path, as in "name=".
std::vector<std::string> namesOf(const FTagNode* section, int32 type) {
    std::vector<std::string> out;
    for (int32 i = 0; i < section->countChildren(); ++i)
        if (section->getChild(i)->isKindOfType(type))
            out.push_back(std::string(section->getChild(i)->getName().str()) + "=" +
                          (section->getChild(i)->isKindOfType(FTagNode::kRes)
                               ? static_cast<const FResNode*>(section->getChild(i))->path.str()
                               : ""));
    return out;
}

// The header is written before the rest, and both are inserted as they are, so the caller supplies
// complete tags.
std::string skin(const std::string& header, const std::string& rest = "") {
    return "<skin><header>" + header + "</header>" + rest + "</skin>";
}

// The accessor asks for the instance on each call and the fixture stores no pointer to it.
class UIWizardTest : public SkinFiles {
protected:
    UIWizard& wizard() { return *UIWizard::getInstance(); }
};

TEST_F(UIWizardTest, AFolderSkinAndTheArchiveBuiltFromItLoadToEqualDumpsAndPixels) {
    // Backslashes and forward slashes are mixed on purpose in these paths: both must name the same
    // files in a folder and in an archive.
    write("skin/skin.xml", skin("<info name=\"Skin-Name\" value=\"Both\"/><include file=\"parts\\more.xml\"/>",
                                "<resources><bitmap name=\"knob\" path=\"images\\knob.png\"/>"
                                "<bitmap name=\"panel\" path=\"images/panel.bmp\"/></resources>"
                                "<templates><template name=\"Main\" size=\"0,0,40,30\"/></templates>"));
    // This file lies in parts, but its bitmap path starts at the skin's folder: images/knob.png is
    // the picture written below, and there is no parts/images.
    write("skin/parts/more.xml", "<skin><resources><bitmap name=\"extra\" path=\"images/knob.png\"/></resources>"
                                 "<template name=\"More\" size=\"0,0,5,5\"/></skin>");
    // One green pixel off the centre lines shows swapped or mirrored axes, which a plain picture
    // would hide.
    writePng("skin/images/knob.png", 6, 4, [](int x, int y) { return x == 1 && y == 2 ? 0x00FF00u : 0x102030u; });
    // The colour encodes the position: at (2, 1) it is 0x400000 * 2 + 1 = 0x800001, read back
    // below with full alpha as 0xFF800001.
    writeBytes("skin/images/panel.bmp", skintest::bmpFile(3, 2, [](int x, int y) { return 0x400000u * x + y; }));
    ASSERT_TRUE(buildArchive("skin", "plain.mrf"));
    {
        // A second archive of the same folder, built with compression, has to load to the same
        // result as the plain one.
        FNPath archive = file("packed.mrf"), source = folder("skin");
        auto* built = new FResourceArchive(&archive);
        ASSERT_TRUE(built->build(&source, FResourceArchive::kIncludeSubFolders | FResourceArchive::kCompress, nullptr,
                                 nullptr));
        built->release();
    }

    ASSERT_TRUE(wizard().loadSkinFile(file("skin/skin.xml"))) << wizard().getErrorText();
    UIDescription* fromFolder = wizard().peekDescription();
    // The loads below replace the wizard's current description. Without a reference of its own the
    // test could lose this one, and with it the knob and panel bitmaps it still compares.
    fromFolder->addRef();
    const std::string folderDump = dumpOf(*fromFolder);
    EXPECT_NE(folderDump.find("extra"), std::string::npos) << "the include is merged";
    EXPECT_NE(fromFolder->findTemplate("More"), nullptr);
    UBitmap* knob = fromFolder->getBitmap("knob", true);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getWidth(), 6);
    EXPECT_EQ(skintest::pixelAt(knob, 1, 2), 0xFF00FF00u);
    UBitmap* panel = fromFolder->getBitmap("panel", true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(skintest::pixelAt(panel, 2, 1), 0xFF800001u);

    for (const char* archive : {"plain.mrf", "packed.mrf"}) {
        SCOPED_TRACE(archive);
        ASSERT_TRUE(wizard().loadSkinFile(file(archive))) << wizard().getErrorText();
        UIDescription& fromArchive = wizard().getDescription();
        EXPECT_EQ(dumpOf(fromArchive), folderDump);
        EXPECT_TRUE(skintest::samePixels(fromArchive.getBitmap("knob", true), knob));
        EXPECT_TRUE(skintest::samePixels(fromArchive.getBitmap("panel", true), panel));
        // The included entry names the same picture as knob, so it is compared with knob's pixels.
        EXPECT_TRUE(skintest::samePixels(fromArchive.getBitmap("extra", true), knob));
    }
    fromFolder->release();
}

TEST_F(UIWizardTest, IncludesLoadToDepthTwoAndOneLevelMoreFailsKeepingTheCurrentSkin) {
    // The chain top, one, two has two include steps, the deepest that loads. The chain from
    // deep.xml to deep3.xml below has three.
    write("top.xml", skin("<include file=\"one.xml\"/>", "<template name=\"T0\"/>"));
    write("one.xml", skin("<include file=\"two.xml\"/>", "<template name=\"T1\"/>"));
    write("two.xml", "<skin><template name=\"T2\"/></skin>");
    ASSERT_TRUE(wizard().loadSkinFile(file("top.xml")));
    UIDescription* loaded = wizard().peekDescription();
    for (const char* name : {"T0", "T1", "T2"})
        EXPECT_NE(loaded->findTemplate(name), nullptr) << name;

    write("deep.xml", skin("<include file=\"deep1.xml\"/>", "<template name=\"D0\"/>"));
    write("deep1.xml", skin("<include file=\"deep2.xml\"/>"));
    write("deep2.xml", skin("<include file=\"deep3.xml\"/>"));
    write("deep3.xml", "<skin><template name=\"D3\"/></skin>");
    EXPECT_FALSE(wizard().loadSkinFile(file("deep.xml")));
    // The same pointer means the old description was neither replaced nor rebuilt; the next check
    // shows that nothing of the failed file was merged into it.
    EXPECT_EQ(wizard().peekDescription(), loaded) << "the previous description stays current";
    EXPECT_EQ(wizard().getDescription().findTemplate("D0"), nullptr);

    // A file that includes itself ends at the depth limit too.
    write("self.xml", skin("<include file=\"self.xml\"/>"));
    EXPECT_FALSE(wizard().loadSkinFile(file("self.xml")));
    EXPECT_EQ(wizard().peekDescription(), loaded);

    // Without the include option only the file itself is read.
    UIWizard::skinOptions &= ~UIWizard::kFollowIncludes;
    ASSERT_TRUE(wizard().loadSkinFile(file("deep.xml")));
    EXPECT_NE(wizard().getDescription().findTemplate("D0"), nullptr);
}

TEST_F(UIWizardTest, IncludeConditionsAndTheOrderOfMergedEntries) {
    // The file never.xml is not written, so loading succeeds only if the condition is tested
    // before the file is opened. MAC holds without being defined by the test.
    write("skin.xml", skin("<include file=\"never.xml\" condition=\"UNDEFINED\"/>"
                           "<include file=\"first.xml\" condition=\"MAC\"/><include file=\"second.xml\"/>"));
    write("first.xml", "<skin><resources><bitmap name=\"x\" path=\"one.png\"/>"
                       "<bitmap name=\"a\" path=\"a.png\"/></resources></skin>");
    write("second.xml", "<skin><resources><bitmap name=\"x\" path=\"two.png\"/></resources></skin>");
    ASSERT_TRUE(wizard().loadSkinFile(file("skin.xml"))) << "the include of an undefined word is skipped";
    // The entries come out ordered by name: a stands before x although first.xml lists x first.
    // Both x entries are kept, and the one from the earlier include stays in front.
    EXPECT_EQ(namesOf(wizard().getDescription().getRoot()->getResources(), FTagNode::kBitmap),
              (std::vector<std::string>{"a=a.png", "x=one.png", "x=two.png"}));

    CmLinkedList includes;
    // Conditions are evaluated at the time of the call: two includes count now, and three once
    // UNDEFINED has been defined, without another load.
    EXPECT_EQ(wizard().getDescription().collectIncludes(includes), 2);
    // The skipped include leaves no gap, so the first entry is the first one whose condition
    // holds.
    EXPECT_STREQ(static_cast<FPath*>(includes.at(0))->getName().str(), "first.xml");
    wizard().addSkinDefine("UNDEFINED");
    CmLinkedList all;
    EXPECT_EQ(wizard().getDescription().collectIncludes(all), 3);
}

TEST_F(UIWizardTest, APathThatIsNoSkinFileIsRefusedWithThePositionKept) {
    write("broken.xml", "<skin>\n<header>\n<button/></header></skin>");
    write("notes.txt", "<skin/>");
    EXPECT_FALSE(wizard().loadSkinFile(file("broken.xml")));
    EXPECT_EQ(wizard().getErrorText(), "Unexpected Tag!");
    EXPECT_EQ(wizard().getErrorPosition(), "Line 3");
    // None of these paths gets as far as parsing, so the position of the last parse error stays.
    // The error text does change, as the load of notes.txt below shows.
    for (const char* path : {"notes.txt", "missing.mrf", "nowhere/skin.xml"}) {
        EXPECT_FALSE(wizard().loadSkinFile(file(path))) << path;
        EXPECT_EQ(wizard().getErrorPosition(), "Line 3") << path;
    }
    EXPECT_FALSE(wizard().loadSkinFile(file("notes.txt")));
    EXPECT_EQ(wizard().getErrorText(), "Invalid Skin File!");
    // No load has succeeded in this test, so there is still no current description.
    EXPECT_EQ(wizard().peekDescription(), nullptr);

    // A parse error shown as the validation alert.
    EXPECT_FALSE(wizard().loadSkinFile(file("broken.xml")));
    UAlert::clearShownMessages();
    wizard().showValidationError();
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"Skin validation failed: Unexpected Tag!\nLine 3"});
}

// Answers true for the conditions it lists.
class ConditionController : public IController {
public:
    explicit ConditionController(std::vector<std::string> words) : words(std::move(words)) {}
    UValue* getValue(const char*) override { return nullptr; }
    // The comparison is exact and case-sensitive, and the name must not be null, since it is
    // compared with strings.
    bool checkCondition(const char* name) override {
        return std::find(words.begin(), words.end(), name) != words.end();
    }

private:
    std::vector<std::string> words;
};

TEST_F(UIWizardTest, ConditionsReadFromLeftToRightWithoutPrecedence) {
    UIWizard& w = wizard();
    w.addSkinDefine("MAC");
    w.addSkinDefine("B");
    // Added twice and removed once: a stored duplicate would leave B defined.
    w.addSkinDefine("B");
    w.removeSkinDefine("B");
    EXPECT_FALSE(w.isDefined("B")) << "no duplicate was stored";
    EXPECT_TRUE(w.isDefined("MAC"));
    ConditionController controller({"ctl"});
    // Words are folded from left to right, starting from false. With A and C defined, "NOT A AND B
    // OR C" goes false, false, true. Starting from false makes "AND MAC" false. In "A B", with no
    // operator between them, the last word decides, and an operator at the end, as in "MAC AND",
    // changes nothing.
    const struct {
        const char* expression;
        std::vector<const char*> defines;
        bool expected;
    } rows[] = {
        {"MAC", {}, true},
        {"NOT MAC", {}, false},
        {"NOT NOT MAC", {}, true},
        {"AND MAC", {}, false},
        {"MAC OR X", {}, true},
        {"X OR MAC", {}, true},
        {"NOT A AND B OR C", {}, false},
        {"NOT A AND B OR C", {"B"}, true},
        {"NOT A AND B OR C", {"A", "B"}, false},
        {"NOT A AND B OR C", {"A", "C"}, true},
        {"A B", {"A"}, false},
        {"A B", {"B"}, true},
        {"MAC AND", {}, true},
        {"  MAC \t AND\n\nNOT X  ", {}, true},
        {"", {}, false},
        {"   ", {}, false},
        {"ctl", {}, true},
        {"NOT ctl OR mac", {}, false},
    };
    for (const auto& row : rows) {
        // Drops the words of the previous row. MAC still holds afterwards, which the rows without
        // defines rely on.
        w.clearSkinDefines();
        for (const char* word : row.defines)
            w.addSkinDefine(word);
        EXPECT_EQ(w.evaluateCondition(FString(row.expression), &controller), row.expected)
            << '"' << row.expression << '"';
    }
    // Without a controller only the defined words count, and ctl is not one of them.
    EXPECT_FALSE(w.evaluateCondition(FString("ctl"), nullptr));
}

TEST_F(UIWizardTest, LoopVariablesReplaceTheirFirstOccurrenceInnermostFirst) {
    const FString i("i"), j("j");
    // The variables are given the addresses of their names, and the wizard the addresses of the
    // variables, so all of these have to live until the two pops at the end.
    UIWizardVariable outer(&i, CmVariant(int32(2))), inner(&j, CmVariant(int32(5)));
    UIWizard& w = wizard();
    EXPECT_STREQ(w.substituteVariables(FString("row_j_i")).str(), "row_j_i") << "no variables, no change";
    w.pushVariable(&outer);
    w.pushVariable(&inner);
    // The variable pushed last is replaced first, and each replaces one occurrence. "i_i_j_j"
    // becomes "i_i_5_j" through j and then "2_i_5_j" through i. Names match inside words as well,
    // so "width" becomes "w2dth".
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"row_j_i", "row_5_2"}, {"i_i_j_j", "2_i_5_j"}, {"width", "w2dth"}, {"none", "none"}, {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(w.substituteVariables(FString(row.text)).str(), row.expected) << row.text;
    // The result is a value of its own: an earlier one stays as it was.
    const FString first = w.substituteVariables(FString("j"));
    const FString second = w.substituteVariables(FString("i"));
    EXPECT_STREQ(first.str(), "5");
    EXPECT_STREQ(second.str(), "2");
    // Conditions see the substituted word.
    w.addSkinDefine("row52");
    EXPECT_TRUE(w.evaluateCondition(FString("rowji"), nullptr));
    w.popVariable();
    w.popVariable();
    EXPECT_FALSE(w.evaluateCondition(FString("rowji"), nullptr));
}

// Records the order in which dependents are told.
class Recorder : public ISkinDependent {
public:
    // Constructing the object is enough to be told of changes, as the tests make no call to
    // register it. The log is held by reference and has to outlive the recorder.
    Recorder(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void skinChanged() override { log.push_back(name); }

private:
    std::vector<std::string>& log;
    std::string name;
};

TEST_F(UIWizardTest, ReloadTellsEachDependentOnceInOrderAndAFailedReloadKeepsTheOldSkin) {
    write("skin/skin.xml", "<skin><template name=\"First\"/></skin>");
    // Reloading needs a skin loaded before, so a fresh wizard refuses.
    EXPECT_FALSE(wizard().reload()) << "nothing to reload";
    ASSERT_TRUE(wizard().loadSkinFile(file("skin/skin.xml")));
    std::vector<std::string> log;
    // The log is declared before the recorders, so it is destroyed after them. The order of
    // construction is the order expected in the log.
    Recorder first(log, "first"), second(log, "second");
    EXPECT_TRUE(log.empty()) << "loading tells nobody";

    write("skin/skin.xml", "<skin><template name=\"Second\"/></skin>");
    ASSERT_TRUE(wizard().reload());
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(wizard().getDescription().findTemplate("Second"), nullptr);

    UIDescription* current = wizard().peekDescription();
    // The template is not closed, so this text fails to parse and the reload has to keep the skin
    // named Second.
    write("skin/skin.xml", "<skin><template name=\"Third\"></skin>");
    FMessage reload(UIWizard::kReloadMessage);
    // The answer 1 says that the message was recognised, not that the reload worked. The unchanged
    // pointer and the log still at two entries show that it failed and told nobody.
    EXPECT_EQ(wizard().notify(&reload), 1) << "handled whatever the outcome";
    EXPECT_EQ(wizard().peekDescription(), current);
    EXPECT_EQ(log.size(), 2u);
    FMessage other("Other");
    EXPECT_EQ(wizard().notify(&other), 0);

    // A descriptions without a file system cannot be reloaded.
    wizard().setDescription(new UIDescription);
    EXPECT_FALSE(wizard().reload());
}

TEST_F(UIWizardTest, TextsInMemoryMergeIntoTheCurrentDescription) {
    UIWizard& w = wizard();
    EXPECT_NE(&w.getDescription(), nullptr) << "a fresh wizard answers an empty description";
    EXPECT_TRUE(w.getDescription().isEmpty());
    // Takes the current description away, so the next calls show when a text creates one.
    w.setDescription(nullptr);
    // The text is valid but holds no template: the answer is null, and no description is created
    // as a side effect.
    EXPECT_EQ(w.addTemplateText("<skin><resources/></skin>"), nullptr) << "no template, nothing merged";
    EXPECT_EQ(w.peekDescription(), nullptr);
    // Two templates are added, and the node returned is the first of them.
    FTagNode* added = w.addTemplateText("<skin><template name=\"A\"/><template name=\"B\"/></skin>");
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->getName().str(), "A");
    EXPECT_TRUE(w.containsTemplate(added));
    UIDescription* current = w.peekDescription();
    EXPECT_TRUE(w.addDescriptionText("<skin><template name=\"C\"/></skin>"));
    EXPECT_EQ(w.peekDescription(), current) << "merged into the current one";
    EXPECT_NE(current->findTemplate("C"), nullptr);

    write("broken.xml", "<skin>\n<button/></skin>");
    EXPECT_FALSE(w.loadSkinFile(file("broken.xml")));
    EXPECT_FALSE(w.addDescriptionText("<skin><button/></skin>"));
    EXPECT_EQ(w.getErrorPosition(), "Line 2") << "a text in memory leaves the error texts alone";
    UIDescription other;
    // A node of the same kind but from another description's tree: the wizard must judge by
    // membership and not by type.
    FTagNode* foreign = other.getRoot()->getTemplates();
    EXPECT_FALSE(w.containsTemplate(foreign));
}

TEST_F(UIWizardTest, DataResourcesLoadAsArchiveOrAsText) {
    // The two skins set different sizes, buttonheight read as metric 1 and tabheight as metric 12,
    // so the checks can tell whose scheme is in force.
    write("skin/skin.xml", "<skin><scheme><size name=\"buttonheight\" value=\"31\"/></scheme>"
                           "<template name=\"Archived\"/></skin>");
    ASSERT_TRUE(buildArchive("skin", "bundle/skin.mrf"));
    write("bundle/text.xml", "<skin><scheme><size name=\"tabheight\" value=\"27\"/></scheme>"
                             "<template name=\"Text\"/></skin>");
    write("bundle/more.xml", "<skin><template name=\"Merged\"/></skin>");
    write("bundle/bad.xml", "<skin><button/></skin>");
    const std::string bundle = at("bundle").string();

    UResource archive(UResource::kData, "skin.mrf", bundle.c_str());
    ASSERT_TRUE(wizard().loadFromResourceArchive(archive));
    EXPECT_NE(wizard().getDescription().findTemplate("Archived"), nullptr);
    EXPECT_EQ(UScheme::getApplicationScheme()->getMetric(1), 31);
    UResource notAnArchive(UResource::kData, "text.xml", bundle.c_str());
    // The archive loader does not fall back to reading a plain XML text.
    EXPECT_FALSE(wizard().loadFromResourceArchive(notAnArchive));

    UResource text(UResource::kData, "text.xml", bundle.c_str());
    // With false the text replaces the current description and resets the scheme; with true, as
    // used below, it merges and the earlier templates stay.
    ASSERT_TRUE(wizard().loadResourceText(text, false));
    EXPECT_EQ(wizard().getDescription().findTemplate("Archived"), nullptr);
    EXPECT_NE(wizard().getDescription().findTemplate("Text"), nullptr);
    EXPECT_EQ(UScheme::getApplicationScheme()->getMetric(12), 27) << "the text's scheme outlives the reset";
    // Both checks together fix the order: the old 31 is gone, so there was a reset, and the new 27
    // is present, so the reset came before the text's own scheme was applied.
    EXPECT_NE(UScheme::getApplicationScheme()->getMetric(1), 31) << "the scheme was reset first";
    UResource more(UResource::kData, "more.xml", bundle.c_str());
    ASSERT_TRUE(wizard().loadResourceText(more, true));
    EXPECT_NE(wizard().getDescription().findTemplate("Text"), nullptr);
    EXPECT_NE(wizard().getDescription().findTemplate("Merged"), nullptr);
    UResource bad(UResource::kData, "bad.xml", bundle.c_str()), missing(UResource::kData, "none.xml", bundle.c_str());
    // Unlike addDescriptionText, this way of loading does record its error text.
    EXPECT_FALSE(wizard().loadResourceText(bad, true));
    EXPECT_EQ(wizard().getErrorText(), "Unexpected Tag!");
    // A missing resource fails even in replacing mode before anything is dropped, so the merged
    // templates are still there.
    EXPECT_FALSE(wizard().loadResourceText(missing, false));
    EXPECT_NE(wizard().getDescription().findTemplate("Merged"), nullptr);
}

TEST_F(UIWizardTest, PathsInsideTheSkinNeverLeaveItsFolder) {
    // Files of the same name exist outside and inside the skin folder with different content. The
    // template name, or a width of 2 against 3, tells which one was opened.
    write("outside.xml", "<skin><template name=\"Outside\"/></skin>");
    writePng("outside.png", 2, 2, 0xFF0000u);
    write("lang.xml", "<StringTable/>");
    write("skin/inside/outside.xml", "<skin><template name=\"Inside\"/></skin>");
    writePng("skin/inside/outside.png", 3, 3, 0x00FF00u);
    write("skin/lang/in.xml", "<StringTable/>");
    // The second path starts inside the folder and climbs out in its middle. Both lead to a file
    // that exists, so the failure comes from leaving the folder and not from a missing file.
    for (const char* include : {"../outside.xml", "inside/../../outside.xml"}) {
        write("skin/skin.xml", skin("<include file=\"" + std::string(include) + "\"/>"));
        EXPECT_FALSE(wizard().loadSkinFile(file("skin/skin.xml"))) << include;
    }
    write("skin/skin.xml", skin("<include file=\"/inside/outside.xml\"/><translations file=\"../lang.xml\"/>"
                                "<translations file=\"/lang/in.xml\"/>",
                                "<resources><bitmap name=\"up\" path=\"..\\outside.png\"/>"
                                "<bitmap name=\"absolute\" path=\"/inside/outside.png\"/></resources>"));
    // A bitmap or translation path that leads out does not fail the load as an include does; it
    // just yields nothing when it is asked for below.
    ASSERT_TRUE(wizard().loadSkinFile(file("skin/skin.xml")));
    UIDescription& description = wizard().getDescription();
    EXPECT_NE(description.findTemplate("Inside"), nullptr) << "an absolute path starts at the skin's folder";
    EXPECT_EQ(description.getBitmap("up", true), nullptr);
    ASSERT_NE(description.getBitmap("absolute", true), nullptr);
    EXPECT_EQ(description.getBitmap("absolute", true)->getWidth(), 3);
    EXPECT_EQ(description.loadTranslations(), 1) << "only the file inside the skin";
}

TEST_F(UIWizardTest, DamagedArchivesAndBinaryTranslationsFailOrLoadWithoutHarm) {
    write("skin/skin.xml", skin("<translations file=\"lang/binary.xml\"/>",
                                "<resources><bitmap name=\"b\" path=\"b.png\"/></resources><template name=\"T\"/>"));
    std::string binary;
    // A fixed formula gives the same bytes on each run. The factor is odd, so 256 steps pass
    // through each byte value once, and 500 bytes contain all of them, zeros included.
    for (int i = 0; i < 500; ++i)
        binary += char((i * 7919 + 13) & 0xFF);
    write("skin/lang/binary.xml", binary);
    writePng("skin/b.png", 4, 4, 0x123456u);
    ASSERT_TRUE(buildArchive("skin", "whole.mrf"));
    ASSERT_TRUE(wizard().loadSkinFile(file("whole.mrf"))) << "a binary translation file is no harm";
    UIDescription* whole = wizard().peekDescription();

    std::ifstream input(at("whole.mrf"), std::ios::binary);
    // The whole archive is read once, and the loop then writes ever longer prefixes of it to
    // another file.
    const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // Cuts at every fourth byte, starting with an empty file. A prefix may fail or load: a failure
    // must keep the last good description, and a success must also survive the preloading of its
    // resources.
    for (size_t cut = 0; cut < bytes.size(); cut += 4) {
        write("cut.mrf", bytes.substr(0, cut));
        if (!wizard().loadSkinFile(file("cut.mrf"))) {
            EXPECT_EQ(wizard().peekDescription(), whole) << cut;
            continue;
        }
        // Without this update the next failed cut would be compared with a description that has
        // already been replaced.
        whole = wizard().peekDescription();
        wizard().getDescription().preloadResources();
    }
}

TEST_F(UIWizardTest, TenThousandBitmapsAreAllFound) {
    std::string text = "<skin><resources>";
    constexpr int kCount = 10000;
    // 7919 and 10000 share no factor, so each name from b0 to b9999 occurs exactly once, in
    // scattered order: b0, b7919, b5838 and so on. The lookup therefore cannot rely on the names
    // arriving sorted.
    for (int i = 0; i < kCount; ++i)
        text += "<bitmap name=\"b" + std::to_string((i * 7919) % kCount) + "\" path=\"x.png\"/>";
    text += "</resources></skin>";
    // No x.png is written: loading the description and finding its nodes does not need the
    // pictures.
    write("big.xml", text);
    ASSERT_TRUE(wizard().loadSkinFile(file("big.xml")));
    UIDescription& description = wizard().getDescription();
    EXPECT_EQ(description.getRoot()->getResources()->countChildren(), kCount);
    // A hit counts only if the node's name is exactly the one asked for, so finding b10 when b1
    // was asked would lower the sum.
    int found = 0;
    for (int i = 0; i < kCount; ++i)
        if (FTagNode* node = description.findBitmapNode(("b" + std::to_string(i)).c_str()))
            found += node->getName().compare(("b" + std::to_string(i)).c_str()) == 0;
    EXPECT_EQ(found, kCount);
}

#ifdef SKINTOOL_PATH
TEST_F(UIWizardTest, SkintoolChecksASkinAsTheApplicationLoadsIt) {
    // Runs the tool through the shell and returns its exit code, or -1 if it could not be started
    // or did not exit normally. Error output is merged into the same text, so messages and results
    // are both compared through out.
    auto run = [](const std::string& arguments, std::string& out) {
        const std::string command = std::string(SKINTOOL_PATH) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        out.clear();
        // Reads until the end of the output before closing, so the tool is not held up by a full
        // pipe.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Main and More make two templates; the bitmap, the cursor and the included preset make three
    // resources. Neither c.cur nor p is written, and the count is still three, since it counts
    // nodes and not loaded files.
    write("skin/skin.xml", skin("<include file=\"more.xml\"/>", "<resources><bitmap name=\"a\" path=\"a.png\"/>"
                                                                "<cursor name=\"c\" path=\"c.cur\"/></resources>"
                                                                "<template name=\"Main\"/>"));
    write("skin/more.xml", "<skin><template name=\"More\"/><resources><preset name=\"p\" path=\"p\"/></resources>"
                           "</skin>");
    writePng("skin/a.png", 2, 2, 0u);
    ASSERT_TRUE(buildArchive("skin", "skin.mrf"));
    write("broken.xml", "<skin>\n<view/></skin>");
    write("notes.txt", "text");
    std::string out;
    EXPECT_EQ(run("check " + at("skin/skin.xml").string(), out), 0);
    EXPECT_EQ(out, "ok: 2 templates, 3 resources\n");
    EXPECT_EQ(run("check " + at("skin.mrf").string(), out), 0);
    EXPECT_EQ(out, "ok: 2 templates, 3 resources\n");
    EXPECT_EQ(run("check " + at("broken.xml").string(), out), 1);
    EXPECT_EQ(out, "skintool: " + at("broken.xml").string() + ": Unexpected Tag! (Line 2)\n");
    // Refused before parsing, so the message ends without a position in brackets.
    EXPECT_EQ(run("check " + at("notes.txt").string(), out), 1);
    EXPECT_EQ(out, "skintool: " + at("notes.txt").string() + ": Invalid Skin File!\n");
    // A command without its path prints the usage text and exits with 2, apart from the 1 used for
    // a skin that fails.
    EXPECT_EQ(run("check", out), 2);
    EXPECT_NE(out.find("skintool check <skin.xml or skin archive>"), std::string::npos);

    // A template rendered headless: a picture of the template's size, the condition named true.
    write("render.xml", skin("", "<template name=\"Box\" size=\"0,0,60,30\"><variant condition=\"Big\">"
                                 "<view size=\"0,0,90,50\"/></variant><slider name=\"level\" size=\"5,5,50,20\"/>"
                                 "</template>"));
    // The condition Big brings in a view of 90 by 50, larger than the template. The picture still
    // has to be 60 by 30.
    EXPECT_EQ(run("render " + at("render.xml").string() + " Box " + at("box.png").string() + " Big", out), 0) << out;
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    ASSERT_TRUE(plat::readPng(at("box.png").string(), pixels, width, height));
    EXPECT_EQ(width, 60);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(run("render " + at("render.xml").string() + " Missing " + at("none.png").string(), out), 1);
    EXPECT_EQ(out, "skintool: " + at("render.xml").string() + ": no template Missing\n");
    // A failed render must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(at("none.png")));
}
#endif

} // namespace
