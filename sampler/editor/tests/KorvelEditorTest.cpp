// The player with its editor as the entry points create it: the editor's window and pages, its
// conditions, its messages, and what it does to the engine and the user's files.

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/tests/PendingUpdate.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatOpen.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatVst2.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/KorvelChildWindow.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/KorvelPlayerEditor.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UKnob.h"
#include "platform/tests/ScopedEnvironment.h"
#include "platform/PlatMenus.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/editor/VstSamplerParameter.h"
#include "sampler/plugin/VstSamplerClipboard.h"
#include "sampler/editor/views/CTrackBall.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The host: answers the version, a product string and vendor version the test chooses, and
// keeps the texts handed to its edit-file request.
struct EditHost {
    // The host callback is a plain function without a context argument, so its answers and its
    // records live in static members. They outlast a test, which is why EditorFixture::SetUp
    // empties them before the next one starts.
    static inline std::string product;
    static inline VstIntPtr vendorVersion = 0;
    static inline std::vector<std::string> editedTexts;
    static inline int displayUpdates = 0;
    // Gestures and automation: 'b' begin, 'a' automate, 'e' end, with the index.
    static inline std::vector<std::pair<char, int>> gestures;

    // Answers the opcodes the tests depend on and returns 0 for the rest, which in VST 2 tells the
    // plug-in that the host does not support the request. The sample position, value and option
    // arguments are not recorded.
    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float) {
        switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetProductString:
            // An empty product makes the host anonymous: it returns 0 and leaves the plug-in's
            // buffer untouched. The last row of TheWindowStyleFollowsTheHost relies on this.
            if (product.empty() || !ptr) return 0;
            std::strcpy(static_cast<char*>(ptr), product.c_str());
            return 1;
        case audioMasterGetVendorVersion:
            return vendorVersion;
        case audioMasterBeginEdit:
            // Begin, automate and end go into one list, so a test can check their order as well as
            // their number: one wheel step on parameter 128 has to leave exactly b, a, e, each
            // with 128.
            gestures.emplace_back('b', index);
            return 1;
        case audioMasterEndEdit:
            gestures.emplace_back('e', index);
            return 1;
        case audioMasterAutomate:
            gestures.emplace_back('a', index);
            return 1;
        case audioMasterUpdateDisplay:
            displayUpdates++;
            return 1;
        case audioMasterEditFile:
            // The text is copied here, so a test can read it after the plug-in's call has returned
            // and its buffer may be gone. A null pointer adds no entry but is still answered with
            // 1.
            if (ptr) editedTexts.emplace_back(static_cast<const char*>(ptr));
            return 1;
        default:
            return 0;
        }
    }
};

// Records the change codes the editor's object part announces.
class ChangeLog : public CmObject {
public:
    // Keeps the codes in the order of arrival and ignores the sender, so one log should be
    // attached to one object at a time. A log is usually a local of its test and has to be removed
    // from the object before it goes out of scope.
    void update(CmObject*, int32 message) override { codes.push_back(message); }
    std::vector<int32> codes;
};

// Gives each test its own folder, settings and host. SetUp does not create the plug-in: a test
// calls start() itself, after it has chosen the host's answers or written the files that the
// plug-in should find when it starts.
class EditorFixture : public TempFolder {
protected:
    // TempFolder::SetUp comes first because the paths below are built from its root. The variables
    // have to be set before start(), as the plug-in and its editor look up their folders through
    // them.
    void SetUp() override {
        TempFolder::SetUp();
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
        // The settings and key commands an earlier application of the process saved are not read.
        folder("Preferences");
        // Kept in an optional so that TearDown decides when the override ends: after the plug-in
        // and the module are gone, and before the temporary folder is taken down.
        preferences.emplace(plat::kPreferencesFolderVariable, at("Preferences").c_str());
        // Open before the first application reads it, as in a fresh process: an earlier one closed it.
        if (FDefaultPool* pool = FDefaultPool::getGlobal(); pool && pool->isClosed()) pool->load();
        // The default host is anonymous with vendor version 0. A test that needs another one sets
        // it after this point and before start().
        EditHost::product.clear();
        EditHost::vendorVersion = 0;
        EditHost::editedTexts.clear();
        EditHost::displayUpdates = 0;
        EditHost::gestures.clear();
        // Queued answers and recorded alerts belong to the process, not to the fixture. One left
        // by an earlier test would answer the wrong question here or turn up in a list that a test
        // compares as a whole.
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        UAlert::clearShownMessages();
    }
    // Takes things down in the reverse order of their use: the plug-in while its folders and the
    // module still exist, then the module, then the preferences override, and the temporary folder
    // last.
    void TearDown() override {
        // This destroys the editor too, so the editor pointer must not be used from here on. A
        // derived fixture that wants to close the editor has to do it before it calls this
        // TearDown.
        plugin.reset();
        plat::clearAlertAnswers();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        // The module is shut down only if it is up, since a test may end without having brought it
        // up.
        if (PluginModule::initialised) shutDownModule();
        preferences.reset();
        TempFolder::TearDown();
    }
    // Creates the plug-in as a host does: constructor with the callback, sample rate, then open.
    // The editor is fetched afterwards from the plug-in, which made it. Calling it again after
    // plugin.reset() gives a fresh instance, as the test of the window style does for each of its
    // rows.
    void start() {
        plugin = std::make_unique<VstSamplerEdit>(EditHost::callback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        ASSERT_NE(editor, nullptr);
        // The editor's own pages, not the player's one.
        if (auto* player = dynamic_cast<KorvelPlayerEditor*>(editor)) player->setPlayerPageOnly(false);
    }
    // Puts a zone with a loaded sample into a program or into one of its folders and returns it.
    // The program holds the zone afterwards, so the caller does not release it.
    VstSample* addZone(VstSamplerPatch* program) {
        // The counter gives each call its own file, zone0.wav, zone1.wav and so on, so two zones
        // of one test do not share a sample file.
        const std::string file = at("zone" + std::to_string(zones++) + ".wav");
        writeWav(file, 64, 44100.0, 441.0);
        VstSample* zone = plugin->getSamplesPool()->createSample(program);
        // The position is taken before the zone is added: in a program with two zones it becomes
        // 2, the place after the last one. Read after addZone, the count would already include the
        // new zone.
        zone->position = program->getZoneCount();
        program->addZone(zone);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        return zone;
    }
    // Queues the answer for an alert that has yet to come, so it has to be called before the code
    // that asks. Several answers are used up in the order in which they were pressed.
    static void press(int32 button) { plat::pushAlertAnswer({plat::AlertAnswer::kButton, button}); }

    std::unique_ptr<VstSamplerEdit> plugin;
    // Borrowed from the plug-in, which destroys it. It is valid between start() and the next
    // plugin.reset().
    KorvelEditor* editor = nullptr;
    int zones = 0;
    std::optional<ScopedEnvironment> preferences;
};

TEST_F(EditorFixture, ThePlugInCarriesItsEditorFromConstructionToDestruction) {
    start();
    // The count is read after start() and compared with itself minus one, so editors that other
    // code may keep alive do not disturb the check.
    const int32 editors = UPluginEditor::getLiveCount();
    // The editor is reached through several base classes, which may lie at different addresses
    // within the object. The casts turn the pointer into the base that each getter returns before
    // the two are compared.
    EXPECT_EQ(plugin->getSamplerEditor(), static_cast<IVsEditor*>(editor));
    EXPECT_EQ(plugin->getEditor(), static_cast<AEffEditor*>(editor));
    EXPECT_NE(plugin->getAeffect()->flags & effFlagsHasEditor, 0);
    // The host asks the size through the editor: the macro page is the start page.
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
    // The dispatcher fills in a pointer to a rectangle that the plug-in side keeps, so it is read
    // here, before plugin.reset() destroys its owner.
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 400);
    plugin.reset();
    EXPECT_EQ(UPluginEditor::getLiveCount(), editors - 1);
}

// The pages and values are made when something needs them, never for a closed editor's
// notifications, and then show what happened while there were none.
TEST_F(EditorFixture, AClosedEditorMakesItsPagesOnlyWhenTheyAreNeeded) {
    start();
    EXPECT_FALSE(editor->hasPages()) << "the instance and its default bank need no pages";
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    // The name, the zone and the page are all changed while no value exists that could be told
    // about it. Further down the values have to show these states nevertheless, so they must read
    // the engine when they are made.
    plugin->setPatchName(program, "Named While Closed");
    plugin->setCurrentSample(addZone(program));
    plugin->getSamplerEditor()->samplerChanged(IVsEditor::kCurrentProgramChanged);
    plugin->getSamplerEditor()->samplerChanged(IVsEditor::kCurrentZoneChanged);
    editor->setEditorPage(KorvelEditor::kSoundPage);
    FMessage idle("Idle");
    editor->notify(&idle);
    EXPECT_FALSE(editor->hasPages());
    EXPECT_EQ(editor->getEditorPage(), KorvelEditor::kSoundPage);

    // Asking for a value by name is the first thing here that needs the pages, so this call
    // creates them. The checks before it prove that notifications, a page choice and an idle step
    // did not.
    auto* name = dynamic_cast<UValue*>(editor->getValue("currentProgramName"));
    EXPECT_TRUE(editor->hasPages());
    ASSERT_NE(name, nullptr);
    FTypes::String text;
    name->toString(text);
    EXPECT_STREQ(text.str(), "Named While Closed");
    auto* zoneName = dynamic_cast<UValue*>(editor->getValue("currentSampleName"));
    ASSERT_NE(zoneName, nullptr);
    zoneName->toString(text);
    // The test gives the zone no name of its own, so it only rules out the text shown when there
    // is no current zone.
    EXPECT_STRNE(text.str(), "No Sample");
    // The page chosen while closed has to be the one button that is on, and the other pages'
    // buttons have to be off.
    for (int32 page = 0; page < KorvelEditor::kPageCount; ++page) {
        auto* button = dynamic_cast<UValue*>(editor->getValue(KorvelEditor::getPageName(page)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getValue(), page == KorvelEditor::kSoundPage ? 1 : 0) << page;
    }
}

TEST_F(EditorFixture, TheOptionsAndOutputsButtonsRunTheirSkinDialogs) {
    start();
    UIWizard* wizard = UIWizard::getInstance();
    // The dialogs are made from the skin, so two minimal templates are enough. A dialog window
    // carries the name of its template, and the hook below identifies it by that.
    ASSERT_TRUE(
        wizard->addDescriptionText("<skin><template name=\"PlayerOptionsDialog\" size=\"0,0,200,80\" buttons=\"ok\"/>"
                                   "<template name=\"PlayerOutputsDialog\" size=\"0,0,200,80\" buttons=\"ok cancel\"/>"
                                   "</skin>"));
    std::vector<std::string> shown;
    // The hook takes the place of the modal loop, which would otherwise wait for a user. It notes
    // which dialog is in front and ends the loop at once, so update() returns to the test.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (UDesktop* desktop = UDesktop::getDesktop())
            if (UWindow* dialog = desktop->getFrontModalWindow()) shown.push_back(dialog->getName().str());
        plat::quitAppModalLoop(window);
    });
    // Tags 500 and 502 with value 1 open their dialog. Value 0 on tag 500 and the tag 503 show
    // that both the value and the tag decide.
    const struct {
        int32 tag, value;
        std::vector<std::string> expected;
    } rows[] = {
        {500, 1, {"PlayerOptionsDialog"}},
        {502, 1, {"PlayerOutputsDialog"}},
        {500, 0, {}},
        {503, 1, {}},
    };
    for (const auto& row : rows) {
        shown.clear();
        // A value made by the test plays the button: it gets the tag and the value, and update()
        // is called directly as a dependency would call it. It starts with one reference, which
        // release() gives back.
        auto* value = new UValue;
        value->setController(editor, row.tag, false);
        value->setValue(row.value);
        editor->update(value, 0);
        EXPECT_EQ(shown, row.expected) << row.tag;
        EXPECT_EQ(value->getValue(), row.value) << "not reset";
        value->release();
    }
    // The outputs dialog's own OK applies the counts it shows; its Cancel shows the current ones.
    IController* options = editor->getController("options");
    ASSERT_NE(options, nullptr);
    auto* mono = dynamic_cast<UValue*>(options->getValue("outputsMono"));
    ASSERT_NE(mono, nullptr);
    const int32 current = mono->getValue();
    // The cancelled pass runs first and the accepted one second. Both have to end with the
    // engine's count in the value, so the second pass starts from the same state.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        plat::setModalLoopHook([&](plat::WindowRef window) {
            if (UDesktop* desktop = UDesktop::getDesktop())
                if (UWindow* dialog = desktop->getFrontModalWindow(); dialog && accept) {
                    // Sends the dialog the message that stands for its OK button. Without it,
                    // ending the loop counts as Cancel.
                    FMessage ok("modal ok");
                    dialog->notify(&ok);
                }
            plat::quitAppModalLoop(window);
        });
        // The shown count is moved away from the engine's, for instance from 4 to 6, so the dialog
        // has something to apply. If the two were equal, the last check of the loop would hold
        // without the editor doing anything.
        mono->setValue(current + 2);
        UAlert::clearShownMessages();
        // Answer 2 refuses the question about the outputs, so even the accepted dialog leaves the
        // engine as it was. The cancelled dialog asks nothing and leaves the answer unused, which
        // is why the scripted answers are cleared after the loop.
        UAlert::scriptAnswers({2});
        auto* button = new UValue;
        button->setController(editor, 502, false);
        button->setValue(1);
        editor->update(button, 0);
        button->release();
        const std::vector<std::string> asked = UAlert::getShownMessages();
        if (accept) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], "Are you sure you want to change the number of Outputs?");
        } else {
            EXPECT_TRUE(asked.empty());
        }
        // Refused or cancelled, the dialog's values are the engine's again.
        EXPECT_EQ(mono->getValue(), current);
    }
    UAlert::clearScriptedAnswers();
    // The hook refers to locals of this test, so it has to be removed before they go out of scope.
    plat::setModalLoopHook(nullptr);
}

TEST_F(EditorFixture, EachPageHasItsSizeAndConditions) {
    start();
    struct Row {
        int32 page;
        int32 height;
        bool global, sound, macro;
    };
    // Pages 0, 3 and 6 each have one condition of their own, and the other four pages meet none of
    // the three. All pages are 580 high except the macro page with 400.
    const Row rows[] = {
        {0, 580, true, false, false}, {1, 580, false, false, false}, {2, 580, false, false, false},
        {3, 580, false, true, false}, {4, 580, false, false, false}, {5, 580, false, false, false},
        {6, 400, false, false, true},
    };
    for (const Row& row : rows) {
        editor->setEditorPage(row.page);
        EXPECT_EQ(editor->getEditorPage(), row.page);
        // No window is open here: the size comes from the chosen page alone, which lets a host ask
        // for it before it opens the editor.
        URect rect;
        editor->getRect(rect);
        EXPECT_TRUE(rect == URect(0, 0, 800, row.height)) << row.page << ": " << rect.getHeight();
        EXPECT_EQ(editor->checkCondition("isGlobalEditor"), row.global) << row.page;
        EXPECT_EQ(editor->checkCondition("isSoundEditor"), row.sound) << row.page;
        EXPECT_EQ(editor->checkCondition("isMacroEditor"), row.macro) << row.page;
        // A VST host always lets the editor resize.
        EXPECT_FALSE(editor->checkCondition("isNoResize"));
        EXPECT_TRUE(editor->checkCondition("RAMSaveOption"));
        EXPECT_FALSE(editor->checkCondition("isOptionsEditor"));
        EXPECT_FALSE(editor->checkCondition(nullptr));
        // The page's value is the one on.
        for (int32 p = 0; p < KorvelEditor::kPageCount; p++)
            EXPECT_EQ(static_cast<UValue*>(editor->getValue(KorvelEditor::getPageName(p)))->getValue(), p == row.page);
    }
    // Valid pages run from 0 to 6. Numbers just outside that range are ignored and leave the page
    // of the last row, 6, in place.
    editor->setEditorPage(7);
    editor->setEditorPage(-1);
    EXPECT_EQ(editor->getEditorPage(), 6);
}

TEST_F(EditorFixture, TheWindowOpensOnceInTheHostsWindowAndFollowsThePage) {
    // The product and version are chosen before start() so that the editor sees this host from the
    // beginning. Version 6000 lies below the limit of 7000, and the longer product name gets the
    // same style as plain "Trelix" in the next test.
    EditHost::product = "Trelix Studio";
    EditHost::vendorVersion = 6000;
    start();
    // The address of a local variable serves as the host's window handle. The checks compare it as
    // a pointer and do not look at the number it points to.
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    auto* window = dynamic_cast<KorvelChildWindow*>(editor->getWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getEditor(), editor);
    EXPECT_EQ(window->getHostWindow(), &hostWindow);
    // The host asks for the overlay form: the window system is told to keep the editor's window
    // over the host's.
    ASSERT_NE(window->getNativeWindow(), nullptr);
    EXPECT_EQ(plat::windowHints(static_cast<plat::WindowRef>(window->getNativeWindow())).overHostWindow,
              uint64(reinterpret_cast<std::uintptr_t>(&hostWindow)));
    EXPECT_STREQ(window->getClassName(), "UChildWindow");
    EXPECT_EQ(window->getStyle(), 0x1000300);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 400);
    EXPECT_STREQ(editor->getWindowTemplate(), "macroEditor");
    // A second open while the window exists is refused and keeps the first window, so a host that
    // asks twice does not get two.
    EXPECT_FALSE(editor->open(static_cast<void*>(&hostWindow)));
    EXPECT_EQ(editor->getWindow(), window);

    // The page switch rebuilds the page and takes its size; the page already shown is not rebuilt.
    const int32 builds = editor->getWindowBuilds();
    editor->setEditorPage(1);
    EXPECT_EQ(editor->getWindowBuilds(), builds + 1);
    EXPECT_EQ(window->getHeight(), 580);
    EXPECT_STREQ(editor->getWindowTemplate(), "editor");
    editor->setEditorPage(1);
    EXPECT_EQ(editor->getWindowBuilds(), builds + 1);

    // A page button posts the switch, which the next dispatch carries out.
    ASSERT_NE(FMessenger::instance, nullptr);
    // Setting the button does not switch the page inside the notification. It posts a message, and
    // without the dispatch below the page would still be 1.
    static_cast<UValue*>(editor->getValue("soundEditor"))->setAndNotify(1);
    FMessenger::instance->dispatch();
    EXPECT_EQ(editor->getEditorPage(), 3);
    // The same switch sent to the editor directly, without the messenger: the message carries the
    // page number under "select", and the result 1 says that it was handled.
    FMessage select("setEditor");
    select.setInt("select", 6);
    EXPECT_EQ(editor->notify(&select), 1);
    EXPECT_EQ(window->getHeight(), 400);

    // A VST host paints the window itself: the forced redraw is an Audio Unit's.
    clearPendingUpdate(window);
    FMessage force("ForceUpdate");
    EXPECT_EQ(editor->notify(&force), 0);
    EXPECT_FALSE(hasPendingUpdate(window));
    FMessage menu("MenuSelect");
    // The results differ by message: 1 for one that was handled, 0 for the redraw that does not
    // apply to a VST host, and -1 for the menu message.
    EXPECT_EQ(editor->notify(&menu), -1);

    // Idle steps count only while the window is open.
    FMessage idle("Idle");
    EXPECT_EQ(editor->notify(&idle), 1);
    EXPECT_EQ(editor->getIdleCounter(), 1);
    editor->close();
    EXPECT_EQ(editor->getWindow(), nullptr);
    // A closed editor still accepts "Idle" with 1, but the counter stays at the 1 it reached while
    // the window was open.
    EXPECT_EQ(editor->notify(&idle), 1);
    EXPECT_EQ(editor->getIdleCounter(), 1);
    // Closed, a page switch only records the page.
    editor->setEditorPage(2);
    EXPECT_EQ(editor->getEditorPage(), 2);
}

TEST_F(EditorFixture, TheWindowStyleFollowsTheHost) {
    struct Row {
        const char* product;
        VstIntPtr version;
        int32 style;
    };
    // The rows sit on both sides of the limit: 6999 gets the extra bit 0x1000000 and 7000 does
    // not. The third row has a version below 7000 too and stays at 0x300, so the product has to
    // match as well.
    const Row rows[] = {{"Trelix", 6999, 0x1000300}, {"Trelix", 7000, 0x300}, {"Other", 1000, 0x300}, {"", 0, 0x300}};
    for (const Row& row : rows) {
        EditHost::product = row.product;
        EditHost::vendorVersion = row.version;
        // Each row needs a new plug-in, because the host's answers have to be in place before it
        // is created. The reset at the end of the loop removes it before the next row changes
        // them.
        start();
        EXPECT_EQ(editor->getWindowStyle(), row.style) << row.product << " " << row.version;
        plugin.reset();
    }
}

TEST_F(EditorFixture, ClearAllEmptiesTheProgramsAndResetsTheParts) {
    start();
    // Everything that clearAll resets is first moved away from its default: zones in two slots,
    // program, volume, pan and output of part 2, solo on 4, the current part and the set's name. A
    // reset that was left out then shows in the checks.
    addZone(plugin->getProgram(3));
    addZone(plugin->getProgram(0));
    plugin->setPartProgram(2, 7, false, true);
    plugin->partVolume[2] = 0.3f;
    plugin->partPan[2] = 0.1f;
    plugin->setPartOutput(2, 3);
    plugin->getVoices()->toggleSolo(4, false);
    plugin->setCurrentPart(5);
    char name[] = "My Set";
    plugin->setProgramName(name);
    // Attached after the preparation, so the log holds the codes of clearAll alone and not those
    // caused by the changes above.
    ChangeLog log;
    editor->addDependent(&log);

    editor->clearAll();

    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++)
        EXPECT_EQ(plugin->getProgram(slot)->getTotalZoneCount(), 0) << slot;
    // The defaults of a part: it plays the program with its own number, at full volume, panned to
    // the middle, with output -1 and without solo.
    for (int32 part = 0; part < VstSampler::kPartCount; part++) {
        EXPECT_EQ(plugin->partProgram[part], part);
        EXPECT_EQ(plugin->partVolume[part], 1.0f);
        EXPECT_EQ(plugin->partPan[part], 0.5f);
        EXPECT_EQ(plugin->partOutput[part], -1);
        EXPECT_FALSE(plugin->getVoices()->isChannelSolo(part));
    }
    EXPECT_EQ(plugin->getCurrentPart(), 0);
    EXPECT_EQ(plugin->getCurrentSample(), nullptr);
    // One byte more than the longest name, for the terminator.
    char text[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramName(text);
    EXPECT_STREQ(text, "KorvelPlayer");
    // The program changed, then the part.
    const auto program = std::find(log.codes.begin(), log.codes.end(), IVsEditor::kCurrentProgramChanged);
    EXPECT_NE(program, log.codes.end());
    ASSERT_FALSE(log.codes.empty());
    EXPECT_EQ(log.codes.back(), IVsEditor::kCurrentPartChanged);
    editor->removeDependent(&log);
    // Clearing again binds no part anew: the host is asked once to show the new names.
    EditHost::displayUpdates = 0;
    editor->clearAll();
    EXPECT_EQ(EditHost::displayUpdates, 1);
}

TEST_F(EditorFixture, AFileThatDoesNotLoadIsToldAndChangesNothing) {
    start();
    addZone(plugin->getProgram(0));
    const std::string bank = at("Strings.fxb");
    // The file starts with the four letters that open a VST bank or program file and then breaks
    // off, so it gets past a look at the beginning and fails in the reading. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before the load.
    std::ofstream(bank, std::ios::binary) << "CcnK but not a bank";
    struct Row {
        std::string path;
        std::string name;
    };
    // Three ways to fail: a damaged bank, a program file that does not exist, and a name with an
    // extension that is neither a bank's nor a program's. The last two files are not created.
    const Row rows[] = {{bank, "Strings.fxb"}, {at("missing.fxp"), "missing.fxp"}, {at("notes.txt"), "notes.txt"}};
    for (const Row& row : rows) {
        UAlert::clearShownMessages();
        VstPath path(row.path.c_str());
        EXPECT_FALSE(editor->loadFile(&path, true, false)) << row.path;
        // The alert names the file without its folder. The whole list is compared, so a second
        // alert for the same failure would be noticed as well.
        EXPECT_EQ(UAlert::getShownMessages(),
                  std::vector<std::string>{"Cannot Open the KorvelPlayer Preset File:\n" + row.name + " !"});
        // The bank in use stays.
        EXPECT_EQ(plugin->getProgram(0)->getTotalZoneCount(), 1) << row.path;
    }
    UAlert::clearShownMessages();
    // With false as the second argument the same failure is reported by the result alone and shows
    // no alert.
    VstPath quiet(bank.c_str());
    EXPECT_FALSE(editor->loadFile(&quiet, false, false));
    EXPECT_TRUE(UAlert::getShownMessages().empty());
}

TEST_F(EditorFixture, ABankFileReplacesTheBankAndAProgramFileTheCurrentProgram) {
    start();
    addZone(plugin->getProgram(0));
    addZone(plugin->getProgram(0));
    const std::string bank = at("Two.fxb");
    VstPath bankPath(bank.c_str());
    ASSERT_TRUE(plugin->saveBankFile(&bankPath, nullptr));
    const std::string program = at("One.fxp");
    VstPath programPath(program.c_str());
    ASSERT_TRUE(plugin->saveProgramFile(&programPath, plugin->getProgram(0)));
    // This zone is added after the bank was saved, so the bank does not contain it. Loading the
    // bank has to empty slot 5, which shows that it replaces all programs and does not merge into
    // them.
    addZone(plugin->getProgram(5));

    EXPECT_TRUE(editor->loadFile(&bankPath, true, false));
    EXPECT_EQ(plugin->getProgram(0)->getTotalZoneCount(), 2);
    EXPECT_EQ(plugin->getProgram(5)->getTotalZoneCount(), 0);

    // The program file was saved from slot 0, and part 1 plays slot 1. Finding the two zones in
    // slot 1 proves that the target is the current program and not the slot the file came from.
    plugin->setCurrentPart(1);
    ASSERT_EQ(plugin->getCurrentProgram(), plugin->getProgram(1));
    EXPECT_TRUE(editor->loadFile(&programPath, true, true));
    EXPECT_EQ(plugin->getProgram(1)->getTotalZoneCount(), 2);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
}

TEST_F(EditorFixture, EditInHostHandsTheZonesDescriptionToTheHost) {
    start();
    VstSample* zone = addZone(plugin->getProgram(0));
    EXPECT_EQ(editor->editInHost(zone), 1);
    ASSERT_EQ(EditHost::editedTexts.size(), 1u);
    const std::string& text = EditHost::editedTexts[0];
    // A search backwards that may start only at position 0 finds the text there or not at all, so
    // this tests the beginning without reading through the rest.
    EXPECT_EQ(text.rfind("<vst-xml version=\"1.0\">", 0), 0u) << text;
    EXPECT_NE(text.find("<originator>Korvel</originator>"), std::string::npos);
    // The tag is searched without its closing bracket, so attributes may follow it. Its place
    // after the originator's closing tag checks the order of the two elements.
    const size_t region = text.find("<region");
    EXPECT_NE(region, std::string::npos);
    EXPECT_GT(region, text.find("</originator>"));
    // The closing tag has 10 characters and the line break is the eleventh. A text cut off early,
    // or with something behind the end tag, fails here.
    EXPECT_EQ(text.substr(text.size() - 11), "</vst-xml>\n");

    // A zone without a sample has no description to edit.
    VstSample* empty = plugin->getSamplesPool()->createSample(plugin->getProgram(0));
    EXPECT_EQ(editor->editInHost(empty), 0);
    EXPECT_EQ(editor->editInHost(nullptr), 0);
    EXPECT_EQ(EditHost::editedTexts.size(), 1u);
    // This sample was created but not added to a program, so the test still holds its reference
    // and has to give it back.
    empty->release();
}

TEST_F(EditorFixture, TheManualOpensFromTheDocumentationFolder) {
    start();
    // Not installed: the user is told where it was looked for.
    UAlert::clearShownMessages();
    plat::clearOpenedUrls();
    // SAMPLER_CONTENTS_DIR names a bundle folder in which no manual has been written so far, so
    // this first call takes the way of the missing file.
    editor->showHelp();
    EXPECT_TRUE(plat::getOpenedUrls().empty());
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0].rfind("Could not find the manual !\n", 0), 0u);
    EXPECT_NE(UAlert::getShownMessages()[0].find("Documentation/KorvelPlayer_Manual.pdf"), std::string::npos);
    UAlert::clearShownMessages();

    // The manual is put into the sub-folder eng, while the alert above names the Documentation
    // folder itself. The search therefore has to look into the language's folder as well.
    const std::string manual = at("KorvelPlayer.vst/Contents/Documentation/eng/KorvelPlayer_Manual.pdf");
    std::filesystem::create_directories(std::filesystem::path(manual).parent_path());
    std::ofstream(manual) << "%PDF";
    plat::clearOpenedUrls();
    editor->showHelp();
    const std::vector<std::string> opened = plat::getOpenedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("KorvelPlayer_Manual.pdf"), std::string::npos);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
}

TEST_F(EditorFixture, ANewOutputConfigurationIsAskedForAndStoredForTheNextLoad) {
    start();
    // The proposed counts 2, 8 and 0 come from the call below, and 4, 4 and 0 are the counts a new
    // plug-in starts with. The text is compared character by character, tabs and line breaks
    // included.
    const std::string expected = "The Bank you are trying to load needs another Ouput Configuration:\n"
                                 "\t=> 2  Mono\n\t=> 8  Stereo\n\t=> 0  5.1\n"
                                 "The current Configuration is:\n\t=> 4  Mono\n\t=> 4  Stereo\n\t=> 0  5.1\n"
                                 "Do you want to apply this new Output Configuration?";
    // Holds the buttons pressed one after the other, the number confirmOutputConfiguration
    // returns, and whether the new counts have to be in the settings afterwards.
    struct Row {
        std::vector<int32> buttons;
        int32 answer;
        bool stored;
    };
    const Row rows[] = {
        {{3}, 0, false},    // cancel
        {{1, 2}, 0, false}, // apply, then not sure
        {{2, 1}, 1, true},  // apply without loading
        {{1, 1}, 2, true},  // apply
    };
    for (const Row& row : rows) {
        // A row may leave answers unused, and the next row must not begin with them.
        plat::clearAlertAnswers();
        for (int32 button : row.buttons)
            press(button);
        UAlert::clearShownMessages();
        PlugSettings* settings = plugin->getSettings();
        // Put back to 4 in each row, because an earlier row that applies the change has stored 8.
        // The final check tells 8 from 4 and would prove nothing without this.
        settings->setInt("numStereoOutputs", 4);
        // The result is 0 when the change is refused at either question, 1 when it is applied but
        // the bank is not to be loaded, and 2 when it is applied and the loading goes on.
        EXPECT_EQ(editor->confirmOutputConfiguration(2, 8, 0), row.answer);
        const std::vector<std::string> shown = UAlert::getShownMessages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], expected);
        int32 stereo = 0;
        ASSERT_TRUE(settings->getInt("numStereoOutputs", &stereo));
        EXPECT_EQ(stereo, row.stored ? 8 : 4);
        if (row.stored) {
            EXPECT_EQ(shown.back(), "You have to reload KorvelPlayer to apply changes...");
        }
    }
    // Counts no configuration offers are not applied, nor asked about.
    UAlert::clearShownMessages();
    // Both calls return before they ask: one has a negative count, the other a count far beyond
    // what can be offered.
    EXPECT_EQ(editor->confirmOutputConfiguration(-1, 4, 0), 0);
    EXPECT_EQ(editor->confirmOutputConfiguration(4, 0x7FFFFFFF, 0), 0);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    // Applying the counts already in use succeeds without a message. The list at the end holds a
    // single text, so it comes from the second call, which asks for no output at all.
    EXPECT_TRUE(editor->applyOutputConfiguration(4, 4, 0));
    EXPECT_FALSE(editor->applyOutputConfiguration(0, 0, 0));
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"You need to have minimum 1 output!"});
}

TEST_F(EditorFixture, EveryIdleStepOfTheToolkitAppliesProgramChangesThroughTheEditor) {
    start();
    UController* controller = UController::getController();
    ASSERT_NE(controller, nullptr);
    // Builds the event block of a host with one MIDI program change: status 0xC0 is a program
    // change on the first channel, and the second byte is the program. The block points to a local
    // event, which lives until the dispatcher has returned.
    auto programChange = [&](uint8 program) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.midiData[0] = char(0xC0);
        event.midiData[1] = char(program);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&event);
        plugin->dispatcher(effProcessEvents, 0, 0, &events, 0.0f);
    };
    // With the window closed: the toolkit's idle step sends the editor "Idle".
    programChange(1);
    // The event alone changes nothing yet. The engine takes it in, and the part's program follows
    // at the idle step.
    EXPECT_EQ(plugin->partProgram[0], 0);
    // Makes the next idle step due at once. Otherwise runIdle might find that its time has not
    // come, and the result would depend on how fast the test runs.
    UController::setNextIdleTime(0);
    controller->runIdle();
    EXPECT_EQ(plugin->partProgram[0], 1);

    // With the window open: the host's editor idle runs that step.
    int hostWindow = 0;
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, &hostWindow, 0.0f), 1);
    programChange(2);
    UController::setNextIdleTime(0);
    // The host's idle call has to reach the same toolkit step that runIdle made above. No other
    // call stands between the event and the check.
    plugin->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(plugin->partProgram[0], 2);
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
}

TEST_F(EditorFixture, EngineNotificationsReachTheObjectPart) {
    start();
    ChangeLog log;
    editor->addDependent(&log);
    // Six neighbouring codes go in and five come out: 1003 is not passed on to the dependents.
    for (int32 code : {1000, 1001, 1002, 1003, 1004, 1005})
        editor->samplerChanged(code);
    EXPECT_EQ(log.codes, (std::vector<int32>{1000, 1001, 1002, 1004, 1005}));
    // The current zone is not announced while a program chunk is read.
    log.codes.clear();
    // The flag is set by hand, as it stands during the reading of a chunk, and taken back before
    // the check so that the rest of the test runs normally.
    plugin->programChunkLoad = true;
    editor->samplerChanged(1000);
    plugin->programChunkLoad = false;
    EXPECT_TRUE(log.codes.empty());
    editor->removeDependent(&log);
    // setBusy returns the state before the call: false the first time, and true when the busy
    // state is ended. A caller can use this to put back what it found.
    EXPECT_FALSE(editor->setBusy(true));
    EXPECT_TRUE(editor->isBusy());
    EXPECT_TRUE(editor->setBusy(false));
    editor->setLearnedController(0, 21, 0.5f);
    EXPECT_EQ(editor->getLearnedController(), 21);
}

} // namespace

// The editor with the bundle's skin in the skin builder: its window holds the skin's content.
class SkinnedEditorFixture : public EditorFixture {
protected:
    // Starts the plug-in and loads the skin, so the tests of this fixture do not call start()
    // themselves. The two registrations come before loadSkinFile, which has to open the archive.
    void SetUp() override {
        EditorFixture::SetUp();
        PZlibEngine::registerComponent();
        FResourceArchive::registerFileType();
        start();
        ASSERT_TRUE(UIWizard::getInstance()->loadSkinFile(FNPath(SAMPLER_SKIN_ARCHIVE, FPath::kFile)))
            << UIWizard::getInstance()->getErrorText();
    }
    void TearDown() override {
        // The window is closed while the skin it was built from is still loaded, and the base
        // class destroys the plug-in after that. The check for null covers a start that did not
        // get as far as an editor.
        if (editor) editor->close();
        UIWizard::getInstance()->setDescription(nullptr);
        EditorFixture::TearDown();
    }
    ::testing::AssertionResult windowMatchesGolden(const std::string& name) {
        // Draws the editor's window completely and compares its back buffer with the stored
        // picture of that name. Without a window it fails with a message and does not crash.
        UWindow* window = editor->getWindow();
        if (!window) return ::testing::AssertionFailure() << "no window";
        auto* native = static_cast<plat::WindowRef>(window->getNativeWindow());
        window->setDrawingSuspended(false);
        // The whole window is marked as dirty so that the picture does not depend on which parts
        // were painted before. The update has to be finished before the pixels are read from the
        // back buffer.
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(native), bytes, width, height);
        // The row length passed on is four bytes per pixel without padding, so 800 pixels make
        // 3200 bytes.
        return golden::matchesGolden(name, bytes.data(), width, height, width * 4);
    }
    int hostWindow = 0;
};

TEST_F(SkinnedEditorFixture, ThePagesAreBuiltIntoTheWindowAndOnlyThePageHostFollowsPlainPageSwitches) {
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UWindow* window = editor->getWindow();
    // The macro page: its own window content, with keyboard and track ball and no page host.
    EXPECT_EQ(window->countChildren(), 1);
    EXPECT_EQ(editor->getPageHost(), nullptr);
    ASSERT_NE(editor->getKeyboard(), nullptr);
    ASSERT_NE(editor->getTrackBall(), nullptr);
    EXPECT_EQ(editor->getKeyboardView(), static_cast<UView*>(editor->getKeyboard()));
    EXPECT_EQ(editor->getTrackBall()->getFrame(), URect(8, 326, 68, 386));
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-macro"));

    // The build numbers are differences made by one switch, and the rows run in order, so each one
    // starts from the page of the row before. Going from 5 to 3 adds a page build only, while from
    // 3 to 6 the window itself is built anew.
    struct Row {
        int32 page;
        int32 windowBuilds, pageBuilds; // added by the switch
        bool keyboardSurvives;
        int32 height;
    };
    const Row rows[] = {
        {0, 1, 1, false, 580}, // from the macro page: the whole window
        {0, 0, 0, true, 580},  // the page shown: nothing
        {5, 0, 1, true, 580},  // between two plain pages: the page host only
        {3, 0, 1, true, 580},  {6, 1, 0, false, 400}, {6, 0, 0, true, 400}, {1, 1, 1, false, 580},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        const int32 windowBuilds = editor->getWindowBuilds(), pageBuilds = editor->getPageBuilds();
        // A marked keyboard is the same view after the switch; a new one is unmarked.
        editor->getKeyboard()->setCurrentKey(42);
        editor->setEditorPage(row.page);
        EXPECT_EQ(editor->getWindowBuilds() - windowBuilds, row.windowBuilds);
        EXPECT_EQ(editor->getPageBuilds() - pageBuilds, row.pageBuilds);
        ASSERT_NE(editor->getKeyboard(), nullptr);
        EXPECT_EQ(editor->getKeyboard()->getCurrentKey() == 42, row.keyboardSurvives);
        EXPECT_EQ(window->getHeight(), row.height);
        if (row.page == KorvelEditor::kMacroPage) {
            EXPECT_EQ(editor->getPageHost(), nullptr);
            // The macro page has no page host, so the checks of the host's content do not apply to
            // it.
            continue;
        }
        // The page's template sits in the skin's page host.
        UView* host = editor->getPageHost();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->getFrame(), URect(0, 36, 800, 472));
        ASSERT_EQ(host->countChildren(), 1);
        EXPECT_LE(host->getChild(0)->getFrame().getWidth(), 800);
    }
    // Grown from the macro page's height, the window shows the whole page.
    editor->setEditorPage(KorvelEditor::kMacroPage);
    editor->setEditorPage(KorvelEditor::kKeyZonesPage);
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-keyzones"));
    // Closed, the editor keeps no view of the window it had.
    editor->close();
    // The editor holds these views without owning them. With the window they are destroyed, so the
    // pointers have to be null before anyone asks for them again.
    EXPECT_EQ(editor->getPageHost(), nullptr);
    EXPECT_EQ(editor->getKeyboard(), nullptr);
    EXPECT_EQ(editor->getTrackBall(), nullptr);
    EXPECT_EQ(editor->getKeyboardView(), nullptr);
}

// The render of the page opened at once is the one of the page reached from the macro page (its
// golden is compared there: one golden name per test, as parallel tests share the failure folder).
TEST_F(SkinnedEditorFixture, TheKeyZonePageShowsInTheEditorWindow) {
    // The page is chosen before the window exists, so the window opens directly at 580 and builds
    // this page first, without passing through the macro page.
    editor->setEditorPage(KorvelEditor::kKeyZonesPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    EXPECT_EQ(editor->getWindow()->getHeight(), 580);
    ASSERT_NE(editor->getPageHost(), nullptr);
    ASSERT_EQ(editor->getPageHost()->countChildren(), 1);
    // The key-zone controller made its view in the page.
    EXPECT_GT(editor->getPageHost()->getChild(0)->countChildren(), 1);
}

TEST_F(SkinnedEditorFixture, ASkinWithoutTheCustomViewsOpensWithoutThem) {
    // Replaces the bundle's skin by one with the two window templates and no page host, keyboard
    // or track ball. The single view in it has a name that the editor does not look for.
    UIWizard::getInstance()->setDescription(nullptr);
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><template name=\"editor\" size=\"0,0,800,580\"><view name=\"other\" size=\"0,0,10,10\"/></template>"
        "<template name=\"macroEditor\" size=\"0,0,800,400\"/></skin>"));
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // The order crosses between plain pages and the macro page in both directions, so both ways of
    // switching run without a page host to build into.
    for (int32 page : {0, 2, 6, 4}) {
        editor->setEditorPage(page);
        EXPECT_EQ(editor->getPageHost(), nullptr);
        EXPECT_EQ(editor->getKeyboard(), nullptr);
        EXPECT_EQ(editor->getTrackBall(), nullptr);
        EXPECT_EQ(editor->getWindow()->countChildren(), 1) << page;
    }
}

TEST_F(SkinnedEditorFixture, TheTrackBallBendsAndModulatesTheCurrentPart) {
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    CSmoothTrackBall* ball = editor->getTrackBall();
    ASSERT_NE(ball, nullptr);
    // Part 3 is not the one a new plug-in starts with, so the channel 3 in the events below shows
    // that the current part is used.
    plugin->setCurrentPart(3);
    VsKeyQueue& queue = plugin->getKeyQueue();
    // The numbers fit x times 16384, cut to a whole number and limited to 16383: 0.5 gives 8192,
    // and 0.99999 gives 16383.8 and so 16383. Modulation fits (1 - y) times 127: 0.25 gives 95.25
    // and so 95.
    struct Row {
        double x, y;
        int32 bend, modulation;
    };
    // Fully right is the highest bend (2x - 1 = 1), fully up modulation 127.
    const Row rows[] = {{1.0, 0.0, 16383, 127}, {0.0, 1.0, 0, 0}, {0.5, 0.5, 8192, 63}, {0.99999, 0.25, 16383, 95}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        // Emptied for each row, so that the two events found afterwards, bend first and modulation
        // second, belong to this position.
        queue.clear();
        ball->x = row.x;
        ball->y = row.y;
        editor->valueChanged(ball);
        ASSERT_EQ(queue.getCount(), 2);
        const VsKeyQueueEvent* bend = queue.peek(0);
        const VsKeyQueueEvent* modulation = queue.peek(1);
        EXPECT_EQ(bend->type, 3);
        EXPECT_EQ(bend->channel, 3);
        // The bend has 14 bits, split into two data bytes of 7 bits with the low part first. 8192
        // is 64 times 128 plus 0, and 16383 is 127 times 128 plus 127.
        EXPECT_EQ(bend->data2 * 128 + bend->data1, row.bend);
        EXPECT_EQ(modulation->type, 4);
        EXPECT_EQ(modulation->data1, row.modulation);
    }
    // The engine's bend and modulation of the current part move the ball as the ball sends them.
    // They come from the audio thread: the ball follows at the next idle step.
    FMessage idle("Idle");
    editor->setTrackballX(3, 1.0);
    // The engine's full modulation, 1.0, puts the ball at y = 0, because y grows downwards in the
    // view. This is the inverse of what the first row above sends.
    editor->setTrackballY(3, 1.0);
    editor->notify(&idle);
    EXPECT_DOUBLE_EQ(ball->x, 1.0);
    EXPECT_DOUBLE_EQ(ball->y, 0.0);
    // Part 4 is not the current part, so its bend must not move the ball, which stays at 1.0 even
    // after the idle step.
    editor->setTrackballX(4, 0.0);
    editor->notify(&idle);
    EXPECT_DOUBLE_EQ(ball->x, 1.0);
    // Another control of the window is not the ball.
    queue.clear();
    // This control reports to the same editor but is not the ball of its window. The editor has to
    // compare the object itself, or any control would send a bend.
    CSmoothTrackBall other(CRect(0, 0, 10, 10), editor, 0, nullptr, nullptr);
    editor->valueChanged(&other);
    EXPECT_EQ(queue.getCount(), 0);
}

// A quick control moved by the engine tells its value's views in idle, not from the audio thread.
TEST_F(SkinnedEditorFixture, QuickControlChangesFromTheAudioThreadReachTheValuesInIdle) {
    const int32 index = VstSampler::kGlobalParameterCount + 7;
    auto* value = static_cast<UValue*>(editor->getParameterValue(index));
    ASSERT_NE(value, nullptr);
    // Counts the change messages and leaves out other notifications, so the exact number 1 at the
    // end means one announcement.
    struct Counter : CmObject {
        int updates = 0;
        void update(CmObject*, int32 message) override { updates += message == kChanged ? 1 : 0; }
    } counter;
    value->addDependent(&counter);
    // The call has to come from a real second thread, since the editor treats its own thread
    // differently: in the test of the parameter names the same call reaches the value without an
    // idle step. join() makes sure that it is finished before the checks.
    std::thread audio([&] { editor->setQuickControl(index, 0.5f); });
    audio.join();
    // Deferred changes are delivered before the first check too. A count of 0 then means that the
    // change has not been announced at all, not merely that it is waiting for delivery.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(counter.updates, 0) << "not before idle";
    FMessage idle("Idle");
    editor->notify(&idle);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(counter.updates, 1);
    // The counter is a local object, and the value outlives this block, so it must not keep the
    // counter as a dependent.
    value->removeDependent(&counter);
}

// Notes the engine plays reach the keyboard in idle, never from the audio thread itself.
TEST_F(SkinnedEditorFixture, PlayedNotesReachTheKeyboardInIdle) {
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    KeyboardView* keyboard = editor->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    // Notes of the current part are used, as the keyboard shows that part.
    const int32 part = plugin->getCurrentPart();
    std::thread audio([&] {
        for (int32 key = 40; key < 44; key++)
            editor->keyPlayed(part, key, 100, true);
        // One of the four held keys is released in the same batch. After the idle step 41 is up
        // and its neighbours are down, so the notes were applied in their order.
        editor->keyPlayed(part, 41, 0, false);
        // More than the ring holds before an idle step: the rest are dropped, not written over.
        for (int32 i = 0; i < 400; i++)
            editor->keyPlayed(part, 90, 100, (i % 2) == 0);
    });
    audio.join();
    EXPECT_EQ(keyboard->getPressedCount(40), 0) << "not before idle";
    FMessage idle("Idle");
    editor->notify(&idle);
    EXPECT_EQ(keyboard->getPressedCount(40), 1);
    EXPECT_EQ(keyboard->getPressedCount(41), 0);
    EXPECT_EQ(keyboard->getPressedCount(43), 1);
    // How many of the 400 events fit depends on the ring's size, so no exact number is expected.
    // On and off alternate, beginning with on, so whatever prefix is kept leaves key 90 pressed at
    // most once.
    EXPECT_LE(keyboard->getPressedCount(90), 1);
    editor->keyPlayed(part, 40, 0, false);
    editor->notify(&idle);
    EXPECT_EQ(keyboard->getPressedCount(40), 0);
    // All notes off from the audio thread clears the keyboard in idle, in order with the notes.
    std::thread allOff([&] {
        // Key 50 goes down before the clearing and key 52 after it. If clearKeys were applied
        // first or last in the idle step, one of the two would end in the wrong state.
        editor->keyPlayed(part, 50, 100, true);
        editor->clearKeys();
        editor->keyPlayed(part, 52, 100, true);
    });
    allOff.join();
    EXPECT_EQ(keyboard->getPressedCount(43), 1) << "not before idle";
    editor->notify(&idle);
    EXPECT_EQ(keyboard->getPressedCount(43), 0);
    EXPECT_EQ(keyboard->getPressedCount(50), 0);
    EXPECT_EQ(keyboard->getPressedCount(52), 1);
}

// With key-activates-sample a played note selects the zones under it: muted zones and hidden
// folders stay out, a zone of a sub-folder becomes the current zone, and only the part's own
// program takes part.
TEST_F(SkinnedEditorFixture, ANoteSelectsTheZonesUnderItWhenKeysActivateSamples) {
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    // Adds a zone with the given key and velocity ranges. Both ends belong to a range: the zone of
    // the sub-folder reaches from 45 to 45 and still has to be found by note 45.
    auto zoneAt = [&](VstSamplerPatch* folder, int32 keyLow, int32 keyHigh, int32 velocityLow, int32 velocityHigh) {
        VstSample* zone = addZone(folder);
        zone->keyLow = keyLow;
        zone->keyHigh = keyHigh;
        zone->velocityLow = velocityLow;
        zone->velocityHigh = velocityHigh;
        return zone;
    };
    // The first two zones share their keys and split the velocity at 64, so velocity 100 has to
    // find loud and velocity 20 soft. The third lies on other keys and serves as a selection that
    // must disappear.
    VstSample* soft = zoneAt(program, 40, 50, 0, 63);
    VstSample* loud = zoneAt(program, 40, 50, 64, 127);
    VstSample* above = zoneAt(program, 60, 70, 0, 127);
    VstSample* muted = zoneAt(program, 40, 50, 0, 127);
    muted->setMuted(true);
    VstSamplerPatch* folder = program->addFolder();
    VstSamplerPatch* hidden = program->addFolder();
    ASSERT_TRUE(folder && hidden);
    VstSample* inFolder = zoneAt(folder, 45, 45, 0, 127);
    hidden->setHidden(true, false);
    VstSample* inHidden = zoneAt(hidden, 40, 50, 0, 127);
    // A selection and a current zone that no played note matches. What changes later can then only
    // come from the note.
    plugin->selectSample(above, true, false);
    plugin->setCurrentSample(above);

    const int32 part = plugin->getCurrentPart();
    FMessage idle("Idle");
    // The selection is made in the idle step and not in keyPlayed itself, so each note is followed
    // by one.
    auto play = [&](int32 key, int32 velocity) {
        editor->keyPlayed(part, key, velocity, true);
        editor->notify(&idle);
    };
    play(45, 100);
    EXPECT_TRUE(above->isSelected()) << "the option is off";
    plugin->keyActivatesSample = true;
    // Key 45 at velocity 100 matches loud, and the zone in the visible folder as well. That zone
    // becomes the current one, although loud is selected too.
    play(45, 100);
    EXPECT_TRUE(loud->isSelected());
    EXPECT_TRUE(inFolder->isSelected());
    for (VstSample* zone : {soft, above, muted, inHidden})
        EXPECT_FALSE(zone->isSelected());
    EXPECT_EQ(plugin->getCurrentSample(), inFolder);
    // Key 41 lies outside the folder's zone and velocity 20 below loud, so soft alone remains. The
    // earlier selection is replaced and not extended.
    play(41, 20);
    EXPECT_TRUE(soft->isSelected());
    EXPECT_FALSE(loud->isSelected());
    EXPECT_FALSE(inFolder->isSelected());
    EXPECT_EQ(plugin->getCurrentSample(), soft);
    // No zone under the note: the selection is cleared and the current zone stays.
    play(100, 100);
    EXPECT_EQ(program->getSelectedZoneCount(), 0);
    EXPECT_EQ(plugin->getCurrentSample(), soft);
    // A note of a part that plays another program changes nothing here.
    plugin->selectSample(above, true, false);
    // The remainder keeps the part number below 16 when the current part is the last one. A part
    // that plays another program gets null back, and the selection made just before stays.
    EXPECT_EQ(editor->selectZonesUnderNote(program, (part + 1) % 16, 45, 100), nullptr);
    EXPECT_TRUE(above->isSelected());
}

// The track ball turns twice, spiralling in, on the first page other than the macro page, then
// goes back where it was; it never turns again for this editor.
TEST_F(SkinnedEditorFixture, TheTrackBallsIntroAnimationRunsOnceAfterTheMacroPage) {
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    FMessage idle("Idle");
    editor->notify(&idle);
    EXPECT_FALSE(editor->isIntroAnimationRunning()) << "not on the macro page";
    // The switch itself starts the animation, before any idle step has run. The steps are then
    // taken by "Idle".
    editor->setEditorPage(0);
    ASSERT_TRUE(editor->isIntroAnimationRunning());
    CSmoothTrackBall* ball = editor->getTrackBall();
    ASSERT_NE(ball, nullptr);
    // The place to which the ball has to return. It is read before the first step, so it is where
    // the ball stood when the animation began.
    const std::pair<double, double> start(ball->x, ball->y);
    // Moved while it runs: it still ends where it started.
    ball->x = 0.25;
    ball->y = 0.75;
    // The page is already shown, so this must neither build a new ball nor start the animation
    // again. Otherwise the 40 steps counted below would not fit.
    editor->setEditorPage(0);
    std::vector<std::pair<double, double>> path;
    for (int32 i = 0; i < 40; i++) {
        ASSERT_TRUE(editor->isIntroAnimationRunning()) << i;
        editor->notify(&idle);
        path.emplace_back(ball->x, ball->y);
    }
    EXPECT_FALSE(editor->isIntroAnimationRunning());
    EXPECT_TRUE(editor->isIntroAnimationDone());
    // t = 0: straight up at radius 0.6; t = pi/2: left at 0.525; the last step restores.
    EXPECT_NEAR(path[0].first, 0.5, 1e-12);
    EXPECT_NEAR(path[0].second, 1.1, 1e-12);
    EXPECT_NEAR(path[5].first, 0.5 - 0.525, 1e-12);
    EXPECT_NEAR(path[5].second, 0.5, 1e-12);
    EXPECT_NEAR(path[38].first,
                0.5 + 0.6 * (1.0 - 38.0 / 40.0) * std::sin(2.0 * std::numbers::pi * (1.0 - 38.0 / 20.0)), 1e-12);
    // Compared exactly: the start position is put back from a copy, not computed, although the
    // ball was moved to 0.25 and 0.75 in between.
    EXPECT_EQ(path[39], start);
    // Goes back to the macro page and away from it again, which is the situation that started the
    // animation the first time.
    editor->setEditorPage(6);
    editor->setEditorPage(1);
    EXPECT_FALSE(editor->isIntroAnimationRunning());
}

// During a long operation the activity lights step round every 250 ms and a waiting paint event is
// dispatched; input stays queued.
TEST_F(SkinnedEditorFixture, AnimatingTheActivityStepsTheLightsAndPaintsOnly) {
    // Time stands still unless the test advances it, so whether 250 ms have passed does not depend
    // on the machine. The clock is in place before the window opens, so that times taken then come
    // from it too.
    plat::ScopedFakeClock clock(5000);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // Channels count from 0 in the test and from 1 in the value names: channel 0 is
    // "midiActivity1".
    auto light = [&](int32 channel) {
        return static_cast<UValue*>(editor->getValue(("midiActivity" + std::to_string(channel + 1)).c_str()))
            ->getValue();
    };
    // Opening the window may have left events in the queue. They are removed so that the counts
    // start from the three events posted here.
    plat::mainQueue().flush();
    plat::inject::post(std::make_shared<plat::Event>(plat::kClassMouse, plat::kMouseDown));
    plat::inject::post(std::make_shared<plat::Event>(plat::kClassWindow, plat::kWindowUpdate));
    plat::inject::post(std::make_shared<plat::Event>(plat::kClassWindow, plat::kWindowUpdate));
    editor->animateActivity();
    EXPECT_EQ(plat::mainQueue().count(), 2) << "one paint event taken, the mouse left";
    // The test does not assume at which channel the lights begin. It finds the one that is lit and
    // checks the next step relative to it.
    int32 lit = -1;
    for (int32 c = 0; c < 16; c++)
        if (light(c) != 0) lit = c;
    ASSERT_GE(lit, 0);
    // Called again at once: the same light.
    editor->animateActivity();
    // No time has passed, so the light stays, but the second paint event is taken all the same and
    // only the mouse event is left. Painting does not wait for the 250 ms.
    EXPECT_EQ(light(lit), 1);
    EXPECT_EQ(plat::mainQueue().count(), 1);
    clock.advance(300);
    editor->animateActivity();
    EXPECT_EQ(light(lit), 0);
    // The remainder lets the light go from channel 15 back to channel 0.
    EXPECT_EQ(light((lit + 1) % 16), 1);
    EXPECT_EQ(plat::mainQueue().count(), 1) << "the mouse event waits";
    // The queue belongs to the process. The mouse event must not wait there for the next test.
    plat::mainQueue().flush();
}

TEST_F(SkinnedEditorFixture, TheKeyboardsNotesAreQueuedForTheCurrentPartWithinTheirRanges) {
    plugin->setCurrentPart(2);
    VsKeyQueue& queue = plugin->getKeyQueue();
    queue.clear();
    struct Row {
        int32 type, key, velocity;
        int32 queuedType, queuedKey, queuedVelocity;
    };
    // Input type 1 is queued as 0 and type 0 as 1. Keys are limited to 0 to 127, so 300 becomes
    // 127, and velocities to 1 to 127. The lower limit is 1 because in MIDI a note-on with
    // velocity 0 means note-off.
    const Row rows[] = {
        {1, 60, 100, 0, 60, 100},   {0, 60, 100, 1, 60, 100}, {1, -5, 0, 0, 0, 1},
        {1, 300, 200, 0, 127, 127}, {1, 61, -3, 0, 61, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        queue.clear();
        editor->playKey(row.type, row.key, row.velocity);
        ASSERT_EQ(queue.getCount(), 1);
        const VsKeyQueueEvent* event = queue.peek(0);
        EXPECT_EQ(event->type, row.queuedType);
        EXPECT_EQ(event->channel, 2);
        EXPECT_EQ(event->data1, row.queuedKey);
        EXPECT_EQ(event->data2, row.queuedVelocity);
    }
    // A full queue drops the note.
    queue.clear();
    // Three notes more than the queue can hold. The count has to stop at the capacity, without an
    // error and without replacing what is already queued.
    for (int32 i = 0; i < VsKeyQueue::kCapacity + 3; i++)
        editor->playNote(60, 90, true);
    EXPECT_EQ(queue.getCount(), VsKeyQueue::kCapacity);
    queue.clear();
}

namespace {
// The leaf tags of a menu in order, sub-menus included, separators left out.
void collectTags(UMenu* menu, std::vector<int32>& tags) {
    for (int32 i = 0; i < menu->countItems(); i++) {
        UMenuItem* item = menu->getItem(i);
        // Separators are entries of their own in countItems(), so they have to be skipped here or
        // their tags would end up in the list.
        if (item->isSeparator()) continue;
        // An item that opens a sub-menu gives the tags of that sub-menu in its place, and its own
        // tag is left out. The order of the list is therefore the order in which a user meets the
        // choices.
        if (UMenu* sub = item->getSubMenu())
            collectTags(sub, tags);
        else
            tags.push_back(item->getTag());
    }
}
} // namespace

TEST_F(EditorFixture, TheOutputMenuCountsItsChoicesInMonoChannels) {
    start();
    // Three mono outputs, two stereo and two 5.1. The expected tags fit stereo pairs at 0 and 2,
    // mono channels at 4, 5 and 6, and 5.1 groups from 7 and from 13 with four choices each, at 0,
    // 2, 3 and 4 from the start of the group.
    plugin->setOutputCounts(3, 2, 2);
    struct Row {
        int32 mode, firstTag;
        std::vector<int32> tags;
    };
    // Mode 2 lists the plain outputs. Mode 0 puts the five negative choices from -1 to -9 before
    // them. Mode 1 begins with one extra entry just below the first tag, and the first tag 10
    // moves the outputs up by 10, so 17 becomes 27.
    const Row rows[] = {
        {2, 0, {0, 2, 4, 5, 6, 7, 9, 10, 11, 13, 15, 16, 17}},
        {0, 0, {-1, -3, -5, -7, -9, 0, 2, 4, 5, 6, 7, 9, 10, 11, 13, 15, 16, 17}},
        {1, 10, {9, 10, 12, 14, 15, 16, 17, 19, 20, 21, 23, 25, 26, 27}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        auto* menu = new UMenu;
        ASSERT_TRUE(editor->buildOutputMenu(menu, row.mode, row.firstTag, nullptr));
        std::vector<int32> tags;
        collectTags(menu, tags);
        EXPECT_EQ(tags, row.tags);
        menu->release();
    }
    // Without a menu to fill the result is false.
    EXPECT_FALSE(editor->buildOutputMenu(nullptr, 0, 0, nullptr));
}

TEST_F(EditorFixture, TheEditorsValuesAnswerByNameWithTheirTags) {
    start();
    // The status values are numbered from 200 to 255 without a gap, with the 16 activity lights at
    // 207 to 222 and the 16 channel buttons at 224 to 239. The pages have the numbers from 100 on.
    const struct {
        const char* name;
        int32 tag;
    } rows[] = {{"RelativeEditMode", 200},
                {"SelectEditMode", 201},
                {"SelectionStatus", 202},
                {"Learn", 203},
                {"Learning", 204},
                {"FxUsed", 205},
                {"diskStatusReset", 206},
                {"midiActivity1", 207},
                {"midiActivity16", 222},
                {"diskStatus", 223},
                {"midiSelected1", 224},
                {"midiSelected16", 239},
                {"VoicesAllocated", 240},
                {"VoicesAllocatedMax", 241},
                {"VoicesAllocatedMaxReset", 242},
                {"PerformancePeak", 243},
                {"KeyzoneLocked", 244},
                {"currentProgramName", 245},
                {"currentSampleName", 246},
                {"programList", 247},
                {"sampleList", 248},
                {"sampleOutput", 249},
                {"progCategory", 250},
                {"progSubCategory", 251},
                {"sustenutoPedal", 252},
                {"softPedal", 253},
                {"sustainPedal", 254},
                {"about", 255},
                {"globalEditor", 100},
                {"macroEditor", 106}};
    for (const auto& row : rows) {
        auto* value = dynamic_cast<UValue*>(editor->getValue(row.name));
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->getTag(), row.tag) << row.name;
    }
    // 7 pages, 21 status values, 32 channel lights, 3 menus and the player's 3 dialog buttons.
    EXPECT_EQ(editor->getEditorValues().getCount(), 66);
    // Names that nearly match: channel numbers just outside 1 to 16, the parameter prefix without
    // its colon, and a trailing space. None of them may find a value.
    for (const char* name : {"", "midiActivity0", "midiActivity17", "param", "about "})
        EXPECT_EQ(editor->getValue(name), nullptr) << name;
    EXPECT_EQ(editor->getValue(nullptr), nullptr);
    // Much longer than any name in the table, to show that the lookup copes with such a length and
    // finds nothing.
    EXPECT_EQ(editor->getValue(std::string(1000, 'a').c_str()), nullptr);
    // The select-edit mode starts as the plug-in's.
    EXPECT_EQ(static_cast<UValue*>(editor->getValue("SelectEditMode"))->getValue(),
              plugin->editSelectedZonesOnly ? 1 : 0);
    EXPECT_NE(editor->getController("keyzones"), nullptr);
}

TEST_F(EditorFixture, EngineCodesRefreshTheNameValuesAndTheChannelButtons) {
    start();
    // Reads a value as the text that a view would show. An empty result may come as a null
    // pointer, which std::string must not be given.
    auto text = [&](const char* name) {
        FTypes::String out;
        static_cast<UValue*>(editor->getValue(name))->toString(out);
        return std::string(out.str() ? out.str() : "");
    };
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    // The name is set on the program itself, so it is the code 1001 sent next that makes the value
    // read it again.
    program->setName("Strings");
    editor->samplerChanged(1001);
    EXPECT_EQ(text("currentProgramName"), "Strings");
    plugin->setCurrentSample(nullptr);
    editor->samplerChanged(1000);
    EXPECT_EQ(text("currentSampleName"), "No Sample");
    VstSample* zone = addZone(program);
    zone->setName("Cello C3");
    plugin->setCurrentSample(zone);
    editor->samplerChanged(1000);
    EXPECT_EQ(text("currentSampleName"), "Cello C3");
    // A chunk being read leaves the zone's display alone.
    plugin->programChunkLoad = true;
    // The zone is taken away while the flag is set, and the value keeps the old name. This spares
    // the display the passing states of a program that is being read.
    plugin->setCurrentSample(nullptr);
    editor->samplerChanged(1000);
    plugin->programChunkLoad = false;
    EXPECT_EQ(text("currentSampleName"), "Cello C3");

    // The current part's channel is lit; a lit button stays lit when clicked, another selects
    // the part on its channel.
    auto lit = [&](int32 channel) {
        return static_cast<UValue*>(editor->getValue(("midiSelected" + std::to_string(channel + 1)).c_str()))
            ->getValue();
    };
    plugin->setCurrentPart(2);
    editor->samplerChanged(1002);
    for (int32 c = 0; c < 16; c++)
        EXPECT_EQ(lit(c), c == 2 ? 1 : 0) << c;
    // The channel buttons work like a radio group. A click on the lit one would switch it off and
    // leave no channel lit, so the editor has to light it again.
    static_cast<UValue*>(editor->getValue("midiSelected3"))->setAndNotify(0);
    EXPECT_EQ(lit(2), 1);
    // Button 6 selects part 5: the names count from 1 and the parts from 0.
    static_cast<UValue*>(editor->getValue("midiSelected6"))->setAndNotify(1);
    EXPECT_EQ(plugin->getCurrentPart(), 5);

    // The pedals of the current part's channel light their values at the next idle; another
    // channel's do not.
    const struct {
        int32 channel, kind, value;
        const char* name;
        int32 shown;
    } pedals[] = {{5, 1, 1, "sustenutoPedal", 1},
                  {5, 2, 1, "softPedal", 1},
                  {5, 0, 1, "sustainPedal", 1},
                  {4, 0, 0, "sustainPedal", 1},
                  {5, 0, 0, "sustainPedal", 0}};
    FMessage idle("Idle");
    for (const auto& row : pedals) {
        editor->controllerStateChanged(row.channel, row.kind, row.value);
        editor->notify(&idle);
        EXPECT_EQ(static_cast<UValue*>(editor->getValue(row.name))->getValue(), row.shown) << row.name;
    }
}

TEST_F(EditorFixture, TheKeyZoneLockIsTheCurrentProgramsAndLocksItsFolders) {
    start();
    VstSamplerPatch* first = plugin->getProgram(0);
    VstSamplerPatch* second = plugin->getProgram(1);
    ASSERT_TRUE(first && second);
    // The folder exists before the lock is set, so the lock has to be handed down to it.
    VstSamplerPatch* folder = first->addFolder();
    ASSERT_NE(folder, nullptr);
    auto* lock = static_cast<UValue*>(editor->getValue("KeyzoneLocked"));
    plugin->setCurrentProgram(first);
    editor->samplerChanged(1001);
    // Setting the value acts on the program that is current at that moment. The code sent before
    // made sure that the value shows the first program.
    lock->setAndNotify(1);
    EXPECT_TRUE(first->isKeyZonesLocked());
    EXPECT_TRUE(folder->isKeyZonesLocked());
    EXPECT_FALSE(second->isKeyZonesLocked());
    // Another program shows its own lock, and the first keeps its own.
    plugin->setCurrentProgram(second);
    editor->samplerChanged(1001);
    EXPECT_EQ(lock->getValue(), 0);
    EXPECT_TRUE(first->isKeyZonesLocked());
    plugin->setCurrentProgram(first);
    editor->samplerChanged(1001);
    EXPECT_EQ(lock->getValue(), 1);
    lock->setAndNotify(0);
    EXPECT_FALSE(first->isKeyZonesLocked());
    EXPECT_FALSE(folder->isKeyZonesLocked());
}

TEST_F(EditorFixture, TheBundlesSkinLoadsWithItsPlatformWordsWhenTheEditorOpens) {
    std::filesystem::create_directories(at("KorvelPlayer.vst/Contents/Resources"));
    // The archive is placed where the bundle has its resources, below the folder that
    // SAMPLER_CONTENTS_DIR names. Nothing here loads it by hand: opening the editor has to find
    // it.
    std::filesystem::copy_file(SAMPLER_SKIN_ARCHIVE, at("KorvelPlayer.vst/Contents/Resources/skin.mrf"));
    PZlibEngine::registerComponent();
    FResourceArchive::registerFileType();
    start();
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UIWizard* wizard = UIWizard::getInstance();
    // The words let a skin describe parts for one platform or plug-in format. This is a VST, so
    // the word of the Audio Unit has to stay undefined.
    EXPECT_TRUE(wizard->isDefined("MacOS"));
    EXPECT_FALSE(wizard->isDefined("AudioUnit"));
    EXPECT_NE(wizard->getDescription().findTemplate("macroEditor"), nullptr);
    CSmoothTrackBall* ball = editor->getTrackBall();
    ASSERT_NE(ball, nullptr);
    // The pointer places the ball; the bend springs back; a wheel step moves it by 0.05.
    EXPECT_TRUE(ball->positionMode);
    EXPECT_TRUE(ball->springX);
    EXPECT_FLOAT_EQ(ball->getWheelInc(), 0.05f);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    editor->close();
}

TEST_F(EditorFixture, WithoutASkinTheWindowOpensEmptyAndSaysWhyOnce) {
    start();
    int hostWindow = 0;
    // A missing skin does not keep the window from opening, it is only empty. The second round
    // would add a second alert if the editor did not remember that it has told the user.
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
        EXPECT_EQ(editor->getWindow()->countChildren(), 0);
        EXPECT_EQ(editor->getKeyboard(), nullptr);
        editor->close();
    }
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_NE(UAlert::getShownMessages()[0].find("skin.mrf"), std::string::npos) << UAlert::getShownMessages()[0];
}

TEST_F(EditorFixture, ParamNamesMakeOneValuePerParameterOfTheZoneBeingEdited) {
    start();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    VstSample* zone = addZone(program);
    plugin->setCurrentSample(zone);
    char cutoffName[128] = {};
    // In the plug-in's numbering the zone's parameters begin at 128, so this is parameter 10 of
    // the zone. The value made for it has the tag 138.
    plugin->getParameterName(128 + 10, cutoffName);
    // With an empty name the text below would be just "param:", which has no value.
    ASSERT_NE(cutoffName[0], 0);
    const std::string cutoff = std::string("param:") + cutoffName;
    // The modulation page already holds the values of the Amount slots the zone's rows name.
    const int32 before = editor->getParameterValues().getCount();
    CmObject* value = editor->getValue(cutoff.c_str());
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->getClassName(), "VstSamplerParameter");
    // A second request returns the object made by the first. Together with the count below this
    // shows that there is one value per parameter, and that names without a match create none.
    EXPECT_EQ(editor->getValue(cutoff.c_str()), value);
    EXPECT_EQ(static_cast<UValue*>(value)->getTag(), 138);
    for (const std::string& name : {std::string("param") + cutoffName, std::string("param:"),
                                    std::string("param:no such parameter"), "param:" + std::string(1000, 'x')})
        EXPECT_EQ(editor->getValue(name.c_str()), nullptr) << name.substr(0, 40);
    EXPECT_EQ(editor->getParameterValues().getCount(), before + 1);

    // A wheel step of a 32768-step parameter is 327 steps and one gesture the host sees, under
    // the index the plug-in gives the edited part's parameter.
    auto* volume = static_cast<UValue*>(editor->getParameterValue(128));
    ASSERT_NE(volume, nullptr);
    // Set without notifying, so the engine does not hear of it. The gestures are cleared after it,
    // and what is recorded then belongs to the wheel step.
    volume->setValue(16384);
    EditHost::gestures.clear();
    volume->increment();
    // A hundredth of 32768 is 327.68, cut to 327. The zone's parameter has to be (16384 + 327) /
    // 32768, about 0.51.
    EXPECT_EQ(volume->getValue(), 16384 + 327);
    EXPECT_NEAR(plugin->getSampleParameter(0), (16384 + 327) / 32768.0, 1e-4);
    EXPECT_EQ(EditHost::gestures, (std::vector<std::pair<char, int>>{{'b', 128}, {'a', 128}, {'e', 128}}));

    // Typing the low key keeps one undo copy of the program first.
    VstSamplerClipboard* clipboard = plugin->getClipboard();
    ASSERT_NE(clipboard, nullptr);
    // -1 means that no undo copy is held, so the change of this number after the typing shows that
    // a copy was made.
    EXPECT_EQ(clipboard->getUndoProgramNumber(), -1);
    static_cast<UValue*>(editor->getParameterValue(204))->fromString("40");
    EXPECT_NE(clipboard->getUndoProgramNumber(), -1);

    // Modulation amounts in semitones.
    auto* amount = dynamic_cast<VstAmountParameter*>(editor->getParameterValue(160));
    ASSERT_NE(amount, nullptr);
    amount->setShowsSemitones(true);
    // The range is 12 semitones to each side, stored as (n + 12) / 24: 7 gives 19 / 24 and -3.5
    // gives 8.5 / 24. 20 is limited to 12 and gives 1.0, and text without a number counts as 0,
    // the middle.
    const struct {
        const char* typed;
        float normalized;
        const char* shown;
    } rows[] = {
        {"7", 19.0f / 24.0f, "7.0"}, {"20", 1.0f, "12.0"}, {"abc", 0.5f, "0.0"}, {"-3.5", 8.5f / 24.0f, "-3.5"}};
    for (const auto& row : rows) {
        amount->fromString(row.typed);
        EXPECT_NEAR(plugin->getSampleParameter(32), row.normalized, 1e-5) << row.typed;
        FTypes::String shown;
        amount->toString(shown);
        EXPECT_STREQ(shown.str(), row.shown) << row.typed;
    }
    // A quick control that moved the cutoff tells its value, unless the user is editing it.
    auto* shownCutoff = static_cast<UValue*>(value);
    ChangeLog cutoffLog;
    shownCutoff->addDependent(&cutoffLog);
    editor->setQuickControl(138, 0.25f);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(cutoffLog.codes, (std::vector<int32>{1}));
    // Between beginEdit and endEdit the value belongs to the user. A change from the engine must
    // not be announced then, or the control would jump while it is being dragged.
    shownCutoff->beginEdit();
    cutoffLog.codes.clear();
    editor->setQuickControl(138, 0.5f);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_TRUE(cutoffLog.codes.empty());
    shownCutoff->endEdit();
    shownCutoff->removeDependent(&cutoffLog);
    // Parameter numbers past the zone's are no parameter; the values go with the window.
    EXPECT_EQ(editor->getParameterValue(VstSampler::kParameterCount), nullptr);
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // Closing throws the parameter values away, so the pointers taken from the editor above are
    // not to be used after this.
    editor->close();
    EXPECT_EQ(editor->getParameterValues().getCount(), 0);
}

// A knob of a skin bound to "param:" and the cutoff's name, dragged with the mouse: the zone's
// cutoff follows and the host sees one gesture around the automation.
TEST_F(EditorFixture, ASkinKnobOnTheCutoffDragsTheZonesParameterInOneGesture) {
    start();
    VstSample* zone = addZone(plugin->getCurrentProgram());
    plugin->setCurrentSample(zone);
    char cutoffName[128] = {};
    plugin->getParameterName(128 + 10, cutoffName);
    // The knob is bound by its name alone: "param:" and the parameter's name as the plug-in gives
    // it. The skin is therefore put together while the test runs.
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        (std::string("<skin><template name=\"knobTest\" size=\"0,0,120,120\"><knob name=\"param:") + cutoffName +
         "\" size=\"10,10,111,111\"/></template></skin>")
            .c_str()));
    // The editor is passed as the controller, so the knob's name is resolved by the editor's
    // getValue.
    UView* built = UIWizard::getInstance()->createView("knobTest", editor);
    ASSERT_NE(built, nullptr);
    auto* knob = dynamic_cast<UKnob*>(built->getFirstChild());
    ASSERT_NE(knob, nullptr);
    auto* window = new UDocWindow(URect(100, 100, 220, 220), UWindow::kNoTitleBar, "knob");
    window->addView(built);
    window->show();
    // The knob mode is a static member that all knobs share. It is set to linear, so that an
    // upward movement changes the value evenly, and put back after the drag.
    const int32 knobMode = UKnob::knobMode;
    UKnob::knobMode = UKnob::kLinear;
    // Parameter and value both start at 0, so the result measures the whole drag. The gestures are
    // cleared afterwards so that this preparation is not counted.
    zone->setParameter(10, 0.0f);
    static_cast<UValue*>(editor->getValue((std::string("param:") + cutoffName).c_str()))->setNormalized(0.0f);
    EditHost::gestures.clear();
    plat::FakeClock clock;
    {
        MouseScript script(knob, clock);
        // Two moves of 50 upwards, 100 in all, have to bring the cutoff to one half. Two moves
        // instead of one show that the gesture is not closed and opened again between them.
        script.hold().moveBy(0, -50).moveBy(0, -50);
        script.click(UPoint(50, 50));
    }
    UKnob::knobMode = knobMode;
    EXPECT_NEAR(zone->getParameter(10), 0.5f, 0.01f);
    // At least a begin, one automation and an end. How many automations lie between depends on the
    // drag, so the loop checks each of them and not their number.
    ASSERT_GE(EditHost::gestures.size(), 3u);
    EXPECT_EQ(EditHost::gestures.front(), (std::pair<char, int>{'b', 138}));
    EXPECT_EQ(EditHost::gestures.back(), (std::pair<char, int>{'e', 138}));
    for (size_t i = 1; i + 1 < EditHost::gestures.size(); ++i)
        EXPECT_EQ(EditHost::gestures[i], (std::pair<char, int>{'a', 138})) << i;
    window->close();
}

// The status bar's program and zone lists, the zone's output and the RAMSave switch.
TEST_F(EditorFixture, TheStatusBarsListsOutputAndRamSaveSwitchActOnTheEngine) {
    start();
    auto value = [&](const char* name) { return static_cast<UValue*>(editor->getValue(name)); };
    // Slot 5 is played first by part 4 on channel 3; slot 12 by no part.
    plugin->partProgram[3] = 4;
    plugin->getVoices()->setChannelMidiChannel(3, 2);
    // Moves the parts that play program 11 to program 0, so its title carries no channel in
    // brackets.
    for (int32 part = 0; part < VstSampler::kPartCount; part++)
        if (plugin->partProgram[part] == 11) plugin->partProgram[part] = 0;
    plugin->getProgram(4)->setName("Five");
    plugin->getProgram(11)->setName("Twelve");
    UMenu* programs = editor->buildProgramListMenu();
    ASSERT_EQ(programs->countItems(), VstSampler::kProgramCount);
    EXPECT_STREQ(programs->getItem(4)->getTitle(), "05. Five [3]");
    EXPECT_STREQ(programs->getItem(11)->getTitle(), "12. Twelve");
    programs->release();
    // The choice is queued before the list opens, since the menu waits for an answer inside
    // setAndNotify. It is named by its title.
    plat::pushMenuChoice("12. Twelve");
    value("programList")->setAndNotify(1);
    EXPECT_EQ(plugin->getCurrentProgram(), plugin->getProgram(11));
    // The value works as a button and has to return to 0, or the next click would not be a change.
    EXPECT_EQ(value("programList")->getValue(), 0);
    value("programList")->setAndNotify(1);
    EXPECT_EQ(plugin->getCurrentProgram(), plugin->getProgram(11)) << "closed without a choice";

    // The zone list: the folder's zones in a sub-menu, then the program's.
    VstSamplerPatch* program = plugin->getCurrentProgram();
    VstSample* top = addZone(program);
    top->setName("Top");
    VstSamplerPatch* folder = program->addFolder();
    ASSERT_NE(folder, nullptr);
    folder->setName("Drums");
    VstSample* kick = addZone(folder);
    kick->setName("Kick");
    plugin->setCurrentSample(top);
    // The item is named by its path through the sub-menu. Its number counts the zones within the
    // folder, so the first one there is 1 although the program has a zone of its own.
    plat::pushMenuChoice("Drums/1. Kick");
    value("sampleList")->setAndNotify(1);
    EXPECT_EQ(plugin->getCurrentSample(), kick);

    // The output choice goes into zone parameter 5 and comes back with the zone.
    const int32 channels = editor->countOutputChannels();
    ASSERT_GT(channels, 0);
    value("sampleOutput")->setAndNotify(0);
    // The parameter stores the choice moved up by 10 and divided by the channels plus 9: with 12
    // channels, output 0 gives 10 / 21. This leaves room for the negative choices down to -9 below
    // the first output.
    EXPECT_NEAR(kick->getParameter(5), 10.0f / float(channels + 9), 1e-5f);
    value("sampleOutput")->setAndNotify(-9);
    EXPECT_EQ(editor->getZoneOutput(kick), -9);
    editor->samplerChanged(IVsEditor::kCurrentZoneChanged);
    EXPECT_EQ(value("sampleOutput")->getValue(), -9);

    // RAMSave: recording, then applied (204 set); with Command the unloaded samples come back.
    value("Learn")->setAndNotify(1);
    EXPECT_EQ(value("Learning")->getValue(), 0);
    // Ending the recording asks a question, so the answer has to be waiting before "Learn" is
    // switched off.
    press(1);
    value("Learn")->setAndNotify(0);
    EXPECT_EQ(value("Learning")->getValue(), 1);
    EXPECT_TRUE(kick->isPurged()) << "no voice played it";
    // Command is held for this one click and released right after it. The controller belongs to
    // the process, and a key left down would change what later clicks mean.
    UController::getController()->setModifiers(4);
    press(1);
    value("Learn")->setAndNotify(1);
    UController::getController()->setModifiers(0);
    EXPECT_EQ(value("Learn")->getValue(), 0);
    EXPECT_FALSE(kick->isPurged()) << "reloaded";
}

// The global, zone and program menus' titles come translated, each once; the about item stands as it is.
TEST_F(EditorFixture, TheGlobalAndZoneMenusTextsAreTranslatedOnce) {
    // A text keeps the translation of its first use, so what this shows is the first use: in a fresh
    // process, where no earlier test has used them.
    auto translatedMenus = [&] {
        start();
        std::filesystem::create_directories(at("prefs"));
        std::filesystem::create_directories(at("KorvelPlayer.vst/Contents"));
        // The language is chosen by a file that holds just the language's key, and the
        // translations come from the bundle's own table.
        std::ofstream(at("prefs/lang.cfg"), std::ios::binary) << "de";
        // The table has an entry for the about item too, with a text that would be wrong. If the
        // menu translated that item, the check of the last title would find it.
        std::ofstream(at("KorvelPlayer.vst/Contents/translation.xml"), std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<LanguageTable>\n  <language key=\"de\">Deutsch</language>\n"
               "  <language key=\"us\">English</language>\n</LanguageTable>\n<StringTable>\n"
               "  <String Key=\"Clear All...\"><de>Alles leeren...</de></String>\n"
               "  <String Key=\"Help...\"><de>Hilfe...</de></String>\n"
               "  <String Key=\"About KorvelPlayer...\"><de>Nicht so</de></String>\n"
               "  <String Key=\"Rename...\"><de>Umbenennen...</de></String>\n</StringTable>\n";
        // The variable has to point to the folder with lang.cfg before the tables are loaded. Both
        // are reset first, so that nothing read during start() remains.
        ScopedEnvironment prefs{"SAMPLER_PREFERENCES_DIR", at("prefs").c_str()};
        UTranslator::get().reset();
        ULanguage::get().reset();
        UTranslator::get().load();
        // Builds the menu anew at each call, so the titles come from the current state of the
        // translations. Entries without a title become empty strings.
        auto titles = [&] {
            UMenu menu;
            editor->buildGlobalMenu(&menu);
            std::vector<std::string> out;
            for (int32 i = 0; i < menu.countItems(); i++)
                out.push_back(menu.getItem(i)->getTitle() ? menu.getItem(i)->getTitle() : "");
            return out;
        };
        std::vector<std::string> shown = titles();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "Alles leeren...");
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Hilfe..."), shown.end());
        EXPECT_EQ(shown.back(), "About KorvelPlayer...");
        // The zone menu's titles too.
        VstSample* zone = addZone(plugin->getCurrentProgram());
        auto renames = [](UMenu& menu) {
            for (int32 i = 0; i < menu.countItems(); i++)
                if (menu.getItem(i)->getTitle() && std::string(menu.getItem(i)->getTitle()) == "Umbenennen...")
                    return true;
            return false;
        };
        UMenu zoneMenu;
        editor->buildZoneMenu(&zoneMenu, zone, false);
        EXPECT_TRUE(renames(zoneMenu));
        UMenu programMenu;
        editor->buildProgramMenu(&programMenu, plugin->getCurrentProgram());
        EXPECT_TRUE(renames(programMenu));
        // A text once translated keeps its translation.
        UTranslator::get().reset();
        ULanguage::get().reset();
        EXPECT_EQ(titles().front(), "Alles leeren...");
    };
    // In this style the child process runs the test program again from its beginning. A plain fork
    // would inherit the texts that earlier tests in this process have already used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed check inside the child does not reach the parent by itself, so the child turns it
    // into its exit code. _Exit leaves at once, without running static destructors.
    EXPECT_EXIT(
        {
            translatedMenus();
            std::_Exit(HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Favourites: the stored names are read at start; Command on a favourite asks for its new name.
TEST_F(EditorFixture, FavouritesAreReadAtStartAndRenamedWithCommand) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    // Written before start(), because the names are read when the plug-in starts. "Fav1" belongs
    // to sub-category 2 and "Fav2" to 3, so the number in the key is one lower.
    defaults->setString(KorvelEditor::kFavoritesGroup, "Fav1", "Mine");
    start();
    EXPECT_STREQ(getSubCategoryName(VsPatchCategory{1, 2}, false), "Mine");
    VstSamplerPatch* program = plugin->getCurrentProgram();
    program->setCategory(1, 0);
    auto* sub = static_cast<UValue*>(editor->getValue("progSubCategory"));
    ASSERT_NE(sub, nullptr);
    // Without Command the sub-category is only set.
    sub->setAndNotify(3);
    EXPECT_EQ(program->getSubCategory(), 3);
    EXPECT_EQ(defaults->getString(KorvelEditor::kFavoritesGroup, "Fav2"), nullptr);
    UController* controller = UController::getController();
    ASSERT_NE(controller, nullptr);
    controller->setModifiers(UKeyCode::kCommand);
    // Releases the modifiers in its destructor, so they are also reset when a failed assertion
    // leaves the test early.
    struct Keys {
        UController* controller;
        ~Keys() { controller->setModifiers(0); }
    } keys{controller};
    // Blanks around the answer are removed, a cancelled dialog keeps the name of the row before,
    // and 300 characters are cut to 127. The rows therefore have to run in this order.
    const struct {
        std::optional<std::string> answer;
        std::string shown;
    } rows[] = {{std::string("  My Pads "), "My Pads"},
                {std::nullopt, "My Pads"}, // cancelled: nothing changes
                {std::string(300, 'x'), std::string(127, 'x')}};
    for (const auto& row : rows) {
        UCommonDialog::scriptAnswer(row.answer);
        sub->setAndNotify(3);
        EXPECT_STREQ(getSubCategoryName(VsPatchCategory{1, 3}, false), row.shown.c_str());
        const char* stored = defaults->getString(KorvelEditor::kFavoritesGroup, "Fav2");
        ASSERT_NE(stored, nullptr);
        EXPECT_STREQ(stored, row.shown.c_str());
    }
    // The names are held in tables of the process, so they are cleared together with the stored
    // defaults. Otherwise later tests of the category names would find them.
    setUserFavoriteName(0, "");
    setUserFavoriteName(1, "");
    defaults->removeDefaults(KorvelEditor::kFavoritesGroup, 0);
}

TEST_F(EditorFixture, TheStatusRefreshesEvery32ndIdleStepAndTheSelectionStatusFollowsTheZones) {
    start();
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    auto value = [&](const char* name) { return static_cast<UValue*>(editor->getValue(name)); };
    FMessage idle("Idle");
    // The counters are written as the audio thread would leave them, a new number before each idle
    // step. The shown number changes at steps 32 and 64: at 31 it is still 0, and at 63 it still
    // shows 32.
    for (int step = 1; step <= 64; step++) {
        plugin->renderedVoices.store(step, std::memory_order_relaxed);
        // One bit per part, counted from 0, so bit 3 lights "midiActivity4".
        plugin->activeParts.store(1u << 3, std::memory_order_relaxed);
        editor->notify(&idle);
        if (step == 31) {
            EXPECT_EQ(value("VoicesAllocated")->getValue(), 0);
        }
        if (step == 32 || step == 63) {
            EXPECT_EQ(value("VoicesAllocated")->getValue(), 32);
        }
    }
    EXPECT_EQ(value("VoicesAllocated")->getValue(), 64);
    EXPECT_EQ(value("VoicesAllocatedMax")->getValue(), 64);
    EXPECT_EQ(value("midiActivity4")->getValue(), 1);
    EXPECT_EQ(value("midiActivity1")->getValue(), 0);
    // Resets the displayed maximum without waiting for the next refresh. No idle step follows
    // before the check, so the voices still counted do not raise it again.
    value("VoicesAllocatedMaxReset")->setAndNotify(1);
    EXPECT_EQ(value("VoicesAllocatedMax")->getValue(), 0);
    editor->close();

    VstSamplerPatch* program = plugin->getCurrentProgram();
    VstSample* first = addZone(program);
    VstSample* second = addZone(program);
    plugin->editSelectedZonesOnly = true;
    // With the select-edit mode on, the status is 3 for no selected zone, 0 for one and 1 for
    // several. With the mode off it is 2, even though both zones are selected.
    const struct {
        bool first, second, selectEdit;
        int32 status;
    } rows[] = {{false, false, true, 3}, {true, false, true, 0}, {true, true, true, 1}, {true, true, false, 2}};
    for (const auto& row : rows) {
        first->setSelected(row.first);
        second->setSelected(row.second);
        // The value writes the mode through to the plug-in, and the code 1004 makes the status
        // read the selection again. The zones were changed directly and do not announce it here.
        value("SelectEditMode")->setAndNotify(row.selectEdit ? 1 : 0);
        editor->samplerChanged(1004);
        EXPECT_EQ(value("SelectionStatus")->getValue(), row.status) << row.first << row.second << row.selectEdit;
    }
    EXPECT_FALSE(plugin->editSelectedZonesOnly);

    // Typed names rename the current program and zone.
    plugin->setCurrentSample(first);
    static_cast<UStringValue*>(editor->getValue("currentProgramName"))->setTextAndNotify("Brass");
    EXPECT_STREQ(program->getName(), "Brass");
    static_cast<UStringValue*>(editor->getValue("currentSampleName"))->setTextAndNotify("Horn");
    char name[VstSampleParameters::kNameSize + 1] = {};
    first->getName(name);
    EXPECT_STREQ(name, "Horn");
}

TEST_F(EditorFixture, ClosingTheEditorWhileItsDialogRunsEndsTheDialog) {
    start();
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(wizard->addDescriptionText(
        "<skin><template name=\"PlayerOptionsDialog\" size=\"0,0,200,80\" buttons=\"ok\"/></skin>"));
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    bool dialogGone = false;
    // Unlike the hooks of the other dialog tests, this one does not end the modal loop itself.
    // Closing the editor has to do that.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        // The host hides the editor while its dialog shows.
        editor->close();
        UDesktop* desktop = UDesktop::getDesktop();
        dialogGone = desktop && desktop->getFrontModalWindow() == nullptr;
        // The dialog's window is gone with it, and so is its loop.
    });
    auto* value = new UValue;
    value->setController(editor, KorvelEditor::kOptionsDialogTag, false);
    value->setValue(1);
    editor->update(value, 0);
    value->release();
    plat::setModalLoopHook(nullptr);
    EXPECT_TRUE(dialogGone);
    EXPECT_EQ(editor->getWindow(), nullptr);
    // The kept window goes at the next idle step.
    if (UController* controller = UController::getController()) controller->runIdle();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    editor->close();
}

TEST_F(EditorFixture, ThePatternFillIsKeptInTheDefaults) {
    start();
    EXPECT_TRUE(editor->getPatternFill());
    editor->setPatternFill(false);
    EXPECT_FALSE(editor->getPatternFill());
    editor->setPatternFill(true);
    EXPECT_TRUE(editor->getPatternFill());
    editor->setShowSampleRange(false);
    EXPECT_FALSE(editor->getShowSampleRange());
    // Starts with a number that the switch cannot store, so a 0 found afterwards was really read
    // from the defaults.
    int32 stored = -1;
    ASSERT_TRUE(FDefaultPool::getGlobal()->getInt("General", "Show Samples Range on Keyboard", stored));
    EXPECT_EQ(stored, 0);
}

TEST_F(EditorFixture, TheCategoryMenusFollowThePatchCategoryTable) {
    start();
    auto* menu = new UMenu;
    ASSERT_TRUE(editor->buildCategoryMenu(menu, nullptr, false, true));
    std::vector<int32> tags;
    collectTags(menu, tags);
    ASSERT_GE(tags.size(), 3u);
    // "All", then the categories by number, a separator before number 2.
    EXPECT_EQ(tags[0], -1);
    // The entry after "All" is category 0, so the tag at position i has to be i - 1.
    for (size_t i = 1; i < tags.size(); i++)
        EXPECT_EQ(tags[i], int32(i) - 1);
    // Item 3 follows "All", category 0 and category 1. The separator is an item of the menu but
    // has no place in the collected tags.
    EXPECT_TRUE(menu->getItem(3)->isSeparator());
    menu->release();

    menu = new UMenu;
    ASSERT_TRUE(editor->buildCategoryMenu(menu, nullptr, true, false));
    tags.clear();
    collectTags(menu, tags);
    // Sub-menus tag their sub-categories category x 65536 + number, counting from 0 in each.
    ASSERT_FALSE(tags.empty());
    // The first entry is category 0, number 0, and so has the tag 0. Category 1 begins at 1 x
    // 65536 + 0 = 65536.
    EXPECT_EQ(tags[0], 0);
    EXPECT_NE(std::find(tags.begin(), tags.end(), 65536), tags.end());
    menu->release();

    // The sub-category menu is rebuilt, not added to.
    menu = new UMenu;
    editor->buildSubCategoryMenu(menu, 1, nullptr, 0, false);
    const int32 count = menu->countItems();
    // The second call works on a menu that is already filled. An equal count shows that the old
    // entries were removed first.
    editor->buildSubCategoryMenu(menu, 1, nullptr, 0, false);
    EXPECT_EQ(menu->countItems(), count);
    menu->release();
    EXPECT_FALSE(editor->buildCategoryMenu(nullptr, nullptr, false, false));

    // The category values follow the current program and set it.
    VstSamplerPatch* program = plugin->getCurrentProgram();
    program->setCategory(1, 2);
    editor->samplerChanged(1001);
    auto* category = static_cast<UValue*>(editor->getValue("progCategory"));
    auto* subCategory = static_cast<UValue*>(editor->getValue("progSubCategory"));
    EXPECT_EQ(category->getValue(), 1);
    EXPECT_EQ(subCategory->getValue(), 2);
    // Both open a menu: every category, and the sub-categories of the program's category.
    UMenu* categories = static_cast<UMenuValue*>(category)->getUMenu();
    ASSERT_NE(categories, nullptr);
    EXPECT_GT(categories->countItems(), 2);
    EXPECT_STREQ(categories->getItem(0)->getTitle(), getMainCategoryName(VsPatchCategory{0, 0}, false));
    UMenu* subCategories = static_cast<UMenuValue*>(subCategory)->getUMenu();
    ASSERT_NE(subCategories, nullptr);
    EXPECT_GT(subCategories->countItems(), 2);
    // A new main category puts the sub-category back to 0, since the old number 2 would name
    // something else there. The sub-category is then set on its own and leaves the category alone.
    category->setAndNotify(3);
    EXPECT_EQ(program->getMainCategory(), 3);
    EXPECT_EQ(program->getSubCategory(), 0);
    subCategory->setAndNotify(1);
    EXPECT_EQ(program->getSubCategory(), 1);
}
