/*
 * Checks the import and export of key command files, both the older text form and the XML form.
 * Text files are written to disk, imported through importKeyCommandsFile and judged by the
 * bindings of two known commands and by the alerts shown. The XML part goes through the file
 * selector, whose answers are queued before each call. Split starts with Command+S and Merge with
 * Command+M, so a changed, kept or lost binding can be told apart.
 */
#include "framework/edit/GKeyCommandFile.h"

#include "KeyCommandTestSupport.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UFileSelector.h"

#include <clocale>

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr const char* kNotAKeyFile = "This is not a key commands file!";
constexpr const char* kWrongVersion = "Can not import this version of key commands file!";

class GKeyCommandFileTest : public KeyCommandFixture {
protected:
    // The selector keeps its answers and requests statically, so what an earlier test left is
    // dropped here.
    void SetUp() override {
        KeyCommandFixture::SetUp();
        manager().addCommandKey("Zone", "Split", UKeyCode('s', 0, kCommand));
        manager().addCommandKey("Zone", "Merge", UKeyCode('m', 0, kCommand));
        UFileSelector::clearAnswers();
        UFileSelector::clearRequests();
    }
    void TearDown() override {
        UFileSelector::clearAnswers();
        KeyCommandFixture::TearDown();
    }
    // The text as a file, imported; the alerts shown are in UAlert's record.
    bool import(const std::string& content, const char* name = "keys.key") {
        write(name, content);
        FNPath path(at(name).c_str(), FPath::kFile);
        // A refused file raises an alert, which needs an answer ready.
        UAlert::scriptAnswers({1});
        return importKeyCommandsFile(manager(), &path, false);
    }
    static std::string legacy(const std::string& version, const std::string& lines) {
        return "Exported\n# Key Commands File\n" + version + "\n" + lines;
    }
};

} // namespace

TEST_F(GKeyCommandFileTest, TheTextFormsHeaderAndVersion) {
    struct Case {
        std::string content;
        bool accepted;
        const char* message;
    };
    const std::string line = "\"Zone\" \"Merge\" \"F2\"\n";
    const Case cases[] = {
        {"# Key Commands File\n# Version: 1.1\n" + line, false, kNotAKeyFile}, // header on line 1
        {legacy("# Version: 1.1", line), true, nullptr},
        {legacy("# Version: 1.0", line), true, nullptr},
        {legacy("# Version: 1.2", line), false, kWrongVersion},
        {legacy("# Version: 0", line), false, kWrongVersion},
        {legacy("# No version", line), false, kWrongVersion},
        {legacy("# Version: 1.1000001", line), false, kWrongVersion},
        {legacy("# Version: nan", line), false, kWrongVersion},
        {legacy("# Version: 1,1", line), true, nullptr}, // reads as 1
        {"Exported\r# Key Commands File\r# Version: 1.1\r" + line, false, kNotAKeyFile},
        {"Exported\r\n# Key Commands File\r\n# Version: 1.1\r\n" + line, true, nullptr},
        {"", false, kNotAKeyFile},
        {std::string("\x01\x00\x00\x00\xff\xfe", 6), false, kNotAKeyFile}, // a binary file
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.content);
        UAlert::clearShownMessages();
        // Brings Command+M back, so that a refused row does not see the F2 of an accepted one.
        manager().resetKeyCommands();
        EXPECT_EQ(import(each.content), each.accepted);
        if (each.accepted) {
            EXPECT_TRUE(UAlert::getShownMessages().empty());
            EXPECT_EQ(keysOf("Zone", "Merge"), std::vector<std::string>{"F2"});
        } else {
            EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{each.message});
            EXPECT_EQ(keysOf("Zone", "Merge"), std::vector<std::string>{"Command+M"}) << "unchanged";
        }
    }
}

TEST_F(GKeyCommandFileTest, TheVersionIsReadInTheCLocale) {
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.utf8"), nullptr);
    // The plus key reveals which version was read: 1.1 binds "+", while an older one such as 1
    // would bind "Pad +". With the decimal comma of this locale, a locale-bound reader would stop
    // at the point and get 1.
    const bool accepted = import(legacy("# Version: 1.1", "\"Zone\" \"Merge\" \"+\"\n"));
    // The locale belongs to the whole process, so it is set back before the results are looked at.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(keysOf("Zone", "Merge"), std::vector<std::string>{"+"}) << "read as 1.1, not as 1";
}

// Before version 1.1 the texts "+" and "/" stood for the keys of the number pad, so they are
// rewritten on import. A key text that binds nothing does not make the import fail.
TEST_F(GKeyCommandFileTest, KeyTextsAreRewrittenByVersion) {
    struct Case {
        const char* version;
        const char* key;
        std::vector<std::string> bound;
    };
    const Case cases[] = {
        {"# Version: 1.0", "+", {"Pad +"}},           {"# Version: 1.1", "+", {"+"}},
        {"# Version: 0.5", "/", {"Pad /"}},           {"# Version: 1.1", "Shift+Up Arrow", {}},
        {"# Version: 1.1", "Up Arrow", {"Up Arrow"}}, {"# Version: 1.1", "", {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.version) + " " + each.key);
        ASSERT_TRUE(import(legacy(each.version, std::string("\"Zone\"   \"Merge\"     \"") + each.key + "\"\n")));
        // Nothing is reset between the rows, so the empty last key must also remove the "Up Arrow"
        // bound just before.
        EXPECT_EQ(keysOf("Zone", "Merge"), each.bound);
    }
}

TEST_F(GKeyCommandFileTest, OneKnownCommandReplacesEveryBindingAndNoneChangesNothing) {
    ASSERT_TRUE(import(legacy("# Version: 1.1", "# comment\n\"Plug\" \"Unknown\" \"F3\"\n"
                                                "\"Zone\" \"Merge\" \"F2\"")));
    // Split is not named in the file at all, yet it loses its key, because one known command is
    // enough to replace the whole set.
    EXPECT_TRUE(keysOf("Zone", "Split").empty());
    EXPECT_EQ(keysOf("Zone", "Merge"), std::vector<std::string>{"F2"});

    manager().resetKeyCommands();
    // Succeeds although no command is known; the set then stays as it was.
    ASSERT_TRUE(import(legacy("# Version: 1.1", "\"Plug\" \"Unknown\" \"F3\"\n")));
    EXPECT_EQ(keysOf("Zone", "Split"), std::vector<std::string>{"Command+S"});
    EXPECT_EQ(keysOf("Zone", "Merge"), std::vector<std::string>{"Command+M"});

    // A key another command had moves.
    ASSERT_TRUE(import(legacy("# Version: 1.1", "\"Zone\" \"Merge\" \"Command+S\"\n\"Zone\" \"Split\" \"\"\n")));
    EXPECT_EQ(keysOf("Zone", "Merge"), std::vector<std::string>{"Command+S"});
    EXPECT_TRUE(keysOf("Zone", "Split").empty());
}

TEST_F(GKeyCommandFileTest, OddLinesAreTolerated) {
    const std::string longText(2000, 'x');
    // The explicit length carries the zero byte inside "Me\0rge" into the string; built from the
    // bare literal, the line would end at "Me".
    const std::string lines = longText + "\n" + "\"" + longText + "\" \"Merge\" \"F2\"\n" + std::string(100, '"') +
                              "\n" + "no quotes at all\n" + std::string("\"Zone\" \"Me\0rge\" \"F3\"\n", 22) +
                              "\"Zone\" \"Merge\" \"" + longText + "\"\n";
    EXPECT_TRUE(import(legacy("# Version: 1.1", lines)));
    // Which of these lines binds a key is left open; Merge must just not gather several.
    EXPECT_LE(keysOf("Zone", "Merge").size(), 1u);
}

TEST_F(GKeyCommandFileTest, XmlKeyAndMacroFilesAreChosenImportedAndExported) {
    manager().setMacrosEnabled(true);
    GMacroCommand* macro = manager().createMacro("Both", static_cast<const char*>(nullptr));
    macro->appendStep(manager().findCommand("Zone", "Split"));
    macro->appendStep(manager().findCommand("Zone", "Merge"));

    // An answer holds the chosen paths and then the index of the file type; 0 is the key file here
    // and 1, used further down, the macro file.
    UFileSelector::pushAnswer({{at("all.key")}, 0, 0});
    ASSERT_TRUE(exportKeyCommands(manager()));
    ASSERT_EQ(UFileSelector::getRequests().size(), 1u);
    EXPECT_EQ(UFileSelector::getRequests()[0].title, "Export Key Commands");
    EXPECT_EQ(UFileSelector::getRequests()[0].typeCount, 2) << "with the macro type while macros exist";
    FNPath macroFile(at("macros.mac").c_str(), FPath::kFile);
    // The last argument selects the macro form, which leaves the categories out.
    ASSERT_TRUE(exportKeyCommandsFile(manager(), &macroFile, true));
    const std::string macros = contentOf("macros.mac");
    EXPECT_EQ(macros.rfind("<MacroCommands>", 0), 0u);
    EXPECT_EQ(macros.find("Categories"), std::string::npos) << "the macros only";
    EXPECT_NE(macros.find("Both"), std::string::npos);

    manager().removeCommand("Macro", "Both");
    // Macro and keys are both gone now, so what is found after the import can come only from the
    // file.
    manager().clearKeyCommands();
    UFileSelector::pushAnswer({{at("all.key")}, 0, 0});
    ASSERT_TRUE(importKeyCommands(manager()));
    EXPECT_EQ(keysOf("Zone", "Split"), std::vector<std::string>{"Command+S"});
    EXPECT_EQ(UFileSelector::getRequests().back().title, "Import Key Commands");

    // Removes the macro once more, since the import of all.key may have brought it back;
    // macros.mac must be its source below.
    manager().removeCommand("Macro", "Both");
    UFileSelector::pushAnswer({{at("macros.mac")}, 1, 0});
    ASSERT_TRUE(importKeyCommands(manager()));
    auto* loaded = static_cast<GMacroCommand*>(manager().findCommand("Macro", "Both"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->countSteps(), 2);

    // An answer without paths is how the selector reports a cancel.
    UFileSelector::pushAnswer({{}, 0, 0});
    EXPECT_FALSE(importKeyCommands(manager())) << "cancelled";
    FNPath missing(at("missing.key").c_str(), FPath::kFile);
    UAlert::clearShownMessages();
    EXPECT_FALSE(importKeyCommandsFile(manager(), &missing, false));
    // A file that is not there fails silently, unlike one with the wrong content, which raises an
    // alert.
    EXPECT_TRUE(UAlert::getShownMessages().empty());
}
