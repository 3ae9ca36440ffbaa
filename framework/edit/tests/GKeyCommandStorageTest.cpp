/*
 * Checks how the command manager keeps its bindings: in an attribute tree saved as an XML settings
 * file, and in an older binary list. The tests set up commands with known keys, build trees, files
 * or byte strings by hand, load them and compare the key texts. The two forms differ: the settings
 * file states the whole set of keys of every command it lists, while the binary list adds keys to
 * those present. Keys for commands that are not registered yet wait in a pending list. The last
 * test runs the hooks that choose between the two sources at start-up.
 */
#include "framework/edit/GCommandManager.h"

#include "KeyCommandTestSupport.h"
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FDefaultPool.h"

#include <cstring>

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr uint8 kShift = UKeyCode::kShift;

// The raw bytes of a binary list: host-order integers, sized texts with their terminators.
class BinaryList {
public:
    // Also serves to write a bare text length, where a test needs one that does not fit its text.
    BinaryList& count(int32 value) {
        append(&value, 4);
        return *this;
    }
    BinaryList& text(const char* value) {
        // The length counts the terminator: "Save" is stored as 5 and five bytes. A null text is
        // stored as length 0 with nothing behind it.
        const int32 length = value ? int32(std::strlen(value)) + 1 : 0;
        append(&length, 4);
        if (value) append(value, size_t(length));
        return *this;
    }
    // Two sized texts and then three single bytes. File and Save take 9 bytes each with their
    // lengths, so such a record is 21 bytes long.
    BinaryList& record(const char* category, const char* name, char character, uint8 virtualKey, uint8 modifiers) {
        text(category).text(name);
        bytes.push_back(character);
        bytes.push_back(char(virtualKey));
        bytes.push_back(char(modifiers));
        return *this;
    }
    // Returns nothing and so can only end a chain of calls.
    void append(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
    std::string bytes;
};

class GKeyCommandStorageTest : public KeyCommandFixture {
protected:
    // Two categories, a command with two keys, one with one, one without, and a macro.
    void makeSmallManager() {
        // Macros have to be enabled before one is made and written. Cut is registered before the
        // macro, because the steps are looked up by name and must already exist.
        manager().setMacrosEnabled(true);
        manager().addCommandKey("File", "Save", UKeyCode('s', 0, kCommand));
        manager().addCommandKey("File", "Open", UKeyCode('o', 0, kCommand));
        // A second key for the same command, which the expected file below shows as Shift+F1.
        manager().addKeyCommand("File", "Open", UKeyCode(0, 40, kShift));
        manager().findOrCreateCommand("Edit", "Cut", nullptr);
        GMacroCommand* macro = manager().createMacro("Tidy", static_cast<const char*>(nullptr));
        macro->appendStep(manager().findCommand("File", "Save"));
        macro->appendStep(manager().findCommand("Edit", "Cut"));
    }
    bool readBinary(const std::string& bytes) {
        FMemoryStream stream;
        int32 written = 0;
        stream.write(bytes.data(), int32(bytes.size()), &written);
        // Writing leaves the position at the end; without the rewind the archive would find
        // nothing to read.
        stream.rewind();
        // The flag false opens the archive for reading; the round trip further down passes true to
        // write.
        FNewArchive archive(&stream, false);
        return manager().read(archive);
    }
};

} // namespace

TEST_F(GKeyCommandStorageTest, TheSettingsFileOfASmallManagerAndItsReadBack) {
    makeSmallManager();
    ASSERT_TRUE(saveKeyCommandsFile(manager()));
    // Lines end in a carriage return alone. A single key is a plain string, two keys become a
    // list, and a command without keys has no "Key" entry at all. The macro appears twice: as a
    // command of the category "Macro", and under "Macros" with its steps, each given by category
    // and name.
    const std::string golden = "<KeyCommands>\r"
                               "   <list name=\"Categories\" type=\"list\">\r"
                               "      <item>\r"
                               "         <string name=\"Name\" value=\"File\"/>\r"
                               "         <list name=\"Commands\" type=\"list\">\r"
                               "            <item>\r"
                               "               <string name=\"Name\" value=\"Save\"/>\r"
                               "               <string name=\"Key\" value=\"Command+S\"/>\r"
                               "            </item>\r"
                               "            <item>\r"
                               "               <string name=\"Name\" value=\"Open\"/>\r"
                               "               <list name=\"Key\" type=\"string\">\r"
                               "                  <item value=\"Command+O\"/>\r"
                               "                  <item value=\"Shift+F1\"/>\r"
                               "               </list>\r"
                               "            </item>\r"
                               "         </list>\r"
                               "      </item>\r"
                               "      <item>\r"
                               "         <string name=\"Name\" value=\"Edit\"/>\r"
                               "         <list name=\"Commands\" type=\"list\">\r"
                               "            <item>\r"
                               "               <string name=\"Name\" value=\"Cut\"/>\r"
                               "            </item>\r"
                               "         </list>\r"
                               "      </item>\r"
                               "      <item>\r"
                               "         <string name=\"Name\" value=\"Macro\"/>\r"
                               "         <list name=\"Commands\" type=\"list\">\r"
                               "            <item>\r"
                               "               <string name=\"Name\" value=\"Tidy\"/>\r"
                               "            </item>\r"
                               "         </list>\r"
                               "      </item>\r"
                               "   </list>\r"
                               "   <list name=\"Macros\" type=\"list\">\r"
                               "      <item>\r"
                               "         <string name=\"Name\" value=\"Tidy\"/>\r"
                               "         <list name=\"Commands\" type=\"list\">\r"
                               "            <item>\r"
                               "               <string name=\"Category\" value=\"File\"/>\r"
                               "               <string name=\"Name\" value=\"Save\"/>\r"
                               "            </item>\r"
                               "            <item>\r"
                               "               <string name=\"Category\" value=\"Edit\"/>\r"
                               "               <string name=\"Name\" value=\"Cut\"/>\r"
                               "            </item>\r"
                               "         </list>\r"
                               "      </item>\r"
                               "   </list>\r"
                               "</KeyCommands>\r";
    EXPECT_EQ(contentOf("prefs/Key Commands.xml"), golden);

    // A fresh manager: the same commands without keys or macros, then the file.
    manager().removeAllCommands();
    // Registered without keys, so the bindings found after the load come from the file. The
    // commands must exist by then, or the keys would have to wait for them.
    manager().findOrCreateCommand("File", "Save", nullptr);
    manager().findOrCreateCommand("File", "Open", nullptr);
    manager().findOrCreateCommand("Edit", "Cut", nullptr);
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "KeyCommands", &manager()));
    EXPECT_EQ(keysOf("File", "Save"), std::vector<std::string>{"Command+S"});
    EXPECT_EQ(keysOf("File", "Open"), (std::vector<std::string>{"Command+O", "Shift+F1"}));
    EXPECT_TRUE(keysOf("Edit", "Cut").empty());
    auto* macro = static_cast<GMacroCommand*>(manager().findCommand("Macro", "Tidy"));
    // The steps are read through this pointer next, so a missing macro has to end the test here.
    ASSERT_NE(macro, nullptr);
    ASSERT_EQ(macro->countSteps(), 2);
    // The step is the manager's own command object, found again by its names, and not a copy of
    // it.
    EXPECT_EQ(macro->getStep(1), manager().findCommand("Edit", "Cut"));
}

TEST_F(GKeyCommandStorageTest, TheFileStatesEachListedCommandsWholeSetOfKeys) {
    // Command+B starts out with A, and B and C have a function key each; the tree then gives
    // Command+B to B and lists C without a key.
    manager().addCommandKey("Zone", "A", UKeyCode('b', 0, kCommand));
    manager().addCommandKey("Zone", "B", UKeyCode(0, 41, 0));
    manager().addCommandKey("Zone", "C", UKeyCode(0, 42, 0));
    // Built in the shape the settings file has: "Categories" holds the categories, and each of
    // these holds its "Commands". The nested sets are queued into their parents, and at the end
    // only the root is released.
    auto* tree = new FAttributes;
    auto* category = new FAttributes;
    category->setString("Name", "Zone", true);
    auto* b = new FAttributes;
    b->setString("Name", "B", true);
    b->setString("Key", "Command+B", true);
    auto* c = new FAttributes;
    c->setString("Name", "C", true);
    category->queueAttributes("Commands", b);
    category->queueAttributes("Commands", c);
    tree->queueAttributes("Categories", category);
    EXPECT_TRUE(manager().loadAttributes(*tree));
    tree->release();
    EXPECT_TRUE(keysOf("Zone", "A").empty());                              // the key moved to B
    EXPECT_EQ(keysOf("Zone", "B"), std::vector<std::string>{"Command+B"}); // and B lost its F2
    EXPECT_TRUE(keysOf("Zone", "C").empty());                              // listed without "Key"
}

TEST_F(GKeyCommandStorageTest, UnknownCommandsWaitOnlyOnTheFirstLoadAndAreWrittenBack) {
    write("prefs/Key Commands.xml", "<KeyCommands>\r   <list name=\"Categories\" type=\"list\">\r      <item>\r"
                                    "         <string name=\"Name\" value=\"Plug\"/>\r"
                                    "         <list name=\"Commands\" type=\"list\">\r            <item>\r"
                                    "               <string name=\"Name\" value=\"Later\"/>\r"
                                    "               <string name=\"Key\" value=\"Command+L\"/>\r"
                                    "            </item>\r         </list>\r      </item>\r   </list>\r"
                                    "</KeyCommands>\r");
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "KeyCommands", &manager()));
    // The manager knows no "Plug" command, so the key waits instead of being lost.
    EXPECT_EQ(manager().getPendingKeyCommands().getCount(), 1);

    // Saved before the command is registered, the waiting key is kept in the file.
    ASSERT_TRUE(saveKeyCommandsFile(manager()));
    EXPECT_NE(contentOf("prefs/Key Commands.xml").find("Command+L"), std::string::npos);

    // A second load in the same run drops what it cannot place.
    manager().getPendingKeyCommands().removeAll();
    // An entry left waiting marks the next load as a later one. That load must not add Plug/Later,
    // so the count stays at 1, which is this entry.
    manager().getPendingKeyCommands().add(new GKeyCommand("Other", "X", UKeyCode(0, 44, 0)));
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "KeyCommands", &manager()));
    EXPECT_EQ(manager().getPendingKeyCommands().getCount(), 1);

    // With the list empty again, the next load counts as a first one and keeps what it cannot
    // place.
    manager().getPendingKeyCommands().removeAll();
    ASSERT_TRUE(loadObjectFromXmlFile("Key Commands", "KeyCommands", &manager()));
    // Registering the command is what hands it the waiting key.
    manager().findOrCreateCommand("Plug", "Later", nullptr);
    EXPECT_EQ(keysOf("Plug", "Later"), std::vector<std::string>{"Command+L"});
}

TEST_F(GKeyCommandStorageTest, WithMacrosOffMacrosAreNeitherReadNorWritten) {
    makeSmallManager();
    auto* stored = new FAttributes;
    // Stored while macros are on, so this tree does contain a macro for the load below to ignore.
    manager().storeAttributes(*stored);
    manager().setMacrosEnabled(false);
    auto* written = new FAttributes;
    manager().storeAttributes(*written);
    EXPECT_FALSE(written->contains("Macros"));
    written->release();

    manager().removeCommand("Macro", "Tidy");
    // The category goes too; if it is there after the load, the load must have made it.
    manager().removeCategory("Macro");
    manager().loadAttributes(*stored);
    // The tree names "Macro" both as a category and through its macro, and neither may bring it
    // back.
    EXPECT_EQ(manager().findCategory("Macro"), nullptr);
    stored->release();
}

TEST_F(GKeyCommandStorageTest, ASettingsFileMissingANameStopsWhereItIs) {
    manager().findOrCreateCommand("Zone", "A", nullptr);
    manager().findOrCreateCommand("Zone", "B", nullptr);
    auto* tree = new FAttributes;
    auto* category = new FAttributes;
    category->setString("Name", "Zone", true);
    // The null stands for an entry with a key but no name, placed between two good ones.
    const char* names[] = {"A", nullptr, "B"};
    for (const char* name : names) {
        auto* entry = new FAttributes;
        if (name) entry->setString("Name", name, true);
        // The joined string is a temporary that lives until the end of this statement, so its
        // characters are valid during the call.
        entry->setString("Key", name ? (std::string("Command+") + name).c_str() : "F3", true);
        category->queueAttributes("Commands", entry);
    }
    tree->queueAttributes("Categories", category);
    // Loading works in file order: A gets its key, the nameless entry ends the run with false, and
    // B is never reached. What was bound before the stop is not taken back.
    EXPECT_FALSE(manager().loadKeyCommands(*tree));
    tree->release();
    EXPECT_EQ(keysOf("Zone", "A"), std::vector<std::string>{"Command+A"});
    EXPECT_TRUE(keysOf("Zone", "B").empty());
}

TEST_F(GKeyCommandStorageTest, OddKeyTextsBindNothingHarmful) {
    manager().findOrCreateCommand("Zone", "A", nullptr);
    // Texts with a modifier but no key, with modifiers only, with an unknown key name, and an
    // empty one.
    for (const char* text : {"Command+", "+", "Shift+Shift", "Ctrl+Alt+Meta+Shift+F99", ""}) {
        SCOPED_TRACE(text);
        auto* tree = new FAttributes;
        auto* category = new FAttributes;
        category->setString("Name", "Zone", true);
        auto* entry = new FAttributes;
        entry->setString("Name", "A", true);
        entry->setString("Key", text, true);
        category->queueAttributes("Commands", entry);
        tree->queueAttributes("Categories", category);
        // A key text that cannot be read is no reason for the load to fail, in contrast to a
        // missing name.
        EXPECT_TRUE(manager().loadAttributes(*tree));
        tree->release();
        // Leaves open which of the texts bind a key, as "+" may well be one; it is enough that
        // they do not pile up.
        EXPECT_LE(keysOf("Zone", "A").size(), 1u);
    }
}

TEST_F(GKeyCommandStorageTest, TheBinaryListAddsKeysAndAZeroKeyRecordClearsDefaults) {
    manager().addCommandKey("File", "Save", UKeyCode('s', 0, kCommand));
    manager().addCommandKey("File", "Open", UKeyCode('o', 0, kCommand));
    BinaryList list;
    // The number in front must agree with the records that follow, as the list has no end mark.
    list.count(3)
        .record("File", "Save", 0, 41, 0)    // F2 besides Command+S
        .record("File", "Open", 0, 0, 0)     // no key: Open loses its default
        .record("Plug", "Later", 'p', 0, 0); // waits for its command
    ASSERT_TRUE(readBinary(list.bytes));
    // The default comes first and the key from the list is added behind it; a settings file would
    // have replaced it.
    EXPECT_EQ(keysOf("File", "Save"), (std::vector<std::string>{"Command+S", "F2"}));
    EXPECT_TRUE(keysOf("File", "Open").empty());
    EXPECT_EQ(manager().getPendingKeyCommands().getCount(), 1);

    // What write produces reads back the same.
    FMemoryStream stream;
    {
        // The inner block ends the archive before the bytes of the stream are taken.
        FNewArchive archive(&stream, true);
        ASSERT_TRUE(manager().write(archive));
    }
    // Taken with the size, since the data is full of zero bytes that would cut a plain C string
    // short.
    const std::string bytes(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    // Open has its default Command+O again after this. The written bytes must therefore hold a
    // record without a key for it, or the last check would find the default.
    manager().resetKeyCommands();
    ASSERT_TRUE(readBinary(bytes));
    EXPECT_EQ(keysOf("File", "Save"), (std::vector<std::string>{"Command+S", "F2"}));
    EXPECT_TRUE(keysOf("File", "Open").empty());
}

TEST_F(GKeyCommandStorageTest, AnUnreadableRecordIsReportedAndTheEarlierOnesStay) {
    manager().findOrCreateCommand("File", "Save", nullptr);
    BinaryList good;
    // Announces two records but holds one.
    good.count(2).record("File", "Save", 0, 41, 0);
    UAlert::scriptAnswers({1});
    // The two bytes behind the good record are too few even for the four bytes of a text length,
    // so the second record fails at its start.
    EXPECT_FALSE(readBinary(good.bytes + std::string("\x05\x00", 2)));
    // The first record is applied as soon as it is read and stays, although the read as a whole
    // answers false.
    EXPECT_EQ(keysOf("File", "Save"), std::vector<std::string>{"F2"});
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"Could not read keycommands"});
}

TEST_F(GKeyCommandStorageTest, BrokenBinaryListsNeverCrash) {
    manager().findOrCreateCommand("File", "Save", nullptr);
    BinaryList list;
    // The count takes 4 bytes and each record 21, so the list is 46 bytes long and the loop tries
    // every cut from 0 to 45 bytes.
    list.count(2).record("File", "Save", 0, 41, 0).record("File", "Save", 'x', 0, kCommand);
    for (size_t cut = 0; cut < list.bytes.size(); cut++) {
        // Set for each round, since each cut may raise an alert of its own. The result is not
        // looked at; the read just has to return.
        UAlert::scriptAnswers({1});
        readBinary(list.bytes.substr(0, cut));
    }
    BinaryList huge;
    // One record whose category claims 50002 bytes. They are all there, but without a terminator,
    // and the rest of the record is absent.
    huge.count(1).count(50002).append(std::string(50002, 'a').data(), 50002);
    UAlert::scriptAnswers({1});
    EXPECT_FALSE(readBinary(huge.bytes));
    // A negative count and the largest int32, each with a single record behind it, so the end of
    // the data has to stop the reading and not the count.
    for (int32 count : {-1, 0x7fffffff}) {
        BinaryList counted;
        counted.count(count).record("File", "Save", 0, 42, 0);
        UAlert::scriptAnswers({1});
        readBinary(counted.bytes);
    }
    // F2 and Command+X are the two keys of the cut list; repeated reads must not make them pile
    // up.
    EXPECT_LE(keysOf("File", "Save").size(), 2u);
}

TEST_F(GKeyCommandStorageTest, TheHooksUseTheSettingsFileAndElseTheBundlesList) {
    manager().addCommandKey("File", "Save", UKeyCode('s', 0, kCommand));
    BinaryList list;
    // A record without a key for Save, so its default disappears if the bundle's list is really
    // read. No settings file has been saved at this point.
    list.count(1).record("File", "Save", 0, 0, 0);
    write("contents/Key Commands.bin", list.bytes);
    loadKeyCommandsHook();
    EXPECT_TRUE(keysOf("File", "Save").empty());

    // An unreadable list of the installation is left where it is.
    write("contents/Key Commands.bin", std::string("\x01\x00\x00\x00\x09", 5));
    UAlert::scriptAnswers({1});
    loadKeyCommandsHook();
    EXPECT_TRUE(std::filesystem::exists(at("contents/Key Commands.bin")));

    manager().addKeyCommand("File", "Save", UKeyCode(0, 43, 0));
    // Writes the settings file, which takes precedence from here on: the unreadable list is still
    // in the bundle, yet the next load gets F4.
    saveKeyCommandsHook();
    // Without this the check after the load would pass on the key still bound in memory.
    manager().clearKeyCommands();
    loadKeyCommandsHook();
    EXPECT_EQ(keysOf("File", "Save"), std::vector<std::string>{"F4"});

    // The defaults store runs the hooks, registered at start-up, after its load and before a save.
    manager().clearKeyCommands();
    // No hook is called directly here; F4 returns because the defaults store calls the load hook
    // at the end of its own load.
    FDefaultPool::getGlobal()->finishLoad();
    EXPECT_EQ(keysOf("File", "Save"), std::vector<std::string>{"F4"});
    manager().addKeyCommand("File", "Save", UKeyCode(0, 44, 0));
    ASSERT_TRUE(FDefaultPool::getGlobal()->save(true));
    // The key was added just before the save, so finding it in the file shows that the save hook
    // ran within the save.
    EXPECT_NE(contentOf("prefs/Key Commands.xml").find("F5"), std::string::npos);

    // Without this flag the load hook leaves the bindings alone, so Save stays empty although the
    // settings file still lists its keys.
    manager().setFlags(manager().getFlags() & ~uint32(GCommandManager::kStoreBindings));
    manager().clearKeyCommands();
    loadKeyCommandsHook();
    EXPECT_TRUE(keysOf("File", "Save").empty());
}
