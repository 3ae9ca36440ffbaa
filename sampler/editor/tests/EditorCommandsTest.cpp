// The editor's command catalogue and its dispatch from keys, the global page, and the global
// commands.

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatVst2.h"
#include "platform/PlatWindowBackend.h"
#include "sampler/editor/KorvelChildWindow.h"
#include "sampler/editor/VsGlobalEditorController.h"
#include "sampler/editor/tests/EditorTestSupport.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <cstring>
#include <set>

namespace {

// Adds key presses, held modifiers and short ways to the global page's values. The commands live
// in one global manager, so SetUp installs them again for each test.
class EditorCommandsTest : public KorvelEditorFixture {
protected:
    void SetUp() override {
        KorvelEditorFixture::SetUp();
        KorvelEditor::installKeyCommands();
    }
    // A key as the user presses it in the editor.
    bool key(uint8 virtualKey, uint8 modifiers = 0, char character = 0) {
        // The modifiers go to the controller as well as into the key code, so code that asks the
        // controller during the command sees the same keys held.
        if (UController* controller = UController::getController()) controller->setModifiers(modifiers);
        // UKeyCode takes the character first: key(0, 4, 'Z') becomes UKeyCode('Z', 0, 4), which is
        // Command+Z.
        const bool taken = GCommandManager::global().performKey(UKeyCode(character, virtualKey, modifiers));
        // The controller is looked up again, as the command may have changed which one is current.
        // Clearing the bits keeps them out of the next press.
        if (UController* controller = UController::getController()) controller->setModifiers(0);
        return taken;
    }
    VsGlobalEditorController* page() { return editor->getGlobalPage(); }
    // Row values are found by a base tag plus the row, counted from 0: kMidiChannel + 3 belongs to
    // part 3.
    UValue* value(int32 tag) { return page()->findValue(tag); }
    const VstSamplerVoices::PartSettings& part(int32 p) { return sampler->getVoices()->getPartSettings(p); }
    // The bits stay held until a call with 0. In these tests 1 is Shift, 2 is Option and 4 is
    // Command.
    void withModifiers(int32 bits) {
        if (UController* controller = UController::getController()) controller->setModifiers(bits);
    }
};

TEST_F(EditorCommandsTest, TheThreeTablesReplaceTheFrameworksCommands) {
    GCommandManager& manager = GCommandManager::global();
    // Planted after SetUp has installed the tables once, so its absence below shows that
    // installing clears the manager instead of adding to it.
    manager.createCommand("Framework", "Leftover", nullptr, "Leftover");
    KorvelEditor::installKeyCommands();
    EXPECT_EQ(manager.findCommand("Framework", "Leftover"), nullptr);
    const int32 expected[] = {68, 50, 34};
    std::set<std::string> names;
    for (int32 which = 0; which < 3; which++) {
        int32 count = 0;
        const GKeyCommandEntry* table = KorvelEditor::getCommandTable(which, count);
        EXPECT_EQ(count, expected[which]) << which;
        for (int32 i = 0; i < count; i++) {
            EXPECT_NE(manager.findCommand(table[i].category, table[i].name), nullptr) << table[i].name;
            names.insert(std::string(table[i].category) + "/" + table[i].name);
        }
    }
    // The set merges equal names: 152 rows with one repeat leave 151.
    EXPECT_EQ(names.size(), size_t(68 + 50 + 34 - 1)) << "only \"Delete\" is listed twice";
    CmArray keys;
    ASSERT_TRUE(manager.findKeyCommands("Edit", "Delete", keys));
    ASSERT_EQ(keys.getCount(), 2);
    // The keys come back in a fixed order, 22 before 1, and the check depends on it.
    EXPECT_TRUE(static_cast<GKeyCommand*>(keys.at(0))->getKey() == UKeyCode(0, 22, 0));
    EXPECT_TRUE(static_cast<GKeyCommand*>(keys.at(1))->getKey() == UKeyCode(0, 1, 0));
}

TEST_F(EditorCommandsTest, FunctionKeysSelectThePagesAndContextItemsShowTheirKeys) {
    for (int32 page = 0; page < 7; page++) {
        // Pages 0 to 6 lie on the virtual keys 45 to 51. Key 46, F7, gives page 1, the key zones,
        // and key 48, F9, gives page 3, the sound page.
        EXPECT_TRUE(key(uint8(45 + page))) << page;
        EXPECT_EQ(editor->getPage(), page);
    }
    editor->setPage(KorvelEditor::kGlobalPage);
    EXPECT_TRUE(key(48, 1)) << "Shift+F9: the envelope view of the sound page";
    EXPECT_EQ(editor->getPage(), KorvelEditor::kSoundPage);
    // Leaves the sound page first; otherwise the check after the next key would pass even if that
    // key did nothing.
    editor->setPage(KorvelEditor::kGlobalPage);
    EXPECT_TRUE(key(51, 1));
    EXPECT_EQ(editor->getPage(), KorvelEditor::kSoundPage);

    auto* menu = new UMenu;
    // A null title makes the item show the command's own name, while "Clear All..." below replaces
    // it.
    UMenuItem* undo = editor->addCommandItem(menu, "Edit", "Undo", nullptr, -1);
    UMenuItem* clear = editor->addCommandItem(menu, "Global", "Clear All", "Clear All...", -1);
    ASSERT_NE(undo, nullptr);
    UKeyCode shortcut;
    EXPECT_TRUE(undo->getShortcut(shortcut));
    EXPECT_TRUE(shortcut == UKeyCode('Z', 0, 4));
    EXPECT_STREQ(undo->getTitle(), "Undo");
    EXPECT_FALSE(clear->getShortcut(shortcut)) << "no key, no shortcut";
    EXPECT_TRUE(undo->canSelect()) << "the editor answers for the commands of its catalogue";
    EXPECT_EQ(clear->getTag(), -1);
    menu->release();

    // The quick controls go on to the general dispatch, which the key-zone page does not take.
    editor->setPage(KorvelEditor::kKeyZonesPage);
    EXPECT_FALSE(editor->performKeyCommand("Page", "QuickControls"));
}

TEST_F(EditorCommandsTest, UndoTakesBackTheLastProgramEditAndDeleteAsksUnlessTold) {
    VstSamplerPatch* program = sampler->getCurrentProgram();
    addZone(program);
    addZone(program);
    // The test clears the program directly and not through a command, so it has to store the undo
    // state itself, before the zones go.
    sampler->getClipboard()->storeUndo(program);
    program->clear(false);
    ASSERT_EQ(program->getZoneCount(), 0);
    EXPECT_TRUE(key(0, 4, 'Z'));
    EXPECT_EQ(sampler->getCurrentProgram()->getZoneCount(), 2) << "Command+Z undoes the edit";

    // Undo may have put another program in place, so the earlier pointer is not used again.
    program = sampler->getCurrentProgram();
    // Both keys run "Delete": a refusal keeps the zones, the confirmation deletes them.
    int32 asked = 0;
    // The first question is answered with the button tagged 2, which cancels, and later ones with
    // tag 1, which confirms. A failed ASSERT in here leaves only the handler, not the test.
    onModal([&](UWindow* window) {
        asked++;
        UControl* button = controlWithTag(window, asked == 1 ? 2 : 1);
        ASSERT_NE(button, nullptr);
        button->getValue()->setAndNotify(1);
    });
    program->selectAllZones();
    EXPECT_TRUE(key(22));
    EXPECT_EQ(program->getZoneCount(), 2) << "cancelled";
    // The zones are still selected after the refusal, so the second key has the same ones to
    // delete.
    EXPECT_TRUE(key(1));
    EXPECT_EQ(program->getZoneCount(), 0);
    EXPECT_EQ(asked, 2);
    addZone(program)->setSelected(true);
    setDefault("edit", "DontAskForDelete", 1);
    EXPECT_TRUE(key(22));
    EXPECT_EQ(program->getZoneCount(), 0);
    // The count still stands at 2, which shows that the zone went without a third question.
    EXPECT_EQ(asked, 2) << "not asked";
}

TEST_F(EditorCommandsTest, UpAndDownStepThePartOnTheGlobalPageAndTheZonesElsewhere) {
    editor->setPage(KorvelEditor::kGlobalPage);
    // Starts on the last of the sixteen parts, so one step down has to wrap to 0 and one step up
    // has to wrap back to 15.
    sampler->setCurrentPart(15);
    EXPECT_TRUE(key(14));
    EXPECT_EQ(sampler->getCurrentPart(), 0) << "Down after part 15";
    EXPECT_TRUE(key(12));
    EXPECT_EQ(sampler->getCurrentPart(), 15) << "Up before part 0";
    // The macro page steps the part as the global page does: from 15, where the last press left
    // it, to 0.
    editor->setPage(KorvelEditor::kMacroPage);
    EXPECT_TRUE(key(14));
    EXPECT_EQ(sampler->getCurrentPart(), 0);

    editor->setPage(KorvelEditor::kKeyZonesPage);
    VstSamplerPatch* program = sampler->getCurrentProgram();
    VstSample* first = addZone(program);
    VstSample* second = addZone(program);
    sampler->setCurrentSample(first);
    EXPECT_TRUE(key(14));
    EXPECT_EQ(sampler->getCurrentSample(), second);
    // Stepping moves the selection along with the current zone, so the zone left behind is no
    // longer selected.
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(key(14));
    EXPECT_EQ(sampler->getCurrentSample(), first) << "past the end wraps to the first";
    // Still 0 from the macro page: stepping through zones leaves the part alone.
    EXPECT_EQ(sampler->getCurrentPart(), 0);
}

TEST_F(EditorCommandsTest, ShiftArrowsMoveTheSelectedZonesOnTheKeyZonePage) {
    loadSkin();
    editor->setPage(KorvelEditor::kKeyZonesPage);
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    VstSamplerPatch* program = sampler->getCurrentProgram();
    VstSample* zone = addZone(program);
    // The order is key low, key high, velocity low, velocity high.
    VstZoneRanges ranges{40, 50, 10, 20};
    zone->setRanges(ranges);
    zone->setSelected(true);
    // With Shift, key 13 moves the zone one key up, from 40-50 to 41-51, and key 12 one velocity
    // up, from 10-20 to 11-21. Both ends move together, so the size of the zone stays the same.
    EXPECT_TRUE(key(13, 1));
    EXPECT_TRUE(key(12, 1));
    zone->getRanges(ranges);
    EXPECT_EQ(ranges.keyLow, 41);
    EXPECT_EQ(ranges.keyHigh, 51);
    EXPECT_EQ(ranges.velocityLow, 11);
    EXPECT_EQ(ranges.velocityHigh, 21);
    editor->setPage(KorvelEditor::kSoundPage);
    const int32 before = sampler->getCurrentPart();
    // The same command has another meaning off the key-zone page, and the part wraps from 15 to 0
    // here too.
    EXPECT_TRUE(key(14, 1)) << "Move Down elsewhere steps the part";
    EXPECT_EQ(sampler->getCurrentPart(), (before + 1) % 16);
}

// Counts its paints.
class PaintCounter : public UView {
public:
    explicit PaintCounter(const URect& frame) : UView(frame) {}
    // Counts the call first and then draws as usual, passing on the base class's result, so the
    // view behaves like a plain one.
    bool draw(const URect& area) override {
        ++paints;
        return UView::draw(area);
    }
    int paints = 0;
};

TEST_F(EditorCommandsTest, TheEditorsWindowOffersKeysToTheCommandsFirstAndPaintsNothingWhileBusy) {
    loadSkin();
    editor->setPage(KorvelEditor::kGlobalPage);
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    auto* window = dynamic_cast<KorvelChildWindow*>(editor->getWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(UDesktop::getDesktop()->getFrontDocumentWindow(), window) << "a document window of the editor";
    // The host's key reaches the window, whose key commands see it first: F7 shows the key zones.
    EXPECT_TRUE(editor->keyDown(UKeyCode(0, 46, 0)));
    EXPECT_EQ(editor->getPage(), KorvelEditor::kKeyZonesPage);
    EXPECT_TRUE(window->keyDown(UKeyCode(0, 45, 0)));
    EXPECT_EQ(editor->getPage(), KorvelEditor::kGlobalPage);

    auto* counter = new PaintCounter(URect(0, 0, 40, 40));
    window->addView(counter);
    // Drawing is allowed beforehand, so a count of 0 below can only come from the busy state.
    window->setDrawingSuspended(false);
    editor->setBusy(true);
    // Without an invalid area the update might have nothing to paint, and the zero would prove
    // nothing.
    window->invalidateAll();
    window->update(true);
    EXPECT_EQ(counter->paints, 0) << "busy: nothing painted";
    EXPECT_TRUE(window->isDrawingSuspended());
    // Ending the busy state also lifts the suspension it caused; the test does not call
    // setDrawingSuspended again.
    editor->setBusy(false);
    window->invalidateAll();
    window->update(true);
    // How often the view paints is left open; it only has to paint at all.
    EXPECT_GT(counter->paints, 0);
    EXPECT_FALSE(window->isDrawingSuspended());
}

// --- the global page

class GlobalPageTest : public EditorCommandsTest {};

TEST_F(GlobalPageTest, SixteenRowsOfNamedProgramsMatchTheirGolden) {
    const char* const names[] = {"Grand Piano", "Strings", "Brass", "Choir", "Pad",   "Bass", "Drums", "Organ",
                                 "Flute",       "Guitar",  "Harp",  "Vibes", "Synth", "Lead", "Bells", "Voices"};
    for (int32 p = 0; p < 16; p++)
        sampler->getProgram(p)->setName(names[p]);
    // Puts the mark of the selected part on the third row, away from the default, so the image
    // shows it.
    sampler->setCurrentPart(2);
    loadSkin();
    editor->setPage(KorvelEditor::kGlobalPage);
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UWindow* window = editor->getWindow();
    auto* native = static_cast<plat::WindowRef>(window->getNativeWindow());
    // The order matters: drawing is allowed, the whole window is marked invalid, and both updates
    // run before the pixels are read.
    window->setDrawingSuspended(false);
    window->invalidateAll();
    plat::updateWindows();
    window->update(true);
    std::vector<uint8> bytes;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(native), bytes, width, height);
    // The last argument is the length of a row in bytes: four for each pixel, with no padding.
    EXPECT_TRUE(golden::matchesGolden("korvel-editor-global", bytes.data(), width, height, width * 4));
}

TEST_F(GlobalPageTest, RowTemplatesAskForTheirRowsValues) {
    auto* third = static_cast<UStringValue*>(value(VsGlobalEditorController::kPatchName + 2));
    sampler->getProgram(2)->setName("Three");
    // The row is refreshed by hand because the name was set on the program, not through the page.
    page()->refreshRow(2);
    EXPECT_STREQ(third->getText().str(), "Three");
    EXPECT_EQ(page()->getValue("PatchName%d"), nullptr) << "outside a row the name is taken as it is";
    // The "editor:" prefix leads to the editor's own values. The pointers are compared, so it has
    // to be the same object and not an equal one.
    EXPECT_EQ(page()->getValue("editor:progName"), editor->getEditorValues().getValue("progName"));
    EXPECT_EQ(page()->getValue("clearAll"), value(VsGlobalEditorController::kClearAll));
}

TEST_F(GlobalPageTest, EachEditReachesTheVoicerOrThePlugIn) {
    using G = VsGlobalEditorController;
    // The stored channel is one less than the value: 5 is kept as 4.
    value(G::kMidiChannel + 3)->setAndNotify(5);
    EXPECT_EQ(part(3).midiChannel, 4);
    value(G::kChannelTranspose + 3)->setAndNotify(-12);
    EXPECT_EQ(part(3).transpose, -12);
    // The high end goes to 70 first, so a low end of 90 would cross it. It is held at 70, and the
    // value shows the corrected number too, not the 90 that was entered.
    value(G::kChannelHiRange + 3)->setAndNotify(70);
    value(G::kChannelLoRange + 3)->setAndNotify(90);
    EXPECT_EQ(part(3).keyLow, 70) << "the low end is pulled back to the high end";
    EXPECT_EQ(part(3).keyHigh, 70);
    EXPECT_EQ(value(G::kChannelLoRange + 3)->getValue(), 70);
    // The volume is converted on the way, 0.25 being stored as 0.5, whereas the pan below arrives
    // unchanged as 0.75.
    value(G::kChannelVolume + 3)->setNormalizedNotify(0.25f, true);
    EXPECT_FLOAT_EQ(float(sampler->partVolume[3]), 0.5f);
    value(G::kChannelPan + 3)->setNormalizedNotify(0.75f, true);
    EXPECT_FLOAT_EQ(float(sampler->partPan[3]), 0.75f);
    value(G::kVeloCurve + 3)->setAndNotify(2);
    EXPECT_EQ(part(3).velocityCurve, 2);
    value(G::kPatchMenu + 3)->setAndNotify(100);
    EXPECT_EQ(sampler->partProgram[3], 100);

    // Velocity windows: the range values show numbers and edit the velocity window.
    value(G::kRangeMode)->setAndNotify(1);
    FTypes::String text;
    value(G::kChannelHiRange + 3)->toString(text);
    EXPECT_STREQ(text.str(), "127");
    value(G::kChannelHiRange + 3)->setAndNotify(100);
    EXPECT_EQ(part(3).velocityHigh, 100);
    EXPECT_EQ(part(3).keyHigh, 70);
    value(G::kRangeMode)->setAndNotify(0);
    value(G::kChannelHiRange + 3)->toString(text);
    EXPECT_STRNE(text.str(), "70") << "note names again";
    // Command-click opens every shown window and keeps the mode.
    withModifiers(4);
    // The click asks for mode 1, but with Command held the mode goes back to 0 and the key
    // windows, which were the ones shown, open to 0-127.
    value(G::kRangeMode)->setAndNotify(1);
    withModifiers(0);
    EXPECT_EQ(value(G::kRangeMode)->getValue(), 0);
    EXPECT_EQ(part(3).keyLow, 0);
    EXPECT_EQ(part(3).keyHigh, 127);
}

TEST_F(GlobalPageTest, TheProgramMenuNumbersTheSlotsAndEmptySlotsAreQuestionMarks) {
    sampler->getProgram(99)->setName("Choir");
    // Renaming a program does not rebuild the menu, so it is refreshed before the titles are read.
    page()->refreshProgramMenu();
    UMenu* menu = page()->getProgramMenu();
    ASSERT_EQ(menu->getItems().getCount(), 128);
    // Numbers start at 1 and have at least two digits: index 0 shows "01." and index 99 shows
    // "100.".
    EXPECT_STREQ(static_cast<UMenuItem*>(menu->getItems().at(0))->getTitle(), "01. Program 1");
    EXPECT_STREQ(static_cast<UMenuItem*>(menu->getItems().at(99))->getTitle(), "100. Choir");
}

TEST_F(GlobalPageTest, SoloFollowsOptionAndCommandAndResetsNeedCommand) {
    using G = VsGlobalEditorController;
    VstSamplerVoices* voices = sampler->getVoices();
    // Without a modifier solos add up: the second part joins the first.
    value(G::kPatchSolo + 1)->setAndNotify(1);
    value(G::kPatchSolo + 2)->setAndNotify(1);
    EXPECT_TRUE(voices->isChannelSolo(1));
    EXPECT_TRUE(voices->isChannelSolo(2));
    withModifiers(2);
    value(G::kPatchSolo + 5)->setAndNotify(1);
    EXPECT_TRUE(voices->isChannelSolo(5));
    EXPECT_FALSE(voices->isChannelSolo(1)) << "Option solos exclusively";
    // Command: the part un-soloed and every other part that was not soloed soloed.
    withModifiers(4);
    // Part 5 is the one soloed part at this point. Switching it off with Command turns the solo
    // round: 5 goes off and the other fifteen go on.
    value(G::kPatchSolo + 5)->setAndNotify(0);
    for (int32 p = 0; p < 16; p++)
        EXPECT_EQ(voices->isChannelSolo(p), p != 5) << p;
    withModifiers(0);

    // Moved away from the centre first, so that both the ignored click and the real reset can be
    // seen.
    value(G::kChannelPan + 7)->setNormalizedNotify(0.1f, true);
    value(G::kResetPan)->setAndNotify(1);
    EXPECT_FLOAT_EQ(float(sampler->partPan[7]), 0.1f) << "a plain click does nothing";
    withModifiers(4);
    value(G::kResetPan)->setAndNotify(1);
    withModifiers(0);
    for (int32 p = 0; p < 16; p++)
        EXPECT_FLOAT_EQ(float(sampler->partPan[p]), 0.5f) << p;
}

TEST_F(GlobalPageTest, ClickingTheSelectedPartKeepsItAndOtherRowsSelectTheirPart) {
    using G = VsGlobalEditorController;
    sampler->setCurrentPart(4);
    // A click on the lit button would switch it off. The page sets it back to 1, so one row stays
    // lit.
    value(G::kPatchSelect + 4)->setAndNotify(0);
    EXPECT_EQ(sampler->getCurrentPart(), 4);
    EXPECT_EQ(value(G::kPatchSelect + 4)->getValue(), 1);
    value(G::kPatchSelect + 9)->setAndNotify(1);
    EXPECT_EQ(sampler->getCurrentPart(), 9);
    EXPECT_EQ(value(G::kPatchSelect + 4)->getValue(), 0);
}

// --- global commands

TEST_F(EditorCommandsTest, ClearAllAsksAndEndsWithPartZeroCurrent) {
    // Any part but 0 will do, so that a cancelled and a completed command end differently.
    sampler->setCurrentPart(5);
    press(2);
    // The result is true even when the user cancels: it says the editor took the command, not that
    // it cleared anything.
    EXPECT_TRUE(editor->performKeyCommand("Global", "Clear All"));
    EXPECT_EQ(sampler->getCurrentPart(), 5) << "cancelled";
    press(1);
    EXPECT_TRUE(editor->performKeyCommand("Global", "Clear All"));
    EXPECT_EQ(sampler->getCurrentPart(), 0);
    EXPECT_TRUE(editor->performKeyCommand("Global", "Set Data Folder"));
    EXPECT_FALSE(editor->performKeyCommand("Global", "No Such Command"));
}

TEST_F(EditorCommandsTest, TheVersionTextAndTheOutOfMemoryWarningOncePerProcess) {
    std::string version;
    editor->getVersionText(version);
    EXPECT_EQ(version, "3.3.2.459 - Built on Jul 16 2007");

    // The warning is remembered for the whole process, so an earlier test could have used it up.
    // The memory flag is cleared as well, so that the first call has nothing to report.
    KorvelEditor::resetOutOfRamWarning();
    AFileStreamer::clearOutOfMemory();
    EXPECT_FALSE(editor->warnOutOfRam());
    AFileStreamer::noteOutOfMemory();
    EXPECT_TRUE(editor->warnOutOfRam());
    // Memory is still marked as exhausted here; the call is false because the warning has been
    // given.
    EXPECT_FALSE(editor->warnOutOfRam()) << "once";
    AFileStreamer::clearOutOfMemory();
    ASSERT_FALSE(messages().empty());
    // A search that may start no later than position 0 is a test for the beginning of the text.
    EXPECT_EQ(messages().back().rfind("Out of Ram Memory", 0), 0u);
}

TEST_F(EditorCommandsTest, OutputConfigurationsAreRefusedTakenOrStored) {
    EXPECT_FALSE(editor->applyOutputConfiguration(0, 0, 0));
    EXPECT_EQ(messages().back(), "You need to have minimum 1 output!");
    // Remembers how many messages there were, so that a new one for the configuration already in
    // use would be noticed.
    const size_t shown = messages().size();
    EXPECT_TRUE(editor->applyOutputConfiguration(sampler->getOutputCount(1), sampler->getOutputCount(2),
                                                 sampler->getOutputCount(6)));
    EXPECT_EQ(messages().size(), shown) << "the configuration in use needs no question";
    // A different configuration brings up a question, and the answer has to be scripted before the
    // call.
    press(1);
    EXPECT_TRUE(editor->applyOutputConfiguration(4, 2, 0));
    EXPECT_EQ(defaultInt("configuration", "OutputsUserChange", 0), 1);
}

} // namespace

namespace {

TEST_F(EditorCommandsTest, RamSaveUnloadsTheSamplesNoVoicePlayed) {
    AEffect* effect = plugin->getAeffect();
    // The block size is given while the plug-in is still switched off, and matches the 256 frames
    // processed below.
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    sampler->getSamplesPool()->setSettlePause(0);
    VstSamplerPatch* program = sampler->getProgram(sampler->partProgram[0]);
    VstSample* played = addZone(program);
    VstSample* idle = addZone(program);
    // The ranges meet without overlapping, so note 40 starts a voice on the first zone and not on
    // the second.
    played->setRanges(VstZoneRanges{0, 63, 0, 127});
    idle->setRanges(VstZoneRanges{64, 127, 0, 127});
    sampler->patchChanged(program, true);
    // Switched on before the note, since the played marks decide what is unloaded when it is
    // switched off.
    editor->setRamSave(true);
    std::vector<std::vector<float>> outputs(size_t(effect->numOutputs), std::vector<float>(256, 0.0f));
    // Points into the vectors above, which must not be resized while the plug-in writes through
    // these pointers.
    std::vector<float*> pointers;
    for (auto& channel : outputs)
        pointers.push_back(channel.data());
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    // A note-on on the first MIDI channel, for key 40 with velocity 100.
    event.midiData[0] = char(0x90);
    event.midiData[1] = 40;
    event.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    // Sent ahead of the audio calls, so the note sounds in the blocks that follow: four of 256
    // frames, 1024 in all.
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
    for (int32 block = 0; block < 4; block++)
        effect->processReplacing(effect, nullptr, pointers.data(), 256);
    EXPECT_TRUE(played->wasPlayed());
    EXPECT_FALSE(idle->wasPlayed());
    // Switching RAMSave off asks whether to unload. This answer declines, so the idle zone keeps
    // its stream.
    press(2);
    editor->setRamSave(false);
    EXPECT_TRUE(idle->getStream() != nullptr) << "declined";
    press(1);
    // Asked again without switching RAMSave on in between, so declining leaves the choice open and
    // the played marks in place.
    editor->setRamSave(false);
    EXPECT_TRUE(played->getStream() != nullptr);
    EXPECT_FALSE(idle->getStream() != nullptr) << "applied";
    EXPECT_TRUE(idle->isPurged()) << "released by RAMSave";
    EXPECT_FALSE(played->isPurged());
    // Switches the plug-in off again before the fixture takes it down, to match the call at the
    // start.
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
}

} // namespace
