/*
 * Saves small settings objects as XML files and loads them back, checking both the results and the
 * bytes on disk. A save starts from a Settings object, which fills an attribute tree that becomes
 * a file in the preferences folder; loading goes the other way and falls back to a copy in the
 * contents folder. The fixture supplies the folders, a save shortcut and a link-aware presence
 * check. Much of the code makes a save or load fail on purpose, then compares the file or object
 * with its earlier state and looks for temporary files left behind.
 */
#include "framework/attributes/FXmlFile.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FStream.h"
#include "framework/ui/application/UAlert.h"

#include "framework/files/tests/BaseFolders.h"
#include "framework/files/tests/DiskFaultTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// An object that refuses to describe itself.
class Refuser : public CmObject {
public:
    // Placed inside a tree by Settings to make a save fail partway, after the outer object has
    // already agreed to store itself.
    bool storeAttributes(FAttributes&) override { return false; }
};

// A settings object with a number and a text; it can break off while its tree is written.
class Settings : public CmObject {
public:
    // Both members are set before either failure can show, so a refusing object still leaves a
    // filled tree behind its false result.
    bool storeAttributes(FAttributes& attributes) override {
        attributes.setInt("value", value);
        attributes.setString("text", text.c_str(), true);
        // Added after value and text, so the writer has already put out good members when it meets
        // the object that gives no description.
        if (failMidway) attributes.setObject("broken", new Refuser, 1);
        return !refuse;
    }
    bool loadAttributes(FAttributes& attributes) override {
        int64 stored = 0;
        FString storedText;
        // Both members are read into locals before the first assignment. If either is absent the
        // object keeps its old value, text and load count.
        if (!attributes.getInt("value", stored) || !attributes.getString("text", storedText)) return false;
        value = stored;
        text = storedText.str();
        loads++;
        return true;
    }
    int64 value = 0;
    std::string text;
    bool failMidway = false;
    bool refuse = false;
    // Rises only at the end of a successful loadAttributes, so zero proves that no load got
    // through, even one that would have stored equal values.
    int loads = 0;
};

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class FXmlFileTest : public BaseFolders {
protected:
    // The base folders are set up first. Shown messages are held statically by UAlert, so they are
    // cleared here; otherwise an alert from an earlier test would spoil the count in the replace
    // test.
    void SetUp() override {
        BaseFolders::SetUp();
        FNFileSystem::getNative().makeProcessWide();
        UAlert::clearShownMessages();
    }
    // Uses lstat, which looks at the entry itself and not at what it points to, so a symbolic link
    // whose target is absent still counts as present.
    bool present(const std::string& relative) const {
        struct stat status {};
        return lstat(at(relative).c_str(), &status) == 0;
    }
    // The final false saves without the replace question; AsksBeforeReplacingWhenToldTo passes
    // true to get it.
    bool save(const char* name, int64 value, const char* text) {
        Settings settings;
        settings.value = value;
        settings.text = text;
        return saveObjectToXmlFile(name, "Root", &settings, false);
    }
};

} // namespace

TEST_F(FXmlFileTest, SavesAndLoadsSettingsInThePreferencesFolder) {
    ASSERT_TRUE(save("Key Commands", 5, "a\"b"));
    // Compares the whole file, so the layout is fixed too: lines end in a single carriage return,
    // members are indented by three spaces, and the quote in a"b is stored as &quot;.
    EXPECT_EQ(contentOf(at("prefs/Key Commands.xml")),
              "<Root>\r   <int name=\"value\" value=\"5\"/>\r   <string name=\"text\" value=\"a&quot;b\"/>\r</Root>\r");
    EXPECT_TRUE(xmlFileExists("Key Commands"));
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());
    EXPECT_FALSE(present("prefs/Key Commands_old.xml"));

    Settings loaded;
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "Root", &loaded));
    EXPECT_EQ(loaded.value, 5);
    EXPECT_EQ(loaded.text, "a\"b");

    // Saving over it replaces the content and leaves nothing beside it.
    ASSERT_TRUE(save("Key Commands", 6, "c"));
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "Root", &loaded));
    EXPECT_EQ(loaded.value, 6);
    EXPECT_FALSE(present("prefs/Key Commands_old.xml"));
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());

    // The tree functions read and write the same files.
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(loadAttributesFromXmlFile("Key Commands", "Root", *tree));
    int64 value = 0;
    EXPECT_TRUE(tree->getInt("value", value));
    EXPECT_EQ(value, 6);
    // Only the number changes. The text loaded with the tree has to survive the save, because
    // Settings::loadAttributes returns false without it.
    tree->setInt("value", 8);
    ASSERT_TRUE(saveAttributesToXmlFile("Key Commands", "Root", *tree, false));
    tree->release();
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "Root", &loaded));
    EXPECT_EQ(loaded.value, 8);

    EXPECT_TRUE(removeXmlFile("Key Commands"));
    EXPECT_FALSE(xmlFileExists("Key Commands"));
    // The first removal took the file away, so a second one has nothing to remove and reports
    // false.
    EXPECT_FALSE(removeXmlFile("Key Commands"));
}

TEST_F(FXmlFileTest, AFailedSaveLeavesThePreviousFileIntact) {
    ASSERT_TRUE(save("Defaults", 1, "old"));
    // Kept as raw bytes, so each failed save below is held to leaving the file identical and not
    // merely loadable.
    const std::string before = contentOf(at("prefs/Defaults.xml"));

    // The tree breaks off after its first members were written.
    Settings broken;
    broken.value = 2;
    broken.failMidway = true;
    EXPECT_FALSE(saveObjectToXmlFile("Defaults", "Root", &broken, false));
    EXPECT_EQ(contentOf(at("prefs/Defaults.xml")), before);
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());
    EXPECT_FALSE(present("prefs/Defaults_old.xml"));

    // The object refuses to store itself at all.
    Settings refusing;
    refusing.refuse = true;
    EXPECT_FALSE(saveObjectToXmlFile("Defaults", "Root", &refusing, false));
    EXPECT_EQ(contentOf(at("prefs/Defaults.xml")), before);

    // A full disk: the new text cannot be written, the file stays.
    Settings good;
    {
        // The fault lasts as long as this object. The inner block ends it before the checks below,
        // which then run on a working disk.
        diskfault::FullDisk full;
        EXPECT_FALSE(saveObjectToXmlFile("Defaults", "Root", &good, false));
    }
    EXPECT_EQ(contentOf(at("prefs/Defaults.xml")), before);
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());

    Settings loaded;
    ASSERT_TRUE(loadObjectFromXmlFile("Defaults", "Root", &loaded));
    EXPECT_EQ(loaded.text, "old");
}

// Settings kept elsewhere through a symbolic link (a user's dotfile links) stay linked: the
// file the links lead to is replaced, whole, and every link stays a link.
TEST_F(FXmlFileTest, ASettingsFileThatIsALinkIsWrittenWhereTheLinkLeads) {
    folder("dotfiles");
    folder("prefs");
    // Produces a valid settings file through the normal path, which is then moved out of the
    // preferences folder to act as the linked original.
    save("Mine", 0, "");
    std::filesystem::rename(at("prefs/Mine.xml"), at("dotfiles/Defaults.xml"));
    // A relative target is resolved from the folder holding the link. Defaults.xml therefore leads
    // to Middle.xml, and that one to dotfiles/Defaults.xml, which makes a chain of two links.
    link("../dotfiles/Defaults.xml", "prefs/Middle.xml");
    link("Middle.xml", "prefs/Defaults.xml");
    // Nothing has been written to dotfiles/Keys.xml yet, so this link dangles, and saving through
    // it must create the target instead of replacing the link.
    link(at("dotfiles/Keys.xml"), "prefs/Keys.xml");
    for (const char* name : {"Defaults", "Keys"}) {
        ASSERT_TRUE(save(name, 7, name)) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(at(std::string("prefs/") + name + ".xml"))) << name;
        Settings loaded;
        ASSERT_TRUE(loadObjectFromXmlFile(name, "Root", &loaded)) << name;
        EXPECT_EQ(loaded.text, name);
        // Each file stores its own name as its text, so finding the name in the target shows that
        // the new content arrived there and not beside the link.
        EXPECT_NE(contentOf(at(std::string("dotfiles/") + name + ".xml")).find(name), std::string::npos) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(at("prefs/Middle.xml")));
    // A failed save leaves the linked file as it was.
    const std::string before = contentOf(at("dotfiles/Defaults.xml"));
    {
        diskfault::FullDisk full;
        EXPECT_FALSE(save("Defaults", 8, "lost"));
    }
    EXPECT_EQ(contentOf(at("dotfiles/Defaults.xml")), before);
    EXPECT_TRUE(std::filesystem::is_symlink(at("prefs/Defaults.xml")));
    // Both folders are searched, since a temporary file could be left next to the link or next to
    // the file it leads to.
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());
    EXPECT_TRUE(diskfault::temporaryFiles(at("dotfiles")).empty());
}

TEST_F(FXmlFileTest, LoadsTheBundleCopyWhereThePreferencesHaveNone) {
    // Written directly into the contents folder, because saving would put the file in the
    // preferences folder.
    std::ofstream(at("contents/Window Layouts.xml"), std::ios::binary)
        << "<Layouts>\r   <int name=\"value\" value=\"7\"/>\r   <string name=\"text\" value=\"shipped\"/>\r"
           "</Layouts>\r";
    Settings loaded;
    ASSERT_TRUE(loadObjectFromXmlFile("Window Layouts", "Layouts", &loaded));
    EXPECT_EQ(loaded.value, 7);
    // The load above succeeded from the bundle copy, yet existence is answered for the preferences
    // folder alone.
    EXPECT_FALSE(xmlFileExists("Window Layouts"));

    Settings own;
    own.value = 9;
    own.text = "mine";
    ASSERT_TRUE(saveObjectToXmlFile("Window Layouts", "Layouts", &own, false));
    // Both copies exist now, and the one in the preferences wins: the text is "mine", not
    // "shipped".
    ASSERT_TRUE(loadObjectFromXmlFile("Window Layouts", "Layouts", &loaded));
    EXPECT_EQ(loaded.text, "mine");
}

TEST_F(FXmlFileTest, LeavesTheObjectAloneWhenNothingCanBeRead) {
    Settings loaded;
    loaded.value = 42;
    EXPECT_FALSE(loadObjectFromXmlFile("Missing", "Root", &loaded));
    // The int member is complete and the text breaks off inside the next tag. A loader that
    // applied members as they arrived would change value from 42 to 1.
    std::ofstream(at("contents/Broken.xml"), std::ios::binary) << "<Root>\r   <int name=\"value\" value=\"1\"/>\r<Ro";
    EXPECT_FALSE(loadObjectFromXmlFile("Broken", "Root", &loaded));
    ASSERT_TRUE(save("Other", 3, "x"));
    // The file itself is sound, but its root element is Root, and a different root name is enough
    // to refuse the load.
    EXPECT_FALSE(loadObjectFromXmlFile("Other", "Wrong Root", &loaded));
    EXPECT_EQ(loaded.value, 42);
    EXPECT_EQ(loaded.loads, 0);
}

TEST_F(FXmlFileTest, RefusesNamesThatAreNoPlainFileNames) {
    Settings settings;
    // Covers an empty name, a separator, and parent steps at the start, in the middle and alone.
    // Each entry point has to refuse them by itself, so all are tried with each name.
    for (const char* bad : {"", "a/b", "../escape", "sub/../../escape", ".."}) {
        EXPECT_FALSE(saveObjectToXmlFile(bad, "Root", &settings, false)) << bad;
        EXPECT_FALSE(loadObjectFromXmlFile(bad, "Root", &settings)) << bad;
        EXPECT_FALSE(xmlFileExists(bad)) << bad;
        EXPECT_FALSE(removeXmlFile(bad)) << bad;
        // Starts as null and must still be null after the refusal, so a caller is not handed a
        // path for a write that never began.
        FPath* pending = nullptr;
        EXPECT_EQ(openXmlFileForWriting(bad, false, pending), nullptr) << bad;
        EXPECT_EQ(pending, nullptr);
    }
    EXPECT_FALSE(saveObjectToXmlFile(nullptr, "Root", &settings, false));
    EXPECT_EQ(openXmlFileForReading(nullptr), nullptr);
    // The name "../escape" taken from the preferences folder would have ended up here, one level
    // higher, once the suffix was added.
    EXPECT_FALSE(present("escape.xml"));
    EXPECT_FALSE(present("a"));

    // Bytes above 0x7f are no reason for refusal: they pass unchanged through the file name and
    // through the stored text.
    const char* cjk = "\xe8\xa8\xad\xe5\xae\x9a";
    ASSERT_TRUE(save(cjk, 4, "\xe5\x80\xa4"));
    Settings loaded;
    ASSERT_TRUE(loadObjectFromXmlFile(cjk, "Root", &loaded));
    EXPECT_EQ(loaded.text, "\xe5\x80\xa4");
}

TEST_F(FXmlFileTest, AsksBeforeReplacingWhenToldTo) {
    Settings settings;
    ASSERT_TRUE(saveObjectToXmlFile("favorites", "Root", &settings, true));
    EXPECT_TRUE(UAlert::getShownMessages().empty()) << "a new file needs no question";
    // The same call again, but now the file exists. The save still returns true, so the question
    // that was recorded did not stop it.
    ASSERT_TRUE(saveObjectToXmlFile("favorites", "Root", &settings, true));
    // Asserted and not merely expected, because the next line indexes the first message.
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "Do you want to replace favorites?");
}
