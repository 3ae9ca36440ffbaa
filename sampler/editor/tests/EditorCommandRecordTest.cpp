// The editor's commands as a user meets them, against a record kept beside the test: the key
// tables, the program menu in each of its states, and which commands each page takes and what
// they change. UPDATE_GOLDEN=1 writes the record again.

#include "framework/edit/GCommand.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "sampler/editor/tests/EditorTestSupport.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Indexed by page number in the dispatch loop, so the order must follow the editor's page numbers
// and the list needs an entry for each number below kPageCount.
const char* const kPageNames[] = {"global", "keyzones", "loop", "sound", "browser", "options", "macro"};

// Names no table has, next to the tables' own: the dispatch must refuse them or take them as today.
const GKeyCommandEntry kExtraCommands[] = {
    {"Page", "No Such Page", UKeyCode()},
    {"Edit", "No Such Edit", UKeyCode()},
    {"Navigate", "Focus Anything", UKeyCode()},
    {"Navigate", "No Such Move", UKeyCode()},
    {"Program", "Import Sample (Clear)", UKeyCode()},
    {"Program", "Reload Samples (from RAMSave) only unmuted", UKeyCode()},
    {"Program", "Fill Gaps (Other)", UKeyCode()},
    {"Program", "No Such Program Command", UKeyCode()},
    {"Sample", "No Such Sample Command", UKeyCode()},
    {"Loop", "No Such Loop Command", UKeyCode()},
    {"Player", "Learn", UKeyCode()},
    {"Nothing", "Undo", UKeyCode()},
};

// Carries the fixed starting state and the writers for the record. resetScene sets up known zones
// before a command, scene prints what is there after it, and the other helpers append to the
// stream they are given.
class EditorCommandRecordTest : public KorvelEditorFixture {
protected:
    void SetUp() override {
        KorvelEditorFixture::SetUp();
        KorvelEditor::installKeyCommands();
        program = sampler->getCurrentProgram();
        // A fatal failure here keeps the test body from running, so the body can use program
        // without checking it again.
        ASSERT_NE(program, nullptr);
        // No external editor unless a state sets one: the machine's programs do not change the record.
        FDefaultPool::getGlobal()->setString("edit", KorvelEditor::kExternalEditorsKey, at("no editor").c_str());
        // A delete that asked first would be cancelled by the hook below, and the record would
        // then show no zones removed.
        setDefault("edit", "DontAskForDelete", 1);
        // A dialog a command opens closes at once, as if cancelled.
        plat::setModalLoopHook([](plat::WindowRef native) { plat::quitAppModalLoop(native); });
    }
    void TearDown() override {
        // The scripted answers are static in UAlert, so leftovers would reach the next test.
        UAlert::clearScriptedAnswers();
        KorvelEditorFixture::TearDown();
    }

    // A zero key gives an empty text, and so does a key without a string, because a std::string
    // must not be built from a null pointer.
    static std::string keyText(const UKeyCode& key) {
        if (key.isZero()) return "";
        FTypes::String text;
        key.toString(text, false);
        return text.str() ? text.str() : "";
    }
    // Rows keep the table's order, so moving a row changes the record as much as renaming it. A
    // row without a key still prints its brackets, as "[]".
    static void table(std::ostream& out, const char* title, const GKeyCommandEntry* rows, int32 count) {
        out << "# " << title << "\n";
        for (int32 i = 0; i < count; i++)
            out << rows[i].category << " / " << rows[i].name << " [" << keyText(rows[i].key) << "]\n";
    }
    // Each item on a line: title, shortcut, command, state; sub-menus indented below their title.
    static void menuLines(std::ostream& out, UMenu* menu, int depth) {
        for (int32 i = 0; i < menu->getItems().getCount(); i++) {
            auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
            // Four spaces for each level: an item two sub-menus down starts after eight. A null
            // title prints as nothing, since streaming a null char pointer is undefined.
            out << std::string(size_t(depth) * 4, ' ') << (item->getTitle() ? item->getTitle() : "");
            UKeyCode key;
            // Unlike the tables, an item without a shortcut gets no brackets at all.
            if (item->getShortcut(key) && !key.isZero()) out << " [" << keyText(key) << "]";
            // The target may be null or something other than a command; the cast gives null for
            // both and the line then leaves the command out.
            if (auto* command = dynamic_cast<GCommand*>(item->getTarget()))
                out << " -> " << command->getCategory().str() << " / " << command->getName().str();
            if (!item->isEnabled()) out << " (disabled)";
            if (item->isChecked()) out << " (checked)";
            out << "\n";
            if (UMenu* sub = item->getSubMenu()) menuLines(out, sub, depth + 1);
        }
    }
    // Builds a new menu for each state, so nothing carries over from the menu before. The label
    // only names the state; the caller has to set it up first.
    void programMenu(std::ostream& out, const char* state, VstSamplerPatch* patch) {
        out << "# program menu: " << state << "\n";
        auto* menu = new UMenu;
        editor->buildProgramMenu(menu, patch);
        menuLines(out, menu, 0);
        menu->release();
    }
    // What a command changed, in a few numbers that each command family moves.
    std::string scene() {
        // Fetched anew, because a command may have put another program in place. Without a program
        // the counts print as -1, and so do the zone's numbers when no zone is current.
        VstSamplerPatch* current = sampler->getCurrentProgram();
        int32 muted = 0, hidden = 0;
        for (int32 c = 0; current && c < current->getChildCount(); c++) {
            hidden += current->getChild(c)->isHidden() ? 1 : 0;
            muted += current->getChild(c)->anyZoneMuted() ? 1 : 0;
        }
        // The current zone: its folder, place and ranges.
        VstSample* zone = sampler->getCurrentSample();
        VstSamplerPatch* holder = zone ? zone->getPatch() : nullptr;
        // -2 means there was no holder or no program to ask. For a zone directly in the program
        // the holder is the program itself, looked up among its own children.
        const int32 folder = holder && current ? current->indexOfChild(holder) : -2;
        char text[200];
        // Writes at most 199 characters and a terminator; longer text would be cut off. The casts
        // to int make the arguments match %d.
        std::snprintf(text, sizeof text,
                      "page %d part %d zones %d selected %d folders %d hidden %d muted %d; zone %d:%d keys %d-%d "
                      "velocities %d-%d root %d",
                      int(editor->getPage()), int(sampler->getCurrentPart()),
                      int(current ? current->getTotalZoneCount() : -1),
                      int(current ? current->getSelectedZoneCount() : -1), int(current ? current->getChildCount() : -1),
                      int(hidden), int(muted), int(folder), int(holder ? holder->indexOfZone(zone) : -1),
                      int(zone ? zone->keyLow : -1), int(zone ? zone->keyHigh : -1), int(zone ? zone->velocityLow : -1),
                      int(zone ? zone->velocityHigh : -1), int(zone ? zone->rootKey : -1));
        return text;
    }
    // The first part's program with two zones and two folders with a zone each, the program's first
    // zone selected and current.
    void resetScene() {
        // The part comes first, since the current program depends on it and an earlier command may
        // have stepped to another part.
        sampler->setCurrentPart(0);
        VstSamplerPatch* current = sampler->getCurrentProgram();
        if (!current) return;
        // Folders and zones are only topped up to two; extra ones stay. A command that adds a
        // folder leaves three for the next command, so the recorded counts depend on the order in
        // which the commands run.
        while (current->getChildCount() < 2)
            current->addFolder();
        for (int32 c = 0; c < 2; c++) {
            VstSamplerPatch* folder = current->getChild(c);
            folder->setHidden(false, true);
            folder->setZonesMuted(false, false);
            if (folder->getZoneCount() == 0) addZone(folder);
        }
        while (current->getZoneCount() < 2)
            addZone(current);
        VstSample* first = current->getZone(0);
        // The ranges lie away from 0 and 127, so a step in either direction shows in scene: one
        // key up reads 41-51.
        first->keyLow = 40;
        first->keyHigh = 50;
        first->velocityLow = 10;
        first->velocityHigh = 100;
        first->rootKey = 45;
        // Clears what earlier commands selected, so that the selection starts from the one zone
        // picked next.
        current->deselectAll();
        first->setSelected(true);
        sampler->setCurrentSample(first);
        // A context zone or program left over from earlier would otherwise still be set when the
        // next command looks for its target.
        editor->setContextZone(nullptr);
        editor->setContextProgram(nullptr);
    }

    // The program current at set-up, used for the menu states. resetScene and scene ask the
    // sampler instead, as commands may change which program is current.
    VstSamplerPatch* program = nullptr;
};

// Collects one text from five parts and compares it once at the end. State runs on from part to
// part, so inserting or moving a step can change later lines.
TEST_F(EditorCommandRecordTest, TablesMenusAndDispatchMatchTheRecord) {
    std::ostringstream out;
    for (int32 which = 0; which < 3; which++) {
        int32 count = 0;
        const GKeyCommandEntry* rows = KorvelEditor::getCommandTable(which, count);
        table(out, ("editor table " + std::to_string(which)).c_str(), rows, count);
    }
    int32 playerCount = 0;
    const GKeyCommandEntry* playerRows = getPlayerKeyCommands(playerCount);
    table(out, "player table", playerRows, playerCount);

    // The program menu, from an empty program to a folder with every optional item.
    programMenu(out, "empty program", program);
    VstSamplerPatch* first = program->addFolder();
    VstSamplerPatch* second = program->addFolder();
    ASSERT_TRUE(first && second);
    programMenu(out, "empty folder with a sibling", first);
    VstSample* zone = addZone(second);
    zone->keyLow = 40;
    zone->keyHigh = 50;
    // Set explicitly so that this menu and the next differ by the selection alone.
    zone->setSelected(false);
    programMenu(out, "folder with a zone", second);
    zone->setSelected(true);
    programMenu(out, "folder with a selected zone", second);
    programMenu(out, "program with folders", program);
    const std::string tool = at("wave editor");
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it is made executable.
    std::ofstream(tool) << "#!/bin/sh\nexit 0\n";
    chmod(tool.c_str(), 0755);
    // Replaces the path from SetUp and stays in force for the dispatch parts below.
    FDefaultPool::getGlobal()->setString("edit", KorvelEditor::kExternalEditorsKey, tool.c_str());
    second->setHidden(true, false);
    second->setSelected(true);
    second->setAlwaysPreload(true);
    second->setAlwaysInRam(true);
    zone->setMuted(true);
    zone->purgeSample();
    sampler->getClipboard()->copyZone(zone);
    sampler->getClipboard()->copy(program);
    programMenu(out, "hidden selected folder, muted, unloaded, clipboard and editor", second);
    // Makes the folder itself the current program for one menu; the program is put back below
    // because the dispatch parts start from it.
    sampler->setCurrentProgram(second);
    programMenu(out, "the active program", second);
    sampler->setCurrentProgram(program);

    // Which commands each page takes, and what each one changed.
    std::vector<GKeyCommandEntry> commands;
    for (int32 which = 0; which < 3; which++) {
        int32 count = 0;
        const GKeyCommandEntry* rows = KorvelEditor::getCommandTable(which, count);
        commands.insert(commands.end(), rows, rows + count);
    }
    commands.insert(commands.end(), std::begin(kExtraCommands), std::end(kExtraCommands));
    for (int32 page = 0; page < KorvelEditor::kPageCount; page++) {
        out << "# commands on the " << kPageNames[page] << " page\n";
        std::string previous;
        for (const GKeyCommandEntry& command : commands) {
            // Neighbouring rows with the same category and name, one command with two keys, run
            // once. A repeat further down the list would run again.
            if (previous == std::string(command.category) + "/" + command.name) continue;
            previous = std::string(command.category) + "/" + command.name;
            resetScene();
            // Set again for each command, since a page command moves the editor off the page being
            // recorded.
            editor->setPage(page);
            // The qualified name calls KorvelEditor's own version, past an override in a derived
            // editor. The result is stored first so that scene reads the state after the command.
            const bool taken = editor->KorvelEditor::performCommand(command.category, command.name);
            out << command.category << " / " << command.name << ": " << (taken ? "taken" : "refused") << ", " << scene()
                << "\n";
        }
    }

    // The program commands on a folder with a selected zone, from the menu and from a key.
    for (const bool fromKey : {false, true}) {
        out << "# program commands" << (fromKey ? " from a key" : "") << "\n";
        int32 count = 0;
        const GKeyCommandEntry* rows = KorvelEditor::getCommandTable(1, count);
        std::vector<GKeyCommandEntry> names(rows, rows + count);
        names.insert(names.end(), std::begin(kExtraCommands), std::end(kExtraCommands));
        for (const GKeyCommandEntry& command : names) {
            resetScene();
            editor->setPage(KorvelEditor::kKeyZonesPage);
            // Fetched after resetScene, which replaces a folder that the previous command removed.
            VstSamplerPatch* folder = sampler->getCurrentProgram()->getChild(0);
            bool taken = false;
            if (fromKey)
                taken = editor->performKeyCommand(command.category, command.name);
            else
                taken = editor->performProgramCommand(folder, command.category, command.name);
            out << command.category << " / " << command.name << ": " << (taken ? "taken" : "refused") << ", " << scene()
                << "\n";
        }
    }

    // The player's own commands, and a name of its category it leaves to the editor.
    out << "# player commands\n";
    // "Learn" comes twice, so the record holds its value after a second call as well as after the
    // first.
    for (const char* name : {"Load Program", "Load Bank", "About Content", "Website", "Learn", "Learn", "Undo"}) {
        // Called without the class name used above, so an override can take the command.
        const bool taken = editor->performCommand("Player", name);
        // -1 in the record means that no such value was found, as distinct from a value of 0.
        auto* learn = dynamic_cast<UValue*>(editor->getValue("Learn"));
        out << "Player / " << name << ": " << (taken ? "taken" : "refused") << ", learn "
            << (learn ? int(learn->getValue()) : -1) << "\n";
    }

    const std::string made = out.str();
    const auto file = golden::sourcePath(__FILE__).parent_path() / "data" / "editor-commands.txt";
    EXPECT_TRUE(golden::matchesTextRecord(file, made));
}

} // namespace
