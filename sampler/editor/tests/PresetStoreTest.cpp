/*
 * Drives PresetStore against real files in a temporary folder made anew for each test. Presets are
 * added or loaded, written with save or toText, and read into a second store, whose entries are
 * then compared through a PresetTestRecorder. The remaining tests feed it damaged, cut and very
 * large documents, import files from a user folder, and break a save halfway. A store needs its
 * root name and categories before it can load, which the fixture's static setUp provides.
 */
#include "sampler/editor/PresetStore.h"

#include "framework/files/tests/DiskFaultTestSupport.h"
#include "platform/PlatAlerts.h"
#include "sampler/editor/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A preset of class "Note" holding these elements.
CPresetObject* note(const std::vector<PresetTestElement>& elements) {
    // The raw pointer goes straight into addPreset in these tests, and none of them deletes it.
    auto* preset = new KeptPreset("Note");
    restorePreset(*preset, elements);
    return preset;
}

// Handed to registerCategory, so that a load can build an object when it meets a class element
// inside a preset. The argument is ignored because the tests' categories hold Note objects.
CPresetObject* makeNote(const char*) {
    return new KeptPreset("Note");
}

class PresetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/presetstoreXXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array, and folder can be set only afterwards.
        ASSERT_TRUE(mkdtemp(pattern));
        folder = pattern;
        // Alert answers and shown alerts live outside the fixture, so leftovers of an earlier test
        // would change the counts here.
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        setUp(store);
    }
    void TearDown() override {
        plat::clearAlertAnswers();
        std::filesystem::remove_all(folder);
    }
    // Static so that tests can prepare further stores the same way. It is also needed again after
    // clear, which drops the categories along with the presets. The indices may have gaps, and a
    // category may have no factory function.
    static void setUp(PresetStore& target) {
        target.setRootName("Korvel_Presets");
        target.registerCategory(0, "Envelopes", makeNote);
        target.registerCategory(4, "Effects", makeNote);
        target.registerCategory(5, "MidiController", nullptr);
    }
    std::string at(const char* name) const { return folder + "/" + name; }
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before the next load opens it.
    void write(const char* name, const std::string& text) const { std::ofstream(at(name), std::ios::binary) << text; }
    // A file that cannot be opened gives an empty string, not a failure.
    std::string read(const char* name) const {
        std::ifstream file(at(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string folder;
    PresetStore store;
};

// The exact bytes a save must produce. Lists follow the category index, a registered category
// without presets still gets an empty list, and a preset without an object still gets separate
// start and end tags.
const char* const kDocument = "<Korvel_Presets>\n"
                              "\t<PresetList category=\"Envelopes\">\n"
                              "\t\t<Preset name=\"Pad &amp; Pluck\">\n"
                              "\t\t\t<Note>\n"
                              "\t\t\t\t<Point x=\"1\" y=\"a&amp;b\"/>\n"
                              "\t\t\t\t<End/>\n"
                              "\t\t\t</Note>\n"
                              "\t\t</Preset>\n"
                              "\t\t<Preset name=\"Empty\">\n"
                              "\t\t</Preset>\n"
                              "\t</PresetList>\n"
                              "\t<PresetList category=\"Effects\">\n"
                              "\t</PresetList>\n"
                              "\t<PresetList category=\"MidiController\">\n"
                              "\t</PresetList>\n"
                              "</Korvel_Presets>\n";

// The store ends up with three presets in category 0, one factory and two user ones. Only the two
// user ones may reach the file, so the second store counts 2.
TEST_F(PresetStoreTest, SavesUserPresetsOfEveryKindAndReadsThemBack) {
    write("factory.xml", "<Korvel_Presets><PresetList category=\"Envelopes\"><Preset name=\"Factory\">"
                         "<Note><Point x=\"2\"/></Note></Preset></PresetList></Korvel_Presets>");
    ASSERT_TRUE(store.loadFactoryFile(at("factory.xml").c_str()));
    EXPECT_FALSE(store.isModified());
    ASSERT_EQ(store.getPresetCount(0), 1);
    EXPECT_EQ(store.getPreset(0, 0)->flags, PresetEntry::kFactory);

    store.addPreset(0, "Pad & Pluck", note({{"Point", {{"x", "1"}, {"y", "a&b"}}}, {"End", {}}}));
    PresetEntry* empty = store.addPreset(0, "Empty", nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->flags, 0);
    EXPECT_TRUE(store.isModified());
    // Factory presets never go into the user file; a longer earlier file leaves no tail.
    write("user.xml", std::string(4000, 'x'));
    ASSERT_TRUE(store.save(at("user.xml").c_str()));
    EXPECT_EQ(read("user.xml"), kDocument);

    PresetStore again;
    setUp(again);
    ASSERT_TRUE(again.load(at("user.xml").c_str()));
    EXPECT_FALSE(again.isModified());
    ASSERT_EQ(again.getPresetCount(0), 2);
    EXPECT_STREQ(again.getPreset(0, 0)->name, "Pad & Pluck");
    ASSERT_TRUE(again.getPreset(0, 0)->preset);
    PresetTestRecorder restored;
    // The object gives up its content only through store, so a recorder collects it for the
    // comparison.
    again.getPreset(0, 0)->preset->store(&restored);
    ASSERT_EQ(restored.elements.size(), 2u);
    EXPECT_EQ(*restored.elements[0].find("y"), "a&b");
    EXPECT_FALSE(again.getPreset(0, 1)->preset);
    EXPECT_EQ(again.toText(), kDocument);
}

TEST_F(PresetStoreTest, FaultyDocumentsKeepWhatWasReadBeforeTheFault) {
    struct Case {
        const char* text;
        bool result;
        int32 presets;
    };
    // A foreign root is refused outright, while an unknown category is skipped and the load still
    // succeeds with b. A stray element ends the reading: a, before it, stays and b, after it, is
    // lost. In the last row the text breaks off inside an attribute value, but the start tag of a
    // was complete, so that preset counts.
    const Case cases[] = {
        {"<PresetRoot><PresetList category=\"Envelopes\"><Preset name=\"a\"/></PresetList></PresetRoot>", false, 0},
        {"<Korvel_Presets><PresetList category=\"Other\"><Preset name=\"a\"><Note><P/></Note></Preset></PresetList>"
         "<PresetList category=\"Envelopes\"><Preset name=\"b\"/></PresetList></Korvel_Presets>",
         true, 1},
        {"<Korvel_Presets><PresetList category=\"Envelopes\"><Preset name=\"a\"/><Stray/><Preset name=\"b\"/>"
         "</PresetList></Korvel_Presets>",
         false, 1},
        {"<Korvel_Presets><Stray/></Korvel_Presets>", false, 0},
        {"<Korvel_Presets><PresetList category=\"Envelopes\"><Preset name=\"a\"><Note><P x=\"1", false, 1},
    };
    for (const Case& c : cases) {
        // A new store for each row, since the presets of the previous one would otherwise add to
        // the count.
        PresetStore target;
        setUp(target);
        write("case.xml", c.text);
        EXPECT_EQ(target.load(at("case.xml").c_str()), c.result) << c.text;
        EXPECT_EQ(target.getPresetCount(0), c.presets) << c.text;
    }
    EXPECT_FALSE(store.load(at("missing.xml").c_str()));
    write("empty.xml", "");
    EXPECT_FALSE(store.load(at("empty.xml").c_str()));
}

TEST_F(PresetStoreTest, TheUserFolderImportsOtherPresetFilesOnlyWhenTheUserAgrees) {
    const std::string one = "<Korvel_Presets><PresetList category=\"Effects\"><Preset name=\"one\"/></PresetList>"
                            "</Korvel_Presets>";
    // Only extra.xml qualifies for import. This first file is the user file itself, matched
    // without regard to case; broken.xml has a foreign root, and notes.txt has another extension.
    write("KORVELPLAYER presets.XML", one);
    write("extra.xml", one);
    write("broken.xml", "<Other/>");
    write("notes.txt", one);

    // Button 2 declines the import, so category 4 holds just the preset of the user file, nothing
    // counts as modified and extra.xml stays.
    plat::pushAlertAnswer({plat::AlertAnswer::kButton, 2});
    EXPECT_TRUE(store.loadUserFolder(folder.c_str(), "KorvelPlayer Presets.xml"));
    EXPECT_EQ(store.getPresetCount(4), 1);
    EXPECT_FALSE(store.isModified());
    ASSERT_EQ(plat::shownAlerts().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(at("extra.xml")));

    store.clear();
    setUp(store);
    plat::clearShownAlerts();
    // No answer is queued this time, and the alert's default agrees. The count of 2 is one preset
    // from each file, and the store is modified because the imported one is not in the user file
    // yet.
    EXPECT_TRUE(store.loadUserFolder(folder.c_str(), "KorvelPlayer Presets.xml"));
    EXPECT_EQ(plat::shownAlerts().size(), 1u);
    EXPECT_EQ(store.getPresetCount(4), 2);
    EXPECT_TRUE(store.isModified());
    // The imported file stays until its presets are safe in the user file: a failed save keeps it.
    EXPECT_TRUE(std::filesystem::exists(at("extra.xml")));
    // A file cannot take the place of a directory, which makes this save fail.
    std::filesystem::create_directory(at("blocked"));
    EXPECT_FALSE(store.save(at("blocked").c_str()));
    EXPECT_TRUE(std::filesystem::exists(at("extra.xml")));
    ASSERT_TRUE(store.save(at("KORVELPLAYER presets.XML").c_str()));
    EXPECT_FALSE(std::filesystem::exists(at("extra.xml")));
    EXPECT_TRUE(store.getImportedFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(at("KORVELPLAYER presets.XML")));
    EXPECT_TRUE(std::filesystem::exists(at("broken.xml")));
    EXPECT_TRUE(std::filesystem::exists(at("notes.txt")));

    EXPECT_FALSE(store.loadUserFolder(at("nowhere").c_str(), "KorvelPlayer Presets.xml"));
}

// Bad indices must leave the store as it was: adding gives null, and removing does nothing and
// does not set the modified flag. Category names are compared with case.
TEST_F(PresetStoreTest, KindsAndEntriesOutsideTheirRanges) {
    EXPECT_FALSE(store.registerCategory(20, "Twenty", nullptr));
    EXPECT_FALSE(store.addPreset(-1, "x", nullptr));
    EXPECT_FALSE(store.addPreset(20, "x", nullptr));
    EXPECT_EQ(store.findCategory("Effects"), 4);
    EXPECT_EQ(store.findCategory("effects"), -1);
    // Both entries share a name, but only the second has an object. After index 0 is removed, the
    // object found at index 0 proves that the first entry went and the second moved down.
    store.addPreset(4, "same", nullptr);
    store.addPreset(4, "same", note({}));
    EXPECT_EQ(store.findPreset(4, "same"), 0);
    store.setModified(false);
    store.removePreset(4, 2);
    store.removePreset(21, 0);
    EXPECT_FALSE(store.isModified());
    store.removePreset(4, 0);
    EXPECT_TRUE(store.isModified());
    ASSERT_EQ(store.getPresetCount(4), 1);
    EXPECT_TRUE(store.getPreset(4, 0)->preset);
    EXPECT_FALSE(store.getPreset(4, 1));
    store.clear();
    EXPECT_EQ(store.getPresetCount(4), 0);
    EXPECT_EQ(store.findCategory("Effects"), -1);
    // A plain file stands where the path needs a folder, so the save cannot create anything there.
    write("plain", "x");
    EXPECT_FALSE(store.save(at("plain/user.xml").c_str()));
}

// Names and values holding the characters that end an attribute or start a reference survive a
// save and a load, and the presets after them are not lost.
TEST_F(PresetStoreTest, QuotesAndAngleBracketsInNamesAndValuesDoNotCutTheFile) {
    // The last two look like references already. Their ampersand has to be escaped again on
    // saving, or the load would turn them into a single character.
    const char* const texts[] = {"say \"hi\"", "<b>", "a > b", "R&D", "&amp;", "&#60;"};
    for (const char* text : texts)
        store.addPreset(0, text, note({{"Quick", {{"patch", text}, {"name", std::string(text) + "/x"}}}}));
    // A quick-control entry with a long patch path and name.
    const std::string patch(1024, 'p'), name(128, 'n');
    store.addPreset(0, "long", note({{"Quick", {{"patch", patch}, {"name", name}}}}));
    // Found at index 7, after six texts and the long entry, this preset shows that the reading got
    // to the end of the file.
    store.addPreset(0, "last", nullptr);
    ASSERT_TRUE(store.save(at("user.xml").c_str()));

    PresetStore again;
    setUp(again);
    ASSERT_TRUE(again.load(at("user.xml").c_str()));
    ASSERT_EQ(again.getPresetCount(0), int32(std::size(texts)) + 2);
    for (int32 i = 0; i < int32(std::size(texts)); i++) {
        EXPECT_STREQ(again.getPreset(0, i)->name, texts[i]);
        PresetTestRecorder restored;
        again.getPreset(0, i)->preset->store(&restored);
        ASSERT_EQ(restored.elements.size(), 1u);
        EXPECT_EQ(*restored.elements[0].find("patch"), texts[i]);
    }
    PresetTestRecorder quick;
    again.getPreset(0, int32(std::size(texts)))->preset->store(&quick);
    ASSERT_EQ(quick.elements.size(), 1u);
    EXPECT_EQ(*quick.elements[0].find("patch"), patch);
    EXPECT_EQ(*quick.elements[0].find("name"), name);
    EXPECT_STREQ(again.getPreset(0, int32(std::size(texts)) + 1)->name, "last");
    EXPECT_EQ(again.toText(), store.toText());
}

// Bad files: cut at every byte, elements of 65 attributes, references, wrong nesting and a large
// file read without a crash, keeping what came before the fault.
TEST_F(PresetStoreTest, DamagedAndLargeFilesKeepWhatWasReadBeforeTheFault) {
    store.addPreset(0, "one", note({{"P", {{"x", "1"}, {"y", "<&>"}}}}));
    store.addPreset(0, "two", nullptr);
    const std::string whole = store.toText();
    // A preset is kept from its whole start tag on, its object from the class element's, and an
    // element of the object once it was read whole.
    const auto end = [&](const char* text) { return whole.find(text) + std::strlen(text); };
    // The first self-closing tag in the document is the P element, so searching for its ending
    // finds the right place. The four offsets rise in the order one, object, element, two.
    const size_t one = end("<Preset name=\"one\">"), object = end("<Note>"), element = end("/>"),
                 two = end("<Preset name=\"two\">");
    for (size_t cut = 1; cut < whole.size(); cut++) {
        PresetStore target;
        setUp(target);
        target.loadText(whole.data(), int32(cut));
        // Each comparison adds 0 or 1: a cut before one expects no preset, a cut from one up to
        // two expects 1, and a later cut expects 2.
        ASSERT_EQ(target.getPresetCount(0), int32(cut >= one) + int32(cut >= two)) << cut;
        if (cut < one) continue;
        EXPECT_STREQ(target.getPreset(0, 0)->name, "one") << cut;
        CPresetObject* kept = target.getPreset(0, 0)->preset;
        ASSERT_EQ(kept != nullptr, cut >= object) << cut;
        if (!kept) continue;
        PresetTestRecorder elements;
        kept->store(&elements);
        ASSERT_EQ(elements.elements.size(), size_t(cut >= element)) << cut;
        if (cut >= element) {
            EXPECT_EQ(elements.elements[0].name, "P") << cut;
            ASSERT_NE(elements.elements[0].find("y"), nullptr) << cut;
            EXPECT_EQ(*elements.elements[0].find("y"), "<&>") << cut;
        }
    }
    std::string wide = "<Korvel_Presets><PresetList category=\"Envelopes\"><Preset name=\"w\"><Note><P";
    // Gives the P element the attributes a0 to a64. The row below asks only that the preset is
    // kept.
    for (int i = 0; i < 65; i++)
        wide += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    wide += "/></Note></Preset></PresetList></Korvel_Presets>";
    const struct {
        std::string text;
        int32 presets;
    } cases[] = {
        {wide, 1},
        {"<Korvel_Presets><PresetList category=\"Envelopes\"><Preset name=\"&lt;&#38;&#x3E;\"/></PresetList>"
         "</Korvel_Presets>",
         1},
        {"<Korvel_Presets><PresetList category=\"Envelopes\"><Preset name=\"a\"></PresetList></Preset>"
         "</Korvel_Presets>",
         1},
    };
    for (const auto& c : cases) {
        PresetStore target;
        setUp(target);
        target.loadText(c.text.data(), int32(c.text.size()));
        EXPECT_EQ(target.getPresetCount(0), c.presets) << c.text;
    }
    PresetStore referenced;
    setUp(referenced);
    // The loop above checked only the count. Here the name is checked too: a named, a decimal (38)
    // and a hexadecimal (3E) reference have to come out as three plain characters.
    referenced.loadText(cases[1].text.data(), int32(cases[1].text.size()));
    ASSERT_EQ(referenced.getPresetCount(0), 1);
    EXPECT_STREQ(referenced.getPreset(0, 0)->name, "<&>");

    std::string large = "<Korvel_Presets><PresetList category=\"Envelopes\">";
    // One preset takes 58 bytes, so 10 MiB hold about 180,000 of them, well above the 100,000
    // asked for below.
    while (large.size() < 10u * 1024 * 1024)
        large += "<Preset name=\"bulk\"><Note><P x=\"1\" y=\"2\"/></Note></Preset>";
    large += "</PresetList></Korvel_Presets>";
    write("large.xml", large);
    PresetStore big;
    setUp(big);
    ASSERT_TRUE(big.load(at("large.xml").c_str()));
    EXPECT_GT(big.getPresetCount(0), 100000);
}

// The file is replaced whole through a temporary file of its own: a link planted at the name a
// save once wrote to ("user.xml.tmp") is not written through, and a kill leaves the old file.
TEST_F(PresetStoreTest, ASaveNeitherWritesThroughAPlantedLinkNorLosesTheOldFile) {
    write("victim", "must stay");
    // Opening this name for writing would follow the link and overwrite victim. The checks after
    // the save want victim unchanged and the link still in place.
    std::filesystem::create_symlink(at("victim"), at("user.xml.tmp"));
    write("user.xml", "old");
    store.addPreset(0, "Pad", nullptr);
    ASSERT_TRUE(store.save(at("user.xml").c_str()));
    EXPECT_EQ(read("victim"), "must stay");
    EXPECT_EQ(read("user.xml"), store.toText());
    EXPECT_TRUE(std::filesystem::is_symlink(at("user.xml.tmp")));

    const std::string saved = read("user.xml");
    // The second preset makes the new text differ from the saved one, so the last comparison would
    // notice a file that was replaced or partly written.
    store.addPreset(0, "Pluck", nullptr);
    EXPECT_TRUE(diskfault::killedWhileWriting([&] { store.save(at("user.xml").c_str()); }));
    EXPECT_EQ(read("user.xml"), saved);
}

} // namespace

namespace {

TEST_F(PresetStoreTest, KeptPresetsWriteBackWhatWasRead) {
    const std::string text = "<Korvel_Presets>\n"
                             "\t<PresetList category=\"Modulation\">\n"
                             "\t\t<Preset name=\"Wobble\">\n"
                             "\t\t\t<VsModulationPreset>\n"
                             "\t\t\t\t<Mod src=\"3\" amount=\"0.5\"/>\n"
                             "\t\t\t\t<Flags/>\n"
                             "\t\t\t</VsModulationPreset>\n"
                             "\t\t</Preset>\n"
                             "\t</PresetList>\n"
                             "</Korvel_Presets>\n";
    PresetStore target;
    // The fixture's setUp is not used, because its categories would add empty lists to the output.
    // No class name is given here either, so VsModulationPreset in the result has to come from the
    // document.
    target.setRootName("Korvel_Presets");
    target.registerCategory(1, "Modulation", KeptPreset::create);
    write("kept.xml", text);
    ASSERT_TRUE(target.load(at("kept.xml").c_str()));
    EXPECT_EQ(target.toText(), text);
}

} // namespace
