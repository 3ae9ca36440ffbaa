/*
 * Prepares the process-wide state that a key-command editor works on: the command manager, the
 * edit context, the native file system, scripted alerts and the skin description. The constructor
 * first points the settings variables at its own folder, then clears what earlier tests may have
 * left, then adds the commands and the template. The destructor clears the manager, the context
 * and the skin again, so that nothing keeps pointing at members of the fixture. Tests compare
 * bindings as text through keysOf() and keyText().
 */
#pragma once

// The key-command editors' test kit: a "KeyCommands" template that binds every value and custom
// view of the skin-built editor, and a fixture with a few commands, shown windows and the
// settings folders in a temporary folder.
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/tests/EditTestSupport.h"
#include "framework/files/FNFileSystem.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatFolders.h"
#include "platform/tests/ScopedEnvironment.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The layout is free; what counts is that each name of the editor is bound once.
inline const char* keyCommandsTemplate() {
    // The adjacent literals join into one string with static lifetime, so the caller frees
    // nothing. A size reads left, top, width, height: searchText starts at 8, is 160 wide and ends
    // at 168, just before search at 176. Views inside macroControls are placed relative to it,
    // which is why macroView starts at 0,0. An attribute name that differs from the one the editor
    // looks for leaves that control unbound.
    return "<skin><templates>"
           "<template name=\"KeyCommands\" size=\"0,0,560,460\" title=\"Key Commands\">"
           "<edit name=\"searchText\" size=\"8,8,160,20\"/>"
           "<button name=\"search\" title=\"Search\" size=\"176,8,70,20\"/>"
           "<checkbox name=\"storageFilter\" title=\"Storage Filter\" size=\"256,8,120,20\"/>"
           "<button name=\"expandAll\" title=\"Expand All\" size=\"384,8,80,20\"/>"
           "<button name=\"collapseAll\" title=\"Collapse All\" size=\"472,8,80,20\"/>"
           "<view name=\"commandTree\" size=\"8,36,340,200\" attach=\"all\"/>"
           "<view name=\"keyList\" size=\"356,36,196,90\" attach=\"top right\"/>"
           "<view name=\"keyInput\" size=\"356,132,196,20\" attach=\"top right\"/>"
           "<text name=\"assignedCommand\" size=\"356,158,196,20\" attach=\"top right\"/>"
           "<button name=\"assignKeyCommand\" title=\"Assign\" size=\"356,184,60,20\" attach=\"top right\"/>"
           "<button name=\"removeKeyCommand\" title=\"Remove\" size=\"424,184,60,20\" attach=\"top right\"/>"
           "<button name=\"findCommandFromKey\" title=\"Find\" size=\"492,184,60,20\" attach=\"top right\"/>"
           "<button name=\"resetCurrent\" title=\"Reset\" size=\"356,210,60,20\" attach=\"top right\"/>"
           "<button name=\"resetAll\" title=\"Reset All\" size=\"424,210,128,20\" attach=\"top right\"/>"
           "<view name=\"macroControls\" size=\"8,244,544,100\" attach=\"left right bottom\">"
           "<view name=\"macroView\" size=\"0,0,340,100\" attach=\"all\"/>"
           "<button name=\"newMacro\" title=\"New Macro\" size=\"348,0,100,20\" attach=\"top right\"/>"
           "<button name=\"deleteMacro\" title=\"Delete\" size=\"348,26,100,20\" attach=\"top right\"/>"
           "<button name=\"addToMacro\" title=\"Add\" size=\"348,52,100,20\" attach=\"top right\"/>"
           "</view>"
           "<button name=\"showMacros\" title=\"Show Macros\" size=\"8,352,100,20\" attach=\"left bottom\"/>"
           "<view name=\"altKeySetList\" size=\"116,352,200,80\" attach=\"left bottom\"/>"
           "<button name=\"storeAlternateSet\" title=\"Store Set\" size=\"324,352,70,20\" attach=\"left bottom\"/>"
           "<button name=\"deleteAlternateSet\" title=\"Delete Set\" size=\"324,378,70,20\" attach=\"left bottom\"/>"
           "<button name=\"loadAlternateSet\" title=\"Load Set\" size=\"324,404,70,20\" attach=\"left bottom\"/>"
           "<button name=\"importKeyFile\" title=\"Import\" size=\"404,352,70,20\" attach=\"left bottom\"/>"
           "<button name=\"ok\" title=\"OK\" size=\"472,430,80,22\" attach=\"right bottom\"/>"
           "</template></templates></skin>";
}

// Commands of two categories with default keys, the settings folders in a temporary folder and
// the editor's template in the global skin builder.
class KeyCommandEditorFixture : public ControlFixture {
protected:
    static constexpr uint8 kCommand = UKeyCode::kCommand;
    static constexpr uint8 kShift = UKeyCode::kShift;
    static constexpr uint8 kControl = UKeyCode::kControl;

    // The folder has to exist before the two variables are set from it, and both before the body
    // runs, so that code reading the settings folders from here on finds the temporary ones.
    KeyCommandEditorFixture()
        : root(makeRoot()), prefs(plat::kPreferencesFolderVariable, (root + "/prefs").c_str()),
          contents(plat::kContentsFolderVariable, (root + "/contents").c_str()) {
        context.application = &application;
        // Publishes a pointer to a member; the destructor sets it back to null before the member
        // is destroyed.
        GEditContext::set(&context);
        FNFileSystem::getNative().makeProcessWide();
        // Messages and scripted answers are shared by the whole process, so leftovers would be
        // counted or used up by this test.
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
        manager().removeAllCommands();
        manager().clearKeyCommands();
        manager().setMacrosEnabled(true);
        // lastCommand() returns a reference to shared state; assigning a blank command makes the
        // test start with no last command.
        GCommand::lastCommand() = GCommand();
        command("Edit", "Undo", "Undo", UKeyCode('Z', 0, kCommand));
        command("Edit", "Copy", "Copy", UKeyCode('C', 0, kCommand));
        // Name and title differ on purpose in some commands: lookups use the name "Split", while
        // "Split Zone" is the title.
        command("Zone", "Split", "Split Zone", UKeyCode('S', 0, kCommand | kShift));
        command("Zone", "Join", "Join Zones", UKeyCode('J', 0, kCommand));
        // The one command without a key, for cases that start from an unassigned command. Its
        // title also contains "Copy", so a search for that text can match in both categories.
        command("Zone", "Copy Zone", "Copy Zone", UKeyCode());
        // For this test only: a later one may need a skin without it.
        UIWizard::getInstance()->addDescriptionText(keyCommandsTemplate());
    }
    ~KeyCommandEditorFixture() override {
        UAlert::clearScriptedAnswers();
        // A hook set by a test may refer to objects of that test, so it must not outlive the
        // fixture.
        plat::setModalLoopHook(nullptr);
        manager().removeAllCommands();
        manager().clearKeyCommands();
        // Sets the flags to this one value, whatever the test or setMacrosEnabled() in the
        // constructor changed.
        manager().setFlags(GCommandManager::kStoreBindings);
        GEditContext::set(nullptr);
        // Drops the description as a whole, and with it the template added by the constructor.
        UIWizard::getInstance()->setDescription(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    static std::string makeRoot() {
        // mkdtemp() replaces the six X characters in place, so it needs a writable buffer, and
        // afterwards pattern itself holds the path of the new folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "keyeditor-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return "/tmp";
        // These two names must match the ones the constructor appends to root for the variables.
        std::filesystem::create_directories(pattern + "/prefs");
        std::filesystem::create_directories(pattern + "/contents");
        return pattern;
    }
    static GCommandManager& manager() { return GCommandManager::global(); }
    // An empty key takes the path that creates a command without a binding. The other path has no
    // parameter for the title, so it is set afterwards for both. Returns null if the manager made
    // no command.
    static GCommand* command(const char* category, const char* name, const char* title, const UKeyCode& key) {
        GCommand* made = key.isEmpty() ? manager().createCommand(category, name, nullptr, title)
                                       : manager().addCommandKey(category, name, key);
        if (made) made->setTitle(title);
        return made;
    }
    // Gives one text per binding, in the order the manager returns them. For "Join" that is one
    // entry after construction, and for "Copy Zone" the result is empty.
    static std::vector<std::string> keysOf(const char* category, const char* name) {
        CmLinkedList bindings;
        manager().findKeyCommands(category, name, bindings);
        std::vector<std::string> out;
        for (int32 i = 0; i < bindings.getCount(); i++) {
            FString text;
            static_cast<GKeyCommand*>(bindings.at(i))->getKey().toString(text, true);
            // str() may be null for an empty text, and a std::string must not be built from null.
            out.push_back(text.str() ? text.str() : "");
        }
        return out;
    }
    // Uses the same text form as keysOf(), so an expected key can be compared directly with an
    // entry from there.
    static std::string keyText(const UKeyCode& key) {
        FString text;
        key.toString(text, true);
        return text.str() ? text.str() : "";
    }

    // Must stay declared before prefs and contents: members are initialized in the order of
    // declaration, and both read root. They are also destroyed in reverse, so root outlives them.
    std::string root;
    ScopedEnvironment prefs, contents;
    RecordingApplication application;
    TestContext context;
};
