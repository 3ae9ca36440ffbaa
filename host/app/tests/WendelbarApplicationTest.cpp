/*
 * Runs a WendelbarApplication through its life against a test plug-in and the plat layer's
 * windows, events and audio devices, and checks what a user would meet: menus, panels, alerts,
 * stored settings and the way it ends. The fixture builds the application and its menu bar. A test
 * then prepares defaults, files or devices, calls started() where plug-in, editor and audio are
 * needed, and sends menu commands as messages to notify. Preparation has to come before started(),
 * which acts on the stored values and on the devices present. Defaults, the plug-in table's time
 * info and the modal hook outlast a single application, so they are put back afterwards.
 */
#include "host/app/WendelbarApplication.h"
#include "host/app/VstPlug.h"
#include "host/app/VstPlugEditorWind.h"
#include "host/app/VstPlugTable.h"
#include "host/app/WendelbarAudio.h"
#include "host/app/WendelbarConsole.h"
#include "host/app/WendelbarMidi.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/app/tests/MidiTestSupport.h"
#include "host/app/WendelbarSetup.h"
#include "host/app/WendelbarSetupDialog.h"
#include "host/audio/AsioSetup.h"
#include "host/app/tests/HostAppTestSupport.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/windows/UAboutDialog.h"
#include "framework/ui/controls/UImage.h"
#include "platform/PlatCoreEvents.h"
#include "platform/PlatWindows.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns a menu into a list of strings that can be compared in one go. Both spellings of a
// separator come out as "-", and a row without a title as an empty string, so a null title never
// reaches std::string.
std::vector<std::string> titles(UMenu* menu) {
    std::vector<std::string> out;
    for (int32 i = 0; i < menu->getItems().getCount(); ++i) {
        auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
        const char* title = item->getTitle();
        const std::string text = title ? title : "";
        out.push_back(text == UMenuItem::kSeparatorTitle || text == "~-~" ? "-" : text);
    }
    return out;
}

// Holds one application for each test. The base class gets the plug-in's path, and flagsVariable
// is set after the base but before the constructor's body, so the flags are in the environment
// before the application exists. Members go after the destructor's body, so the flags also last
// until the application has been released.
class WendelbarApplicationTest : public HostFixture {
protected:
    explicit WendelbarApplicationTest(const char* module = SAMPLER_TEST_EFFECT_PATH, const char* flags = "")
        : HostFixture(module), flagsVariable("SAMPLER_TEST_EFFECT_FLAGS", flags) {
        // Settings left by an earlier test would decide whether this one counts as a first start,
        // so the group is emptied before the application is made.
        FDefaultPool::getGlobal()->removeDefaults(WendelbarApplication::kGroup, 0);
        app = new WendelbarApplication("Wendelbar Standalone");
        controller->setMenuBar(app->createMenuBar());
    }
    ~WendelbarApplicationTest() override {
        // A test that releases the application itself must set app to null, or it would be
        // released a second time here. The defaults are removed after the release, so that
        // settings written while the application shuts down go with them.
        if (app) app->release();
        FDefaultPool::getGlobal()->removeDefaults(WendelbarApplication::kGroup, 0);
    }
    // Hands the command straight to the application's notify, without the menu or the mouse. The
    // message belongs to this function and is released after the call. The result of notify is
    // dropped, so a test that needs it builds its own message.
    void select(int32 tag) {
        FMessage* message = new FMessage;
        message->setName("MenuSelect");
        message->setInt("Tag", tag);
        app->notify(message);
        message->release();
    }

    ScopedEnvironment flagsVariable;
    WendelbarApplication* app = nullptr;
};

// The "h" reaches the test module through SAMPLER_TEST_EFFECT_FLAGS and makes it offer help and an
// about window, which it does not do with the empty flags of the base fixture.
class WendelbarWithHelp : public WendelbarApplicationTest {
protected:
    WendelbarWithHelp() : WendelbarApplicationTest(SAMPLER_TEST_EFFECT_PATH, "h") {}
};

// With "e" in its flags the test module loads but has no editor to open, which is a later failure
// than a module that is not there.
class WendelbarWithoutEditor : public WendelbarApplicationTest {
protected:
    WendelbarWithoutEditor() : WendelbarApplicationTest(SAMPLER_TEST_EFFECT_PATH, "e") {}
};

// A null module path leaves the bundle without a plug-in, so started() finds nothing to load.
class WendelbarWithoutPlugIn : public WendelbarApplicationTest {
protected:
    WendelbarWithoutPlugIn() : WendelbarApplicationTest(nullptr) {}
};

} // namespace

TEST_F(WendelbarApplicationTest, TheFileMenuHasTheProgramsCommandsAndKeys) {
    UMenuBar* bar = controller->getMenuBar();
    ASSERT_NE(bar, nullptr);
    UMenu* file = app->getFileMenu();
    EXPECT_GE(bar->indexOf(file), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(titles(file),
              (std::vector<std::string>{"Preferences...", "-", "Save Program", "Load Program", "Save Bank", "Load Bank",
                                        "-", "Reset MIDI", "VU Meters", "-", "Quit"}));
    // For the letter keys the second value is the letter plus 0x50: 'S' is 83, so the entry holds
    // 163. An empty key stands for a row that must have no shortcut.
    struct Case {
        int32 tag;
        UKeyCode key;
    } cases[] = {
        {1001, {0, 40, UKeyCode::kCommand}},
        {1002, {'S', 'S' + 0x50, UKeyCode::kCommand}},
        {1003, {'O', 'O' + 0x50, UKeyCode::kCommand}},
        {1004, {}},
        {1005, {}},
        {1007, {'R', 'R' + 0x50, UKeyCode::kCommand}},
        {7, {'Q', 'Q' + 0x50, UKeyCode::kCommand}},
    };
    for (const Case& c : cases) {
        UMenuItem* item = file->findItemByTag(c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        UKeyCode key;
        // The row has to report a shortcut exactly when the table has one. For 1004 and 1005
        // getShortcut must return false, and key is then not compared.
        EXPECT_EQ(item->getShortcut(key), !c.key.isZero()) << c.tag;
        if (!c.key.isZero()) {
            EXPECT_TRUE(key.isSameAs(c.key)) << c.tag;
        }
        // The target is the same object that select notifies, so choosing the row and calling
        // select reach the same code.
        EXPECT_EQ(item->getTarget(), static_cast<CmObject*>(app)) << c.tag;
    }
    EXPECT_STREQ(file->findItemByTag(1001)->getName().str(), "preferences item");
    EXPECT_STREQ(file->findItemByTag(7)->getName().str(), "quit item");
    ASSERT_NE(bar->getHelpMenu(), nullptr);
    EXPECT_EQ(bar->getHelpMenu(), app->getHelpMenu());
    // The help menu exists from the start but is filled by started(), because its rows depend on
    // what the plug-in offers.
    EXPECT_TRUE(titles(app->getHelpMenu()).empty());
    // Without a plug-in the file commands do nothing.
    for (int32 tag : {1002, 1003, 1004, 1005, 1007, 1012})
        select(tag);
}

TEST_F(WendelbarApplicationTest, TheConsoleCommandOpensMetersThatFollowThePlugInsOutputs) {
    app->started();
    ASSERT_NE(app->getAudio(), nullptr);
    EXPECT_EQ(WendelbarConsole::getCurrent(), nullptr);
    select(WendelbarApplication::kTagConsole);
    WendelbarConsole* console = WendelbarConsole::getCurrent();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(app->getAudio()->getDisplay(), console);
    ASSERT_EQ(console->countMeters(), app->getPlug()->getNumOutputs());
    // A note at velocity 127 makes the test module play full scale.
    VstMidiEvent note{};
    // 0x90 is a note-on for the first MIDI channel and 60 the key. The cast is written out because
    // 144 does not fit a signed char.
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = char(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 127;
    VstEvents events{};
    events.numEvents = 1;
    // The list holds a pointer to the note and no copy, so note has to stay alive for as long as
    // the plug-in may read the list.
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    app->getPlug()->dispatch(effProcessEvents, 0, 0, &events);
    // The blocks are run by hand on this thread, so the level is there without waiting for a
    // device. The refresh has to follow them, as it brings the measured level to the meters.
    for (int block = 0; block < 4; ++block)
        app->getAudio()->process();
    console->refresh();
    EXPECT_GT(console->getMeter(0)->getNormalized(), 0.0f);
    // A second command opens another panel on the same console.
    select(WendelbarApplication::kTagConsole);
    EXPECT_EQ(WendelbarConsole::getCurrent(), console);
}

// The panels the program opens (the preferences on a first start, the meters) close with it: a
// window left behind keeps its view and its backbuffer to the end of the process.
TEST_F(WendelbarApplicationTest, ThePanelsItOpenedCloseWithTheProgram) {
    // Counted before started(), so that each window the program opens lies above this number and
    // the final comparison can be exact.
    const std::size_t before = plat::windowOrder().size();
    app->started();
    ASSERT_NE(app->getPreferencesPanel(), nullptr);
    select(WendelbarApplication::kTagConsole);
    select(WendelbarApplication::kTagConsole);
    ASSERT_NE(WendelbarConsole::getCurrent(), nullptr);
    EXPECT_EQ(WendelbarConsole::getCurrent()->countWindows(), 2);
    // The three are the preferences and two meter panels. The plug-in's editor may add more, hence
    // at least and not exactly.
    EXPECT_GE(plat::windowOrder().size(), before + 3);
    plat::updateWindows();
    // A panel the user closed is not closed again.
    UWindow* meters = UDesktop::getDesktop()->getFrontPanel();
    ASSERT_NE(meters, nullptr);
    ASSERT_STREQ(meters->getName().str(), "VU Meters");
    meters->close();
    // The console drops the closed window from its count, 2 to 1, while the other panel keeps the
    // console itself alive.
    EXPECT_EQ(WendelbarConsole::getCurrent()->countWindows(), 1);
    // The release has to close the preferences and the remaining meter panel. The pointer is then
    // cleared for the fixture's destructor.
    app->release();
    app = nullptr;
    EXPECT_EQ(plat::windowOrder().size(), before);
}

TEST_F(WendelbarApplicationTest, StartsTheEditorAndTheAudioAndOpensThePreferencesOnFirstStart) {
    app->started();
    ASSERT_NE(app->getPlug(), nullptr);
    ASSERT_NE(app->getPlug()->editorWindow, nullptr);
    ASSERT_NE(app->getAudio(), nullptr);
    EXPECT_TRUE(app->getAudio()->getSetup()->isRunning());
    EXPECT_FALSE(app->getPlug()->isSuspended());
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    // The test module offers neither help nor about: the web entries only.
    EXPECT_EQ(titles(app->getHelpMenu()),
              (std::vector<std::string>{"Morvantic Home Page", "Users Forum", "Product Updates"}));
    ASSERT_NE(app->getPreferencesPanel(), nullptr) << "first start";
    EXPECT_STREQ(app->getPreferencesPanel()->getName().str(), "Preferences");
    // The fixture emptied the group, so a 1 found here was written by this start. It is what keeps
    // the preferences closed the next time.
    int32 first = 0;
    EXPECT_TRUE(
        FDefaultPool::getGlobal()->getInt(WendelbarApplication::kGroup, WendelbarApplication::kFirstStartKey, first));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(VstPlugTable::getTimeInfo().sampleRate, 44100);
    EXPECT_EQ(VstPlugTable::getTimeInfo().tempo, 120);

    // The quit query: Cancel keeps running, Quit is asked once.
    UAlert::scriptAnswers({2});
    EXPECT_FALSE(app->canQuit());
    EXPECT_EQ(UAlert::getShownMessages().back(), "Do you want to quit Wendelbar Standalone?");
    UAlert::scriptAnswers({1});
    EXPECT_TRUE(app->canQuit());
    // No answer is scripted for the third call. The number of alerts must stay the same, which
    // shows that the agreement to quit is remembered.
    const std::size_t asked = UAlert::getShownMessages().size();
    EXPECT_TRUE(app->canQuit());
    EXPECT_EQ(UAlert::getShownMessages().size(), asked);
}

TEST_F(WendelbarApplicationTest, ALaterStartLeavesThePreferencesClosedAndKeepsAStoredSignature) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    // Marks the first start as done. The other three values must be stored before started() reads
    // them: 90 and 3 are taken over, while the 0 is refused and leaves 4 in place.
    pool->setInt(WendelbarApplication::kGroup, WendelbarApplication::kFirstStartKey, 1);
    pool->setInt(WendelbarApplication::kGroup, "Tempo", 90);
    pool->setInt(WendelbarApplication::kGroup, "SigNumerator", 3);
    pool->setInt(WendelbarApplication::kGroup, "SigDenominator", 0);
    app->started();
    ASSERT_NE(app->getAudio(), nullptr);
    EXPECT_EQ(app->getPreferencesPanel(), nullptr);
    // The application menu's Preferences row (the system's command) opens them, also on a start
    // that registered no command of that name.
    plat::CoreEvent preferencesEvent;
    // The class 'aevt' with the ID 'pref' is the event macOS sends for its Preferences command. It
    // goes to the application target and not through select, so the whole way from the system's
    // event to the panel is covered.
    preferencesEvent.eventClass = plat::fourCharCode("aevt");
    preferencesEvent.eventID = plat::fourCharCode("pref");
    plat::applicationTarget().send(*plat::makeAppleEvent(preferencesEvent));
    // Events still waiting are handled here, before the panel is looked for.
    controller->flushEvents();
    EXPECT_NE(app->getPreferencesPanel(), nullptr) << "the system's Preferences command";
    EXPECT_EQ(VstPlugTable::getTimeInfo().tempo, 90);
    EXPECT_EQ(VstPlugTable::getTimeInfo().timeSigNumerator, 3);
    EXPECT_EQ(VstPlugTable::getTimeInfo().timeSigDenominator, 4) << "a denominator of 0 keeps the previous one";
    app->release();
    app = nullptr;
    EXPECT_EQ(VstPlugTable::getGlobal(), nullptr) << "shut down";
    // The application's table is gone by now, so a temporary one puts the tempo back to 120 and
    // the signature to 4/4. Otherwise the 90 and 3/4 of this test could show up in a later one.
    VstPlugTable restore(nullptr, false);
    restore.setTempoAndSignature(48000, 120, 4, 4);
}

TEST_F(WendelbarWithHelp, APlugInThatOffersHelpAndAboutGetsTheirEntries) {
    FDefaultPool::getGlobal()->setInt(WendelbarApplication::kGroup, WendelbarApplication::kFirstStartKey, 1);
    app->started();
    EXPECT_EQ(titles(app->getHelpMenu()),
              (std::vector<std::string>{"Help...", "-", "Morvantic Home Page", "Users Forum", "Product Updates", "-",
                                        "About plugin"}));
    EXPECT_EQ(app->getHelpMenu()->findItemByTag(1012) != nullptr, true);
    UMenuItem* about = app->getHelpMenu()->findItemByTag(16);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->getName().str(), "about item");
    // For these rows the test asks that they exist and that their commands can be sent. What the
    // commands return is not looked at.
    for (int32 tag : {1009, 1010, 1011}) {
        ASSERT_NE(app->getHelpMenu()->findItemByTag(tag), nullptr) << tag;
        select(tag);
    }
    // Help and About are the plug-in's to show; its 1 ends the command.
    const struct {
        int32 tag;
        VstInt32 value;
    } shown[] = {{1012, plat::vstFourCC("SHel")}, {16, plat::vstFourCC("SAbo")}};
    for (const auto& c : shown) {
        FMessage message("MenuSelect");
        message.setInt("Tag", c.tag);
        EXPECT_EQ(app->notify(&message), 1) << c.tag;
        EXPECT_EQ(app->getPlug()->dispatch(effVendorSpecific, VstPlug::kVendorIndex, plat::vstFourCC("?Lst")),
                  VstIntPtr(c.value))
            << c.tag;
    }
}

TEST_F(WendelbarApplicationTest, TheProgramsAboutWindowNamesThePlugInAlongItsBottom) {
    // The picture the program's bundle ships, in the bundle of the test.
    const std::filesystem::path resources = std::filesystem::path(contents) / "Resources";
    // The folder may already be there and an earlier run may have left the picture, so neither
    // counts as an error. The copy has to be in place before the About command loads it.
    std::filesystem::create_directories(resources);
    std::filesystem::copy_file(std::filesystem::path(SAMPLER_WENDELBAR_BUNDLE) / "Contents/Resources/bmp01000.png",
                               resources / "bmp01000.png", std::filesystem::copy_options::overwrite_existing);
    FDefaultPool::getGlobal()->setInt(WendelbarApplication::kGroup, WendelbarApplication::kFirstStartKey, 1);
    app->started();
    ASSERT_NE(app->getPlug(), nullptr);
    // The plug-in shows no about window of its own: the About command shows the program's.
    bool shown = false;
    // The dialog no longer exists when select returns, so the hook copies frames, name and font
    // into these locals instead of keeping pointers to views.
    URect frame, labelFrame, pictureFrame;
    std::string name;
    UFont font;
    // The About command does not return while its window is open. The hook is called from inside
    // that modal loop and is the one place where the test can look at the dialog and close it.
    plat::setModalLoopHook([&](plat::WindowRef) {
        auto* about = dynamic_cast<UAboutDialog*>(UDesktop::getDesktop()->getFrontModalWindow());
        // The hook can run several times and for other modal windows. The first about dialog is
        // recorded and later calls change nothing.
        if (!about || shown) return;
        shown = true;
        frame = about->getFrame();
        for (UView* child = about->getFirstChild(); child; child = about->getNextChild(child)) {
            if (dynamic_cast<UImage*>(child)) pictureFrame = child->getFrame();
            // The dialog can hold several labels, so the one wanted is recognised by its text, the
            // plug-in's name.
            if (auto* label = dynamic_cast<ULabel*>(child); label && label->getName() == app->getPlug()->getName()) {
                name = label->getName().str();
                labelFrame = label->getFrame();
                font = label->getFont();
            }
        }
        // A click closes the box, which then goes with the end of its loop.
        about->mouseDown(UPoint(5, 5));
        EXPECT_TRUE(about->isClosed());
    });
    select(UApplication::kTagAbout);
    // The hook refers to locals of this test and must be gone before they are.
    plat::setModalLoopHook(nullptr);
    // If the hook never met the dialog, the checks below would compare empty rectangles, so the
    // test stops here.
    ASSERT_TRUE(shown);
    EXPECT_EQ(pictureFrame, URect(0, 0, 420, 260)) << "the picture of resource 1000 fills the window";
    EXPECT_EQ(frame.getWidth(), 420);
    EXPECT_EQ(name, app->getPlug()->getName());
    // The label takes the lowest 25 units over the full width. In a window as high as the 260 of
    // the picture that is 235 to 260.
    EXPECT_EQ(labelFrame, URect(0, frame.getHeight() - 25, frame.getWidth(), frame.getHeight()));
    EXPECT_EQ(font.getSize(), 12);
    EXPECT_EQ(font.getStyle(), UFont::kBold);
    EXPECT_STREQ(font.getName(), UFont(4, 12, 0, 0, 1.0f).getName()) << "theme font 4";
    EXPECT_EQ(font.getColor(), UColor(0xFFFF, 0xFFFF, 0xFFFF));
}

TEST_F(WendelbarApplicationTest, TheMidiCollectorFeedsTheEngineAndResetMidiGoesThroughIt) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    pool->setInt(WendelbarApplication::kGroup, WendelbarApplication::kFirstStartKey, 1);
    // Names a port that does not exist, so the start has to cope with a failed connection: the
    // collector is still made and its input stays unconnected.
    pool->setString(WendelbarMidi::kGroup, WendelbarMidi::kPortKey, "a port that has gone");
    app->started();
    WendelbarMidi* midi = app->getMidi();
    ASSERT_NE(midi, nullptr);
    ASSERT_NE(app->getAudio(), nullptr);
    EXPECT_EQ(app->getAudio()->getMidi(), midi);
    EXPECT_EQ(midi->getInput()->countConnections(), 0) << "the stored port is not there";
    // The preferences work on the collector's input.
    const WendelbarSetup::Services services = WendelbarSetup::currentServices();
    EXPECT_EQ(services.midiInput, static_cast<PPort*>(midi->getInput()));
    EXPECT_NE(services.resetMidi, nullptr);
    // The command puts its messages into the collector and they come out when a block is
    // collected, just as played notes do.
    select(WendelbarApplication::kTagResetMidi);
    EventBlock block(256);
    const std::vector<MidiBytes> reset = block.collect(*midi);
    // Seven messages for each of the 16 channels make 112. Index 4 is the fifth message of the
    // first channel, controller 123 with value 0, which is All Notes Off. The size is asserted
    // first because the next line indexes the list.
    ASSERT_EQ(reset.size(), 16u * 7);
    EXPECT_EQ(reset[4], (MidiBytes{0xB0, 123, 0}));
    app->release();
    app = nullptr;
    // Read after the release, when the port's name has been stored again. The name that was put
    // there at the top must not survive, since no such port was connected.
    const char* stored = pool->getString(WendelbarMidi::kGroup, WendelbarMidi::kPortKey);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "") << "no port was connected";
}

TEST_F(WendelbarWithoutPlugIn, TheProgramIsNamedAfterItsBundle) {
    EXPECT_EQ(WendelbarApplication::getBundleDisplayName(), "Wendelbar") << "no Info.plist";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the name is asked for again. The two keys hold different names, which shows that
    // CFBundleName is preferred to CFBundleExecutable. The second call must read the file afresh
    // and not repeat its first answer.
    std::ofstream(contents + "/Info.plist")
        << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n<key>CFBundleExecutable</key>"
           "<string>Wendelbar</string>\n<key>CFBundleName</key><string>Tessel</string>\n</dict></plist>\n";
    EXPECT_EQ(WendelbarApplication::getBundleDisplayName(), "Tessel");
}

TEST_F(WendelbarWithoutPlugIn, AMissingPlugInIsNamedOnceAndTheProgramEnds) {
    app->started();
    EXPECT_EQ(app->getPlug(), nullptr);
    // The whole list is compared, so a second alert for the same failure would fail the test too.
    EXPECT_EQ(UAlert::getShownMessages(),
              (std::vector<std::string>{"Plugin \"" + contents + "/plugin.vst\" not found!"}));
    EXPECT_TRUE(controller->isQuitting());
    EXPECT_EQ(app->getAudio(), nullptr);
}

TEST_F(WendelbarWithoutEditor, APlugInWithoutEditorEndsTheProgram) {
    app->started();
    // A single alert is expected here as well: once the editor has failed, nothing may report a
    // further problem on the way out.
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"Failed to open Plugin Editor!"}));
    EXPECT_TRUE(controller->isQuitting());
    EXPECT_EQ(app->getAudio(), nullptr);
}

TEST_F(WendelbarApplicationTest, NoAudioDeviceEndsTheProgram) {
    // The removal is delivered by the flush before started() runs, so the engine finds an empty
    // device list.
    plat::clearAudioDevices();
    plat::flushAudioNotices();
    app->started();
    EXPECT_EQ(app->getAudio(), nullptr);
    // The audio's alert is the sole one, so plug-in and editor were opened without complaint
    // before the engine failed.
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"Audio Engine could not be started !"}));
    EXPECT_TRUE(controller->isQuitting());
}
