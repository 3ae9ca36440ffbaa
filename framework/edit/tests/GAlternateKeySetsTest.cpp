/*
 * Covers named sets of key commands kept as XML files in the user's Alt_Keycommands folder:
 * installing the bundled ones, storing the current keys, cycling, applying and deleting. The
 * fixture gives Zone/Split the key Command+S and scripts the dialog answers in advance, so nothing
 * waits for a user. Rows passed to the functions are positions in the name order of the listed
 * sets. The cycle position, the scripts and the popup notes live outside the fixture, hence the
 * resets around each test.
 */
#include "framework/edit/GAlternateKeySets.h"

#include "KeyCommandTestSupport.h"
#include "framework/edit/GCommandManager.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/views/UPopupWindow.h"

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;

class GAlternateKeySetsTest : public KeyCommandFixture {
protected:
    void SetUp() override {
        KeyCommandFixture::SetUp();
        // The position in the cycle outlives a test; without the reset a test could begin in the
        // middle of an earlier one's round.
        resetAlternateSetCycle();
        UCommonDialog::clearScript();
        manager().addCommandKey("Zone", "Split", UKeyCode('s', 0, kCommand));
    }
    void TearDown() override {
        UCommonDialog::clearScript();
        // A note left open would be counted by note() in the next test, which accepts exactly one
        // window.
        if (UDesktop* desktop = UDesktop::getDesktop()) desktop->closeWindowsOfClass("UPopupWindow");
        KeyCommandFixture::TearDown();
    }
    // Stores the manager's keys as a set under the typed name.
    bool store(const std::string& typed) {
        // The answer has to be queued before the write, which asks for the name as it runs.
        UCommonDialog::scriptAnswer(typed);
        return writeAlternateSet();
    }
    // The text of the note on screen.
    static std::string note() {
        CmLinkedList notes;
        UDesktop::getDesktop()->collectWindows("UPopupWindow", &notes);
        // No note, or more than one, gives an empty text, so a note that failed to replace the one
        // before it shows up as a mismatch.
        if (notes.getCount() != 1) return "";
        UView* label = static_cast<UView*>(notes.at(0))->getFirstChild();
        return label && label->getName().str() ? label->getName().str() : "";
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const FString& name : listAlternateSets())
            out.push_back(name.str());
        return out;
    }
};

} // namespace

TEST_F(GAlternateKeySetsTest, TheBundlesSetsAreInstalledOnceAndNeverOverTheUsers) {
    write("contents/Alt_Keycommands/Factory.xml", "<KeyCommands>\r</KeyCommands>\r");
    EXPECT_TRUE(installAlternateSets());
    EXPECT_EQ(names(), std::vector<std::string>{"Factory"});

    write("prefs/Alt_Keycommands/Factory.xml", "mine");
    write("contents/Alt_Keycommands/Other.xml", "<KeyCommands>\r</KeyCommands>\r");
    // The user's folder exists by now, and that alone stops the installation: the changed Factory
    // stays and Other is not added.
    installAlternateSets();
    EXPECT_EQ(contentOf("prefs/Alt_Keycommands/Factory.xml"), "mine");
    EXPECT_EQ(names(), std::vector<std::string>{"Factory"});

    // An empty folder of the user's is the user's too.
    std::filesystem::remove_all(at("prefs/Alt_Keycommands"));
    std::filesystem::create_directories(at("prefs/Alt_Keycommands"));
    installAlternateSets();
    EXPECT_TRUE(names().empty());
}

TEST_F(GAlternateKeySetsTest, TypedNamesBecomeOneFileInTheFolder) {
    struct Case {
        const char* typed;
        const char* file; // null: nothing written
    };
    const std::string longName(2000, 'n');
    // What follows the last dot is cut, so "v1.2" becomes v1.xml and "my.own.set" my.own.xml.
    // Slashes turn into underscores and leading dots go, which keeps "../x" inside the folder as
    // _x.xml. A name with nothing left writes no file.
    const Case cases[] = {
        {"Set", "Set.xml"}, {"v1.2", "v1.xml"}, {"Keys.xml", "Keys.xml"}, {"../x", "_x.xml"},
        {"a/b", "a_b.xml"}, {"", nullptr},      {"...", nullptr},         {"my.own.set", "my.own.xml"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.typed);
        // Starts each case without the folder, so the listing shows just what that case wrote.
        std::filesystem::remove_all(at("prefs/Alt_Keycommands"));
        EXPECT_EQ(store(each.typed), each.file != nullptr);
        std::vector<std::string> files;
        if (std::filesystem::exists(at("prefs/Alt_Keycommands")))
            for (const auto& entry : std::filesystem::directory_iterator(at("prefs/Alt_Keycommands")))
                files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, each.file ? std::vector<std::string>{each.file} : std::vector<std::string>{});
    }
    EXPECT_FALSE(std::filesystem::exists(at("prefs/x.xml")));

    std::filesystem::remove_all(at("prefs/Alt_Keycommands"));
    EXPECT_TRUE(store(longName));
    const std::vector<std::string> stored = names();
    ASSERT_EQ(stored.size(), 1u);
    // The listed name lacks ".xml", so 251 characters plus 4 reach the limit of 255.
    EXPECT_EQ(stored[0].size() + 4, 255u) << "the longest name a folder holds";

    UCommonDialog::scriptAnswer(std::nullopt);
    EXPECT_FALSE(writeAlternateSet()) << "cancelled";
    // The comma queues the answer before the write. A callback that returns false calls the write
    // off although a name was given.
    EXPECT_FALSE((UCommonDialog::scriptAnswer("Nothing"), writeAlternateSet([](FAttributes&) { return false; })));
}

TEST_F(GAlternateKeySetsTest, ThreeSetsCycleInNameOrderWithANote) {
    EXPECT_FALSE(cycleAlternateSet()) << "no folder";
    const char* sets[][2] = {{"First", "F2"}, {"Second", "F3"}, {"Third", "F4"}};
    for (auto& set : sets) {
        // Each set binds the same command to a different key, so the key found later tells which
        // set was loaded. Without clearing, the keys would pile up from set to set.
        manager().clearKeyCommands();
        manager().addKeyCommand("Zone", "Split", key(set[1]));
        ASSERT_TRUE(store(set[0]));
    }
    // A file without the set extension must not take a turn in the cycle.
    write("prefs/Alt_Keycommands/notes.txt", "not a set");
    const std::vector<std::string> expected = {"First", "Second", "Third", "First"};
    for (size_t i = 0; i < expected.size(); i++) {
        // The fourth step wraps round: i is 3, and 3 % 3 leads back to First.
        ASSERT_TRUE(cycleAlternateSet());
        EXPECT_EQ(note(), "'" + expected[i] + "' Key Commands Loaded");
        EXPECT_EQ(keysOf("Zone", "Split"), std::vector<std::string>{sets[i % 3][1]});
    }

    // The toggle action of the manager does the same.
    GAction toggle("Any", GCommandManager::kToggleAlternateKeys);
    EXPECT_EQ(manager().performAction(&toggle), 1);
    EXPECT_EQ(note(), "'Second' Key Commands Loaded");

    // An unreadable set is tried again next time.
    write("prefs/Alt_Keycommands/Third.xml", "<Broken");
    // Second is loaded and Third is broken. The call still answers true, but neither the keys nor
    // the position move on; had the position moved, the next call would load First with F2.
    EXPECT_TRUE(cycleAlternateSet());
    EXPECT_EQ(keysOf("Zone", "Split"), std::vector<std::string>{"F3"});
    EXPECT_TRUE(cycleAlternateSet());
    EXPECT_EQ(keysOf("Zone", "Split"), std::vector<std::string>{"F3"});
}

TEST_F(GAlternateKeySetsTest, RowsCountOnlySetFilesInNameOrder) {
    for (const char* name : {"B", "A", "C"})
        ASSERT_TRUE(store(name));
    // Sorts between A and B, so counting it as a row would make row 1 point at the wrong file.
    write("prefs/Alt_Keycommands/AB.txt", "between");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));

    // Answer 2 declines the alert and answer 1 agrees.
    UAlert::scriptAnswers({2});
    EXPECT_FALSE(removeAlternateSet(1)) << "cancelled";
    UAlert::scriptAnswers({1});
    EXPECT_TRUE(removeAlternateSet(1));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(std::filesystem::exists(at("prefs/Alt_Keycommands/AB.txt")));
    EXPECT_FALSE(removeAlternateSet(5));

    manager().clearKeyCommands();
    // Row 1 is C now that B is gone. The manager was emptied just before, so the key found must
    // come from the file.
    EXPECT_TRUE(applyAlternateSet(1));
    EXPECT_EQ(keysOf("Zone", "Split"), std::vector<std::string>{"Command+S"});
    EXPECT_FALSE(applyAlternateSet(-1));
}
