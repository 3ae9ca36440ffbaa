// The zone and program context menus, their commands and the keyboard's zone operations, and the
// macro page.

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UMenuValue.h"
#include "platform/PlatClock.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenus.h"
#include "platform/PlatOpen.h"
#include "sampler/editor/KorvelListCommands.h"
#include "sampler/editor/VsMacroController.h"
#include "sampler/editor/tests/EditorTestSupport.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

namespace {

// Adds the key commands and the current program to the base fixture. Its helpers flatten menus to
// plain strings, so a test can check what a menu offers without opening it.
class EditorZoneCommandsTest : public KorvelEditorFixture {
protected:
    void SetUp() override {
        KorvelEditorFixture::SetUp();
        KorvelEditor::installKeyCommands();
        UCommonDialog::clearScript();
        plat::clearLaunchedPrograms();
        program = sampler->getCurrentProgram();
        ASSERT_NE(program, nullptr);
    }
    // The scripts and the fake clock are process-wide, so they are cleared here and not left to
    // the next test.
    void TearDown() override {
        UCommonDialog::clearScript();
        UAlert::clearScriptedAnswers();
        plat::clearFakeClock();
        KorvelEditorFixture::TearDown();
    }
    // The titles of the menu's items, sub-menus flattened behind their title as "Title/Item".
    static std::vector<std::string> titles(UMenu* menu, const std::string& prefix = "") {
        std::vector<std::string> out;
        for (int32 i = 0; i < menu->getItems().getCount(); i++) {
            auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
            // A null title becomes an empty string, because a std::string must not be built from a
            // null pointer.
            const std::string title = item->getTitle() ? item->getTitle() : "";
            // A sub-menu adds no entry of its own, only those of its items. Copy Parameters inside
            // Parameters comes out as "Parameters/Copy Parameters", and deeper levels lengthen the
            // prefix in the same way.
            if (auto* sub = dynamic_cast<UMenu*>(item)) {
                for (const std::string& inner : titles(sub, prefix + title + "/"))
                    out.push_back(inner);
            } else {
                out.push_back(prefix + title);
            }
        }
        return out;
    }
    static bool has(const std::vector<std::string>& list, const std::string& title) {
        return std::find(list.begin(), list.end(), title) != list.end();
    }
    // Builds the menu without showing it. The titles are copied into strings before the menu is
    // released, so the result stays valid.
    std::vector<std::string> zoneMenu(VstSample* zone, bool wave = false) {
        auto* menu = new UMenu;
        editor->buildZoneMenu(menu, zone, wave);
        std::vector<std::string> out = titles(menu);
        menu->release();
        return out;
    }
    std::vector<std::string> programMenu(VstSamplerPatch* patch) {
        auto* menu = new UMenu;
        editor->buildProgramMenu(menu, patch);
        std::vector<std::string> out = titles(menu);
        menu->release();
        return out;
    }
    // The result says whether the command was recognised, not whether it changed something: a
    // cancelled rename still returns true, an unknown name returns false.
    bool sampleCommand(VstSample* zone, const char* name) { return editor->performSampleCommand(zone, "Sample", name); }
    bool programCommand(VstSamplerPatch* patch, const char* name) {
        return editor->performProgramCommand(patch, "Program", name);
    }
    // An executable stand-in of an external editor program.
    std::string makeEditorProgram() {
        const std::string path = at("wave editor");
        std::ofstream(path) << "#!/bin/sh\nexit 0\n";
        // A newly written file has no execute permission, and the search for an editor program
        // skips files without it.
        chmod(path.c_str(), 0755);
        return path;
    }
    void configureEditor(const std::string& programs) {
        // The setting is one string that may list several programs separated by semicolons.
        FDefaultPool::getGlobal()->setString("edit", KorvelEditor::kExternalEditorsKey, programs.c_str());
    }
    // Parameter 212 holds the key switch as a normalized value. It is turned back into a key
    // number from 0 to 127 for comparison.
    static int32 triggerKey(VstSample* zone) { return normalizedToRange(zone->getParameter(212), 0, 127); }

    VstSamplerPatch* program = nullptr;
};

TEST_F(EditorZoneCommandsTest, ZoneMenusFollowTheZonesStateAndTheEditorSetting) {
    VstSample* loaded = addZone(program, "Piano C3.wav");
    VstSample* unloaded = addZone(program);
    unloaded->unloadSample(true);
    VstSample* missing = addZone(program);
    missing->unloadSample(true);
    // The file is deleted once the sample is unloaded, and the load that then fails is what marks
    // the zone as missing.
    std::remove(missing->getSamplePath()->getPath());
    missing->loadSample(false);
    ASSERT_TRUE(missing->isSampleMissing());
    const std::string editorProgram = makeEditorProgram();

    // A zone that is merely unloaded can still go to the editor, a missing one cannot, although
    // both offer Load. The nonexistent program shows that a setting alone is not enough: the item
    // appears when a usable program is found.
    const struct {
        const char* label;
        VstSample* zone;
        std::string editors;
        bool locate, load, unload, external;
    } cases[] = {
        {"loaded, no editor", loaded, "/nonexistent/editor", false, false, true, false},
        {"loaded, editor", loaded, editorProgram, false, false, true, true},
        {"not loaded, editor", unloaded, editorProgram, false, true, false, true},
        {"missing, editor", missing, editorProgram, true, true, false, false},
        {"missing, no editor", missing, "", true, true, false, false},
    };
    // The setting is written before each menu is built, because the external editor item depends
    // on it at that moment.
    for (const auto& c : cases) {
        configureEditor(c.editors);
        const std::vector<std::string> items = zoneMenu(c.zone);
        ASSERT_FALSE(items.empty());
        char title[96];
        std::snprintf(title, sizeof title, "*** %s ***", c.zone->name);
        EXPECT_EQ(items[0], title) << c.label;
        EXPECT_EQ(has(items, "Locate..."), c.locate) << c.label;
        EXPECT_EQ(has(items, "Search in Directories..."), c.locate) << c.label;
        EXPECT_EQ(has(items, "Load"), c.load) << c.label;
        EXPECT_EQ(has(items, "Unload"), c.unload) << c.label;
        EXPECT_EQ(has(items, "Edit in External Editor"), c.external) << c.label;
        EXPECT_FALSE(has(items, "Edit in Host")) << "the test host edits no files";
        EXPECT_TRUE(has(items, "Parameters/Copy Parameters")) << c.label;
        EXPECT_TRUE(has(items, "---------------- Info ----------------")) << c.label;
        // The sample shows by its file name: the whole path would make the menu as wide as it.
        char name[VstPath::kBufferSize] = {};
        ASSERT_TRUE(c.zone->getSamplePath()->getName(name));
        // The file name is the very last entry, so an item added behind the info lines would break
        // this check.
        EXPECT_EQ(items.back(), name) << c.label;
        for (const std::string& item : items)
            EXPECT_EQ(item.find(root), std::string::npos) << c.label << ": " << item;
    }
    // The wave page's menu has the loop items and no missing-file test for the editor.
    configureEditor(editorProgram);
    const std::vector<std::string> wave = zoneMenu(missing, true);
    EXPECT_TRUE(has(wave, "Zoom/Zoom to Loop"));
    EXPECT_TRUE(has(wave, "Locate Start Offset"));
    EXPECT_TRUE(has(wave, "Edit in External Editor"));
    EXPECT_FALSE(has(wave, "Mute"));
}

TEST_F(EditorZoneCommandsTest, NamesOfEveryLengthAndLongInfoTextsStayInsideTheirBuffers) {
    VstSample* zone = addZone(program);
    sampler->setSampleName(zone, "");
    std::vector<std::string> items = zoneMenu(zone);
    // The two literals join into one: three stars, two spaces, three stars, which is the usual
    // title around an empty name.
    EXPECT_EQ(items[0], "*** "
                        " ***")
        << "an empty name still gets its title";
    // 63 characters is the longest name a zone keeps; the rename test below sees 80 cut down to
    // it.
    const std::string longName(63, 'n');
    sampler->setSampleName(zone, longName.c_str());
    items = zoneMenu(zone);
    EXPECT_EQ(items[0], "*** " + longName + " ***");
    // A sample path far longer than the info room: the lines are cut, never overrun.
    const std::string deep = at(std::string(300, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') +
                                "/" + std::string(200, 'g') + "/" + std::string(200, 'h') + ".wav");
    // The path is only text and no such file is written. Its parts alone make 300 + 4 * 200 = 1100
    // characters, before the folder, the slashes and the extension.
    VstPath path(deep.c_str());
    zone->setSamplePath(&path);
    items = zoneMenu(zone);
    size_t infoChars = 0;
    bool afterHeader = false;
    // Adds up the lines behind the Info header. The header is not counted, because the flag is set
    // after the addition, and each line counts one more character for its separator or terminator.
    for (const std::string& item : items) {
        if (afterHeader) infoChars += item.size() + 1;
        if (item == "---------------- Info ----------------") afterHeader = true;
    }
    // Without this check a menu that lost its info lines would pass the upper limit with a sum of
    // 0.
    EXPECT_GT(infoChars, 0u);
    EXPECT_LT(infoChars, size_t(KorvelEditor::kZoneInfoSize));
}

TEST_F(EditorZoneCommandsTest, ZoneCommandsToggleMuteOrderFadeAndCopyParameters) {
    VstSample* a = addZone(program);
    VstSample* b = addZone(program);
    // Just one of the two zones is selected, so a command that reached every zone would show up on
    // the other.
    a->setSelected(true);
    b->setSelected(false);

    // Load works as a toggle: the first call drops the stream of the loaded zone, the second
    // brings it back.
    EXPECT_TRUE(sampleCommand(a, "Load")) << "a loaded zone unloads";
    EXPECT_EQ(a->getStream(), nullptr);
    EXPECT_TRUE(sampleCommand(a, "Load"));
    EXPECT_NE(a->getStream(), nullptr);

    EXPECT_TRUE(sampleCommand(a, "Mute"));
    EXPECT_TRUE(a->isMuted());
    EXPECT_FALSE(b->isMuted()) << "only the selected zones";
    // One command with two meanings, chosen by the mute state. With a muted zone it clears all
    // mutes, so it takes a second call, with nothing muted, to silence the others.
    EXPECT_TRUE(sampleCommand(a, "Solo/Unmute All"));
    EXPECT_FALSE(a->isMuted()) << "a muted zone in the folder: all unmuted";
    EXPECT_TRUE(sampleCommand(a, "Solo/Unmute All"));
    EXPECT_FALSE(a->isMuted());
    EXPECT_TRUE(b->isMuted()) << "none muted: the others are";

    // The front is index 0 and the back is the last index, which is 1 with two zones.
    EXPECT_TRUE(sampleCommand(b, "Bring to Front"));
    EXPECT_EQ(program->getZone(0), b);
    EXPECT_TRUE(sampleCommand(b, "Send to Back"));
    EXPECT_EQ(program->getZone(1), b);

    // The range from 10 to 90 leaves room for a fade between the two crossfade points. The second
    // call removes the fade, and both points are equal again.
    a->velocityLow = 10;
    a->velocityHigh = 90;
    EXPECT_TRUE(sampleCommand(a, "X-Fade Velocity"));
    EXPECT_LT(a->velocityCrossfadeLow, a->velocityCrossfadeHigh);
    EXPECT_TRUE(sampleCommand(a, "X-Fade Velocity"));
    EXPECT_EQ(a->velocityCrossfadeLow, a->velocityCrossfadeHigh);

    EXPECT_TRUE(sampleCommand(a, "Exclude from Automation"));
    EXPECT_NE(a->state & VstSample::kStateNoAutomation, 0u);
    // The item keeps its title while the flag is set, so the same command can be found again to
    // clear it.
    EXPECT_TRUE(has(zoneMenu(a), "Exclude from Automation"));
    EXPECT_TRUE(sampleCommand(a, "Exclude from Automation"));
    EXPECT_EQ(a->state & VstSample::kStateNoAutomation, 0u);

    EXPECT_TRUE(sampleCommand(a, "Always in RAM"));
    EXPECT_NE(a->getStatus() & VstSample::kStatusAlwaysInRam, 0u);

    // The zones start with different values, so 0.25 in the second one can only come from the
    // paste.
    a->setParameter(2, 0.25f);
    b->setParameter(2, 0.75f);
    EXPECT_TRUE(sampleCommand(a, "Copy Parameters"));
    EXPECT_TRUE(sampleCommand(b, "Paste Parameters"));
    EXPECT_FLOAT_EQ(b->getParameter(2), 0.25f);
    // Button 2 cancels the question that the reset asks. The command still counts as handled, and
    // the pasted 0.25 survives.
    UAlert::scriptAnswers({2});
    EXPECT_TRUE(sampleCommand(b, "Reset Parameters"));
    EXPECT_FLOAT_EQ(b->getParameter(2), 0.25f) << "cancelled";

    // Three ways to be refused: an unknown name, no zone, and a known name under the wrong
    // category.
    EXPECT_FALSE(sampleCommand(a, "No Such Command"));
    EXPECT_FALSE(editor->performSampleCommand(nullptr, "Sample", "Mute"));
    EXPECT_FALSE(editor->performSampleCommand(a, "Program", "Mute"));
}

TEST_F(EditorZoneCommandsTest, RenameTakesTheTrimmedAnswerAndIgnoresEmptyOrCancelled) {
    VstSample* zone = addZone(program);
    sampler->setSampleName(zone, "Old");
    // The rows run in order on the same zone, so the Kick expected after an empty, blank or
    // cancelled answer is the name left by the first row. A missing optional stands for Cancel,
    // and the last row shows 80 characters cut to 63.
    const struct {
        std::optional<std::string> answer;
        std::string expected;
    } cases[] = {
        {std::string("  Kick  "), "Kick"},
        {std::string(""), "Kick"},
        {std::string("   "), "Kick"},
        {std::nullopt, "Kick"},
        {std::string(80, 'x'), std::string(63, 'x')},
    };
    for (const auto& c : cases) {
        UCommonDialog::scriptAnswer(c.answer);
        EXPECT_TRUE(sampleCommand(zone, "Rename"));
        EXPECT_EQ(std::string(zone->name), c.expected);
    }
}

TEST_F(EditorZoneCommandsTest, PlaySendsTheNoteAndItsOffASecondLaterOnTheClock) {
    // The clock is frozen at 5000 ms before the note starts, so the release falls due at exactly
    // 6000 ms whatever the speed of the machine.
    plat::setFakeTickMilliseconds(5000);
    VstSample* zone = addZone(program);
    // The note played is the zone's low key, which is why 40 is expected below.
    zone->keyLow = 40;
    zone->velocityHigh = 100;
    VsKeyQueue& queue = sampler->getKeyQueue();
    // Events are counted from here, so anything already queued does not matter. The index of the
    // next new event equals this count.
    const int32 before = queue.getCount();
    EXPECT_TRUE(sampleCommand(zone, "Play"));
    EXPECT_EQ(editor->getPlayingKey(), 40);
    ASSERT_EQ(queue.getCount(), before + 1);
    const VsKeyQueueEvent* on = queue.peek(before);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->type, 0);
    EXPECT_EQ(on->data1, 40);
    FMessage idle("Idle");
    // At 5999 ms the note is one millisecond short of its second. The release is checked when an
    // Idle message arrives, so advancing the clock alone would not end the note.
    plat::advanceFakeTickMilliseconds(999);
    editor->notify(&idle);
    EXPECT_EQ(editor->getPlayingKey(), 40) << "still held";
    EXPECT_EQ(queue.getCount(), before + 1);
    plat::advanceFakeTickMilliseconds(1);
    editor->notify(&idle);
    // The value -1 means that no key is being played.
    EXPECT_EQ(editor->getPlayingKey(), -1) << "released";
    ASSERT_EQ(queue.getCount(), before + 2);
    EXPECT_EQ(queue.peek(before + 1)->type, 1);
    EXPECT_EQ(queue.peek(before + 1)->data1, 40);
}

TEST_F(EditorZoneCommandsTest, ExternalEditorGetsThePathAsOneArgumentWithoutAShell) {
    // The file name holds spaces, both kinds of quotes and a command substitution, all of which a
    // shell would take apart or run.
    VstSample* zone = addZone(program, "take \"one\" $(touch pwned) 'x'.wav");
    EXPECT_FALSE(editor->editInExternalEditor(zone)) << "no editor program configured";
    configureEditor("/nonexistent/editor");
    EXPECT_FALSE(editor->editInExternalEditor(zone));
    const std::string plain = at("plain");
    std::ofstream(plain) << "not executable\n";
    configureEditor(plain);
    EXPECT_FALSE(editor->editInExternalEditor(zone)) << "not executable";

    const std::string editorProgram = makeEditorProgram();
    // The list is tried from left to right: the first entry is no program, the second is not
    // executable, so the third is chosen.
    configureEditor("-rf;" + plain + ";" + editorProgram);
    EXPECT_EQ(editor->findExternalEditor(), editorProgram);
    EXPECT_TRUE(sampleCommand(zone, "Edit in External"));
    const auto launched = plat::getLaunchedPrograms();
    ASSERT_EQ(launched.size(), 1u);
    // Two entries mean the program and one argument. A path split at its spaces would give more.
    ASSERT_EQ(launched[0].size(), 2u);
    EXPECT_EQ(launched[0][0], editorProgram);
    EXPECT_EQ(launched[0][1], zone->getSamplePath()->getPath());
    EXPECT_NE(launched[0][1].find("$(touch pwned)"), std::string::npos);

    // Content-archive addresses cannot be handed over.
    VstSample* archived = addZone(program);
    // The editor program is still set and usable here, so the refusal below comes from the kind of
    // address.
    VstPath url("file://archive/zone.wav");
    archived->setSamplePath(&url);
    EXPECT_FALSE(editor->editInExternalEditor(archived));

    // The programs are looked for once per setting: a menu does not search the disk again.
    configureEditor(editorProgram);
    EXPECT_EQ(editor->findExternalEditor(), editorProgram);
    // The program can no longer be executed, yet the unchanged setting still returns the result
    // remembered from the earlier search.
    chmod(editorProgram.c_str(), 0644);
    EXPECT_EQ(editor->findExternalEditor(), editorProgram);
    // The added semicolon names no further program but makes the string different. That is enough
    // to start a new search, which now finds nothing executable.
    configureEditor(editorProgram + ";");
    EXPECT_EQ(editor->findExternalEditor(), "") << "a changed setting searches again";
}

TEST_F(EditorZoneCommandsTest, KeyboardOperationsSelectSplitAndSetRootKeys) {
    // The two zones meet without overlapping, 36 to 47 and 48 to 59, so each key tested belongs to
    // one zone at most.
    VstSample* low = addZone(program);
    low->keyLow = 36;
    low->keyHigh = 47;
    VstSample* high = addZone(program);
    high->keyLow = 48;
    high->keyHigh = 59;

    // The second argument decides whether the hit zone joins the selection or replaces it. Key 50
    // lies in the upper zone, and key 40 is then added from the lower one.
    EXPECT_TRUE(editor->selectZonesAtKey(50, false, true));
    EXPECT_FALSE(low->isSelected());
    EXPECT_TRUE(high->isSelected());
    EXPECT_EQ(sampler->getCurrentSample(), high);
    EXPECT_TRUE(editor->selectZonesAtKey(40, true, true));
    EXPECT_TRUE(low->isSelected() && high->isSelected()) << "added";
    // Key -1 hits no zone, so without adding it simply clears the selection, and that still counts
    // as handled.
    EXPECT_TRUE(editor->selectZonesAtKey(-1, false, false));
    EXPECT_FALSE(low->isSelected() || high->isSelected());

    // Key 48 is the first key of the upper zone and lies outside the lower one, so cutting there
    // would leave an empty part.
    editor->splitZones(48, 0, 0);
    EXPECT_EQ(program->getZoneCount(), 2) << "a split at a zone's low key leaves it whole";
    // Key 40 lies inside 36 to 47. The existing zone keeps 36 to 39, and the new zone starting at
    // 40 is added at the end, index 2.
    editor->splitZones(40, 0, 0);
    ASSERT_EQ(program->getZoneCount(), 3);
    EXPECT_EQ(low->keyHigh, 39);
    EXPECT_EQ(program->getZone(2)->keyLow, 40);

    high->setSelected(true);
    // The same call is made on both sides of the page change, so the page is the one thing that
    // can explain the different result.
    editor->setRootKeyAtKey(55);
    EXPECT_NE(high->rootKey, 55) << "only on the key-zone page";
    editor->setPage(KorvelEditor::kKeyZonesPage);
    editor->setRootKeyAtKey(55);
    EXPECT_EQ(high->rootKey, 55);
}

TEST_F(EditorZoneCommandsTest, ProgramMenuFollowsFoldersSelectionAndMenuKey) {
    VstSamplerPatch* first = program->addFolder();
    VstSamplerPatch* second = program->addFolder();
    ASSERT_TRUE(first && second);
    // An empty folder with a sibling.
    std::vector<std::string> items = programMenu(first);
    EXPECT_TRUE(has(items, "Hide Others"));
    EXPECT_TRUE(has(items, "Show Others"));
    EXPECT_FALSE(has(items, "Sort/by Pitch"));
    EXPECT_FALSE(has(items, "---------------- Info ----------------"));
    EXPECT_TRUE(has(items, "Save Folder..."));

    VstSample* zone = addZone(second);
    // These limits reappear in the info line checked at the end of this block.
    zone->keyLow = 40;
    zone->keyHigh = 50;
    zone->setSelected(true);
    items = programMenu(second);
    EXPECT_TRUE(has(items, "Sort/by Pitch"));
    EXPECT_TRUE(has(items, "Solo"));
    // The expected names come from the same function the notes are named with, so the test does
    // not depend on how octaves are numbered.
    char c[16], e[16], d[16];
    getNoteName(48, c);
    getNoteName(40, e);
    getNoteName(50, d);
    EXPECT_TRUE(has(items, std::string("Map Selected/Map on White Keys (") + c + ")")) << "no key under the mouse: 48";
    // Key 48 is a white key, so the black-key item must show another note; the mapping test below
    // finds that it starts at 49.
    EXPECT_FALSE(has(items, std::string("Map Selected/Map on Black Keys (") + c + ")"));
    // Searching backwards from position 0 matches only at the start of the text, so whatever
    // follows the comma is left open.
    EXPECT_TRUE(
        std::any_of(items.begin(), items.end(), [](auto& t) { return t.rfind("Contains 1 Sample, ", 0) == 0; }));
    EXPECT_TRUE(has(items, std::string("Low Key ") + e + "  (40) - High Key " + d + "  (50)"));

    // The program has no zone of its own here. The one sample counted is the one in the second
    // folder.
    items = programMenu(program);
    EXPECT_TRUE(has(items, "Save Program..."));
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                            [](auto& t) { return t.rfind("Contains 2 Folders (1 Samples), ", 0) == 0; }));
}

TEST_F(EditorZoneCommandsTest, ProgramCommandsFolderMuteSoloMapAndRename) {
    EXPECT_TRUE(programCommand(program, "New Folder"));
    EXPECT_TRUE(programCommand(program, "New Folder"));
    ASSERT_EQ(program->getChildCount(), 2);
    VstSamplerPatch* a = program->getChild(0);
    VstSamplerPatch* b = program->getChild(1);
    VstSample* inA = addZone(a);
    VstSample* inB = addZone(b);

    // Solo mutes the zones of the sibling folder and also hides that folder, while its own zone
    // keeps sounding.
    EXPECT_TRUE(programCommand(a, "Solo"));
    EXPECT_TRUE(inB->isMuted());
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(inA->isMuted());
    // Unmute All takes back both effects of Solo, the mute and the hiding.
    EXPECT_TRUE(programCommand(a, "Unmute All"));
    EXPECT_FALSE(inB->isMuted());
    EXPECT_FALSE(b->isHidden());
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(programCommand(b, "Mute"));
    EXPECT_TRUE(inB->isMuted());
    EXPECT_TRUE(programCommand(b, "Unmute"));
    EXPECT_FALSE(inB->isMuted());
    EXPECT_TRUE(programCommand(b, "Hide"));
    EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(programCommand(b, "Show"));
    EXPECT_FALSE(b->isHidden());

    // No key under the mouse: the menu key is 48, and black keys start at 49.
    inA->setSelected(true);
    EXPECT_TRUE(programCommand(a, "Map on Black Keys"));
    EXPECT_EQ(inA->keyLow, 49);
    EXPECT_TRUE(programCommand(a, "Map Chromatic"));
    EXPECT_EQ(inA->keyLow, 48);
    // The root key becomes the middle of the range: (40 + 50) / 2 = 45.
    inA->keyLow = 40;
    inA->keyHigh = 50;
    EXPECT_TRUE(programCommand(a, "Root to Mid Key"));
    EXPECT_EQ(inA->rootKey, 45);

    // Folder names follow the same rules as zone names: outer spaces are trimmed and an empty
    // answer keeps the old name.
    UCommonDialog::scriptAnswer(std::string(" Drums "));
    EXPECT_TRUE(programCommand(a, "Rename"));
    EXPECT_STREQ(a->getName(), "Drums");
    UCommonDialog::scriptAnswer(std::string(""));
    EXPECT_TRUE(programCommand(a, "Rename"));
    EXPECT_STREQ(a->getName(), "Drums");

    EXPECT_TRUE(programCommand(a, "Always in RAM"));
    EXPECT_TRUE(a->isAlwaysInRam());
    EXPECT_FALSE(programCommand(a, "No Such Command"));
    EXPECT_FALSE(editor->performProgramCommand(a, "Sample", "Mute"));
}

TEST_F(EditorZoneCommandsTest, SearchAndReplaceAsksThreeTimes) {
    VstSample* zone = addZone(program, "Piano-Old.wav");
    sampler->setSampleName(zone, "Piano-Old");
    zone->setSelected(true);
    // Answers are used in the order they are queued: first the text to find, then its replacement.
    // The alert afterwards takes button 1 as the go-ahead.
    UCommonDialog::scriptAnswer(std::string("Old"));
    UCommonDialog::scriptAnswer(std::string("New"));
    UAlert::scriptAnswers({1});
    EXPECT_TRUE(programCommand(program, "Search and Replace"));
    // The path is compared as text, since the test writes no file under the new name. Path and
    // zone name are both expected to change.
    EXPECT_NE(std::string(zone->getSamplePath()->getPath()).find("Piano-New.wav"), std::string::npos);
    EXPECT_STREQ(zone->name, "Piano-New");
}

TEST_F(EditorZoneCommandsTest, KeySwitchesStopAfterKey127AndRefuseKeysOutside) {
    // This local array hides the fixture's counter of the same name inside the test body; addZone
    // still uses the counter.
    VstSample* zones[3];
    for (auto& zone : zones) {
        zone = addZone(program);
        zone->setSelected(true);
    }
    // The value 122 in the first slot marks a zone that was given a key switch. The old value must
    // differ from it, or the later checks for an unchanged zone would prove nothing.
    const uint8 untouched = zones[2]->triggerControllers[0];
    ASSERT_NE(untouched, 122);
    // With true each zone gets its own key, counting up from 126: the first gets 126, the second
    // 127, and the third would need 128, which is no key.
    editor->createKeySwitches(program, true, 126);
    EXPECT_EQ(triggerKey(zones[0]), 126);
    EXPECT_EQ(triggerKey(zones[1]), 127);
    EXPECT_EQ(zones[2]->triggerControllers[0], untouched) << "the third gets none";
    EXPECT_EQ(zones[0]->triggerControllers[0], 122);

    // The two values next to the valid range 0 to 127 are refused as a starting key.
    for (int32 key : {-1, 128}) {
        VstSample* zone = zones[2];
        editor->createKeySwitches(program, true, key);
        EXPECT_EQ(zone->triggerControllers[0], untouched) << key;
    }
    // Per folder: every zone of a folder shares its key.
    VstSamplerPatch* folder = program->addFolder();
    VstSample* f1 = addZone(folder);
    VstSample* f2 = addZone(folder);
    // With false the key is counted per folder, so both zones in this one get 60.
    editor->createKeySwitches(program, false, 60);
    EXPECT_EQ(triggerKey(f1), 60);
    EXPECT_EQ(triggerKey(f2), 60);
}

TEST_F(EditorZoneCommandsTest, TheProgramListsCommandsReachTheEditor) {
    KorvelListCommands commands(editor);
    VstSample* zone = addZone(program);
    // The command for samples further down names no zone and acts on the current one, so it has to
    // be set first.
    sampler->setCurrentSample(zone);
    UCommonDialog::scriptAnswer(std::string("Strings"));
    commands.performProgramCommand(program, "Program", "Rename");
    EXPECT_STREQ(program->getName(), "Strings");
    UCommonDialog::scriptAnswer(std::string("Cello"));
    commands.performCommand("Sample", "Rename");
    EXPECT_STREQ(zone->name, "Cello");
    // Headless pop-ups choose nothing; the context is cleared afterwards.
    commands.showProgramMenu(program);
    commands.showSampleMenu(zone);
    EXPECT_EQ(editor->getContextProgram(), nullptr);
    EXPECT_EQ(editor->getContextZone(), nullptr);
}

TEST_F(EditorZoneCommandsTest, ContextMenusOpenWhereTheMouseIs) {
    VstSample* zone = addZone(program);
    // Two different numbers are used, so swapped coordinates would be noticed.
    plat::setGlobalMouse(321, 234);
    plat::clearShownMenus();
    editor->showGlobalMenu();
    editor->showProgramMenu(program);
    editor->showZoneMenu(zone);
    editor->showWaveZoneMenu(zone);
    // One menu per call. The count is asserted first, because the loop below would pass without a
    // single check if nothing had been shown.
    ASSERT_EQ(plat::shownMenus().size(), 4u);
    for (const plat::ShownMenu& shown : plat::shownMenus()) {
        EXPECT_EQ(shown.x, 321);
        EXPECT_EQ(shown.y, 234);
    }
    // The faked mouse position is process-wide and would otherwise reach later tests.
    plat::resetInput();
}

// Works on the controller of the macro page, whose menu items and knobs are driven through their
// values just as a user would move them.
class MacroPageTest : public EditorZoneCommandsTest {
protected:
    // The page is looked up by name and cast without a check, so the controller registered as
    // "macro" must be of this class.
    VsMacroController* macro() { return static_cast<VsMacroController*>(editor->getController("macro")->getObject()); }
    bool checked(int32 position) {
        // The constants serve twice: as the value sent to the options and as the index of the item
        // in the menu, so their order must match the menu's.
        auto* item = static_cast<UMenuItem*>(macro()->getMenu()->getItems().at(position));
        return item->isChecked();
    }
};

TEST_F(MacroPageTest, QualityAndEditModeItemsSetTheEngineAndTheirMarks) {
    UValue* options = macro()->findValue(VsMacroController::kOptionsTag);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(checked(VsMacroController::kHighQuality));
    // Setting the value with a notification takes the path of a real menu choice: the engine's
    // factor changes to 0.5 and the mark moves along.
    options->setAndNotify(VsMacroController::kMidQuality);
    EXPECT_DOUBLE_EQ(sampler->getRenderRateFactor(), 0.5);
    EXPECT_TRUE(checked(VsMacroController::kMidQuality));
    EXPECT_FALSE(checked(VsMacroController::kHighQuality));
    // Here the engine is changed behind the page's back, so updateOptions has to find the mark
    // from the factor. In-between values count as well: 0.75 marks item 1 and 0.3 marks item 2.
    for (const auto& [quality, position] : {std::pair{0.75, 1}, {0.3, 2}, {1.0, 0}}) {
        sampler->setRenderRateFactor(quality);
        macro()->updateOptions();
        EXPECT_TRUE(checked(position)) << quality;
    }
    // Relative and absolute editing exclude each other, so choosing one must also take the mark
    // off the other.
    options->setAndNotify(VsMacroController::kEditRelative);
    EXPECT_TRUE(sampler->relativeEditEnabled);
    EXPECT_TRUE(checked(VsMacroController::kEditRelative));
    EXPECT_FALSE(checked(VsMacroController::kEditAbsolute));
    options->setAndNotify(VsMacroController::kEditAbsolute);
    EXPECT_FALSE(sampler->relativeEditEnabled);
}

TEST_F(MacroPageTest, EnvelopeKnobsWriteTheirZoneParameterWithoutRefreshingThemselves) {
    VstSample* zone = addZone(program);
    sampler->setCurrentSample(zone);
    zone->setSelected(true);
    FMessage changed("x");
    // The change message is delivered by hand, so the knobs have taken up the new zone before
    // their state is read.
    macro()->update(editor, VstSamplerEditor::kCurrentZoneChanged);
    UValue* sustain = macro()->findValue(7);
    ASSERT_NE(sustain, nullptr);
    EXPECT_TRUE(sustain->isEnabled());
    // Tag 7 belongs to parameter 239 of the zone. The comparison allows 0.01 for rounding on the
    // way there.
    sustain->setNormalizedNotify(0.5f, true);
    EXPECT_NEAR(zone->getParameter(239), 0.5f, 0.01f);
    EXPECT_EQ(VsMacroController::parameterOfTag(7), 239);

    // An echo while the page writes is ignored; later ones refresh.
    zone->setParameter(240, 0.9f);
    FMessage update("updateEnvelopes");
    // The parameter was set directly on the zone, so the knob learns of it through this message.
    // Tag 8 shows parameter 240, the one after that of tag 7.
    macro()->notify(&update);
    EXPECT_NEAR(macro()->findValue(8)->getNormalized(), 0.9f, 0.01f);

    // Without a current zone the knobs have nothing to write to, so the refresh turns them off.
    sampler->setCurrentSample(nullptr);
    macro()->refreshEnvelopes();
    EXPECT_FALSE(sustain->isEnabled()) << "no zone";
}

} // namespace
