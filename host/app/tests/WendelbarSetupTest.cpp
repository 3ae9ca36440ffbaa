/*
 * Opens the preferences panel on a fake plug-in, virtual audio devices and test MIDI ports, and
 * checks what it shows and what its values do. Tests find a value by its tag and change it with
 * setAndNotify, as a user's choice would; the panel then acts on the engine, the MIDI input or the
 * stored defaults. With an engine the panel offers audio, MIDI and tempo, without one MIDI alone.
 * Devices, defaults, alerts and ports are shared by the whole process, so the fixture clears them
 * before and after each test.
 */
#include "host/app/WendelbarSetupDialog.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/windows/UNibDialog.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "host/app/VstPlug.h"
#include "host/app/WendelbarApplication.h"
#include "host/app/WendelbarAudio.h"
#include "host/app/tests/FakeEffectTestSupport.h"
#include "host/audio/AsioSetup.h"
#include "host/audio/HALDriver.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/ports/PPortValue.h"
#include "platform/PlatAudio.h"
#include "platform/PlatMenus.h"
#include "platform/PlatNib.h"
#include "platform/PlatWindows.h"

#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A plug-in of seven outputs: a 5.1 bus and a mono one.
class SurroundEffect : public FakeEffect {
public:
    // Pins 0 to 5 are flagged as speakers and labelled Main 1 to Main 6. Pin 6 has no flag and the
    // plain label Mono, whose format ignores the number. The output count is set here because the
    // base is built with other counts.
    SurroundEffect() : FakeEffect(1, 1) {
        effect.numOutputs = 7;
        for (int i = 0; i < 7; ++i) {
            std::snprintf(pins[i].label, sizeof pins[i].label, i < 6 ? "Main %d" : "Mono", i + 1);
            pins[i].flags = i < 6 ? kVstPinUseSpeaker : 0;
            pins[i].arrangementType = 15;
        }
    }
};

// Describes a device with one output stream at 48000 Hz. One that is not alive still appears in
// the driver list but fails to open, which the tests of failing drivers rely on.
plat::AudioDeviceDescription device(const char* name, bool alive, UInt32 channels) {
    plat::AudioDeviceDescription out;
    out.name = name;
    out.maker = "M";
    out.frames = 256;
    out.alive = alive;
    out.outputs.push_back(plat::streamOffering({48000}, {channels}));
    return out;
}

// Holds what the panel works on and owns its life. The constructor starts no engine, so a test can
// first add devices or change defaults, or do without an engine to get the slave mode.
class WendelbarSetupTest : public ControlFixture {
protected:
    WendelbarSetupTest() {
        // Without these keys the panel starts from its own values, and a test can tell that a
        // stored value was written by the panel.
        for (const char* key : {"Tempo", "SigNumerator", "SigDenominator", WendelbarApplication::kHybridKey})
            FDefaultPool::getGlobal()->getDefaults(WendelbarApplication::kGroup, 0, true)->remove(key);
        FDefaultPool::getGlobal()->removeDefaults(WendelbarAudio::kDefaultsGroup, 0);
        // The panel remembers its size and place: each test starts without.
        FDefaultPool::getGlobal()->removeDefaults("WendelbarSetupDialog", 0);
        UAlert::clearShownMessages();
        // A builder of its own with the template alone, whichever test ran before.
        UIWizard::deleteInstance();
        WendelbarSetup::loadTemplate();
        plat::clearMenuChoices();
        plat::clearAudioDevices();
        desk = plat::addAudioDevice(device("Desk", true, 8));
        plat::addAudioDevice(device("Broken", false, 2));
        // Delivers the notices about the added devices now, before a test opens a driver.
        plat::flushAudioNotices();
        // The effect is a member of the fixture and is lent to the plug-in, so the destructor
        // takes it back before the plug-in is destroyed.
        plug.effect = &fake.effect;
        plug.setName("surround");
        registry().forgetAll();
        keys = new devicetest::TestDevice("Keys");
        source = new PMidiOutput(keys, "Keys Out", "system");
        keys->addOutput(source, true);
        collector = new devicetest::TestDevice("Collector");
        input = new PMidiInput(collector, "In", "side", nullptr, 0);
        collector->addInput(input, false);
    }
    // The order matters: the panels close while the engine, plug-in and ports they show still
    // exist, and the engine is released before the effect is taken from the plug-in. A test that
    // releases the engine or closes a panel itself has to clear audio or dialogs.
    ~WendelbarSetupTest() override {
        for (UWindow* window : dialogs)
            window->close();
        if (audio) audio->release();
        plug.effect = nullptr;
        keys->release();
        collector->release();
        registry().forgetAll();
        UAlert::clearScriptedAnswers();
        plat::clearMenuChoices();
        plat::clearAudioDevices();
        plat::flushAudioNotices();
        UIWizard::deleteInstance();
        FDefaultPool::getGlobal()->removeDefaults("WendelbarSetupDialog", 0);
    }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }
    void startAudio() {
        audio = WendelbarAudio::start(&plug);
        ASSERT_TRUE(audio);
    }
    // Passing false leaves the engine out of the services, and that alone gives the slave mode.
    // Each dialog is remembered so that the destructor can close it.
    WendelbarSetupDialog* open(bool withEngine) {
        WendelbarSetup::Services services;
        services.audio = withEngine ? audio : nullptr;
        services.plug = &plug;
        services.midiInput = input;
        // The counter is static and keeps its value from test to test, so a test compares it with
        // a reading taken just before.
        services.resetMidi = [] { ++resets; };
        auto* dialog = new WendelbarSetupDialog(services);
        dialog->show();
        dialogs.push_back(dialog);
        return dialog;
    }
    // Searches the whole view tree for frames and leaves out those without a name, as they have no
    // title to compare.
    static std::vector<std::string> groupTitles(UView* view) {
        std::vector<std::string> out;
        CmArray frames(0, 10);
        view->collectViews("UFrame", &frames, true);
        for (int32 i = 0; i < frames.getCount(); ++i)
            if (auto* frame = static_cast<UView*>(frames.at(i)); !frame->getName().isEmpty())
                out.push_back(frame->getName().str());
        return out;
    }
    UValue* value(WendelbarSetupDialog* dialog, int32 tag) { return dialog->getSetup()->findValue(tag); }

    SurroundEffect fake;
    VstPlug plug;
    WendelbarAudio* audio = nullptr;
    AudioDeviceID desk = 0;
    devicetest::TestDevice* keys = nullptr;
    devicetest::TestDevice* collector = nullptr;
    PMidiOutput* source = nullptr;
    PMidiInput* input = nullptr;
    std::vector<UWindow*> dialogs;
    static inline int resets = 0;
};

TEST_F(WendelbarSetupTest, NormalModeShowsAudioMidiAndTempoWithTheirLimits) {
    startAudio();
    WendelbarSetupDialog* dialog = open(true);
    ASSERT_TRUE(dialog->getSetup());
    EXPECT_EQ(groupTitles(dialog), (std::vector<std::string>{"AUDIO", "MIDI", "TEMPO"}));
    EXPECT_STREQ(dialog->getName().str(), "Preferences");
    // The bits of the mask must all be set; further style bits are allowed.
    EXPECT_EQ(dialog->getStyle() & 0x430F3, 0x430F3);
    // The limits leave 50 of play in width and 150 in height.
    const URect& limits = dialog->getSizeLimits();
    EXPECT_EQ(limits.right, limits.left + 50);
    EXPECT_EQ(limits.bottom, limits.top + 150);
    ASSERT_TRUE(dialog->getSetup()->getMatrixView());
    // One row for each of the plug-in's outputs: six of the bus and the mono one.
    EXPECT_EQ(dialog->getSetup()->getMatrixView()->getRowCount(), 7);
    EXPECT_TRUE(value(dialog, WendelbarSetup::kTempo)->isEnabled());
    // The picture is compared before the ranges are tried, since those change the values on show.
    EXPECT_TRUE(matchesGolden("preferences-normal", dialog));

    struct Range {
        int32 tag, low, high;
    };
    // A value outside its range is moved to the nearest end rather than refused: a tempo of 19
    // becomes 20, and 241 becomes 240.
    for (const Range& r : {Range{WendelbarSetup::kTempo, 20, 240}, Range{WendelbarSetup::kSigNumerator, 2, 16},
                           Range{WendelbarSetup::kSigDenominator, 2, 16}}) {
        UValue* v = value(dialog, r.tag);
        v->setValue(r.low - 1);
        EXPECT_EQ(v->getValue(), r.low) << r.tag;
        v->setValue(r.high + 1);
        EXPECT_EQ(v->getValue(), r.high) << r.tag;
    }
}

TEST_F(WendelbarSetupTest, SlaveModeShowsMidiAndCloseOnlyWithTempoDisabled) {
    WendelbarSetupDialog* dialog = open(false);
    EXPECT_EQ(groupTitles(dialog), std::vector<std::string>{"MIDI"});
    EXPECT_FALSE(dialog->getSetup()->getMatrixView());
    // The values can be found although their groups are not shown; they are disabled instead of
    // missing.
    for (int32 tag : {WendelbarSetup::kTempo, WendelbarSetup::kSigNumerator, WendelbarSetup::kSigDenominator,
                      WendelbarSetup::kAsioDevice})
        EXPECT_FALSE(value(dialog, tag)->isEnabled()) << tag;
    EXPECT_TRUE(matchesGolden("preferences-slave", dialog));
}

TEST_F(WendelbarSetupTest, AFailingDriverIsReportedAndThePreviousOneReturns) {
    startAudio();
    AsioSetup& host = *audio->getSetup();
    const int before = host.getCurrentDriverIndex();
    int broken = -1;
    // The driver is looked up by name, because its index depends on how the list is ordered.
    for (int i = 0; i < host.getDriverCount(); ++i) {
        char name[256] = {};
        host.getDriverName(name, i);
        if (std::string(name) == "Broken") broken = i;
    }
    ASSERT_GE(broken, 0);
    WendelbarSetupDialog* dialog = open(true);
    // The notification is what makes the panel open the driver.
    value(dialog, WendelbarSetup::kAsioDevice)->setAndNotify(broken);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "Failed to open ASIO Device \"Broken\"!");
    EXPECT_EQ(host.getCurrentDriverIndex(), before);
    EXPECT_TRUE(host.isRunning());
    // The value goes back as well, so the menu names the driver that is really in use.
    EXPECT_EQ(value(dialog, WendelbarSetup::kAsioDevice)->getValue(), before);
    // The routing of the driver in use, its eight device outputs listed.
    auto* routing = static_cast<VstPlugRoutingDef*>(dialog->getSetup()->getMatrixView()->getMatrixDef());
    // Eight outputs are those of Desk; Broken has two. The names are numbered from 1, so index 0
    // begins with 01.
    EXPECT_EQ(routing->countDeviceOutputs(), 8);
    EXPECT_EQ(routing->getDeviceOutputName(0).substr(0, 4), "01: ");
}

TEST_F(WendelbarSetupTest, WhenThePreviousDriverFailsTooTheEngineStaysStopped) {
    startAudio();
    AsioSetup& host = *audio->getSetup();
    WendelbarSetupDialog* dialog = open(true);
    // The device in use goes away while the panel is open.
    host.stop();
    ASSERT_TRUE(plat::removeAudioDevice(desk));
    plat::flushAudioNotices();
    int broken = -1;
    // Looked up after the removal, since taking Desk away can shift the indices.
    for (int i = 0; i < host.getDriverCount(); ++i) {
        char name[256] = {};
        host.getDriverName(name, i);
        if (std::string(name) == "Broken") broken = i;
    }
    ASSERT_GE(broken, 0);
    value(dialog, WendelbarSetup::kAsioDevice)->setAndNotify(broken);
    EXPECT_FALSE(host.isRunning());
    // Two alerts in the order of the attempts: first the chosen driver, then the previous one to
    // which the panel tried to return.
    ASSERT_EQ(UAlert::getShownMessages().size(), 2u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "Failed to open ASIO Device \"Broken\"!");
    EXPECT_EQ(UAlert::getShownMessages()[1], "Failed to open ASIO Device \"Desk\"!");
    // With no driver running there is no control panel to open.
    EXPECT_FALSE(value(dialog, WendelbarSetup::kAsioControlPanel)->isEnabled());
}

TEST_F(WendelbarSetupTest, RoutingRowsFollowTheLabelColoursAndTheDeviceOutputMenu) {
    startAudio();
    WendelbarSetupDialog* dialog = open(true);
    auto* routing = static_cast<VstPlugRoutingDef*>(dialog->getSetup()->getMatrixView()->getMatrixDef());
    std::vector<std::string> labels;
    for (int32 row = 0; row < routing->countOutputs(); ++row)
        labels.push_back(routing->getChannelLabel(row));
    EXPECT_EQ(labels, (std::vector<std::string>{"L", "R", "C", "Lfe", "Ls", "Rs", "M"}));
    struct Colour {
        const char* label;
        int32 color;
    };
    // Labels on the left such as L and Ls share colour 2. The empty label and Sl, which is not
    // among the labels above, get 1, the same as M.
    for (const Colour& c : {Colour{"M", 1}, Colour{"Lfe", 13}, Colour{"L", 2}, Colour{"R", 4}, Colour{"C", 19},
                            Colour{"Ls", 2}, Colour{"Sl", 1}, Colour{"", 1}})
        EXPECT_EQ(VstPlugRoutingDef::labelColor(c.label), c.color) << c.label;

    // Row 6 (mono) to the device's fifth output, which no pair used: active before the next block.
    // The routing an earlier engine stored for this device (a test before, in this process) is
    // set back first.
    VstPlugRouting& table = audio->getRouting();
    table.resetToDefault();
    audio->updateActiveOutputs();
    AsioSetup& host = *audio->getSetup();
    EXPECT_FALSE(host.isOutputChannelActive(4));
    // The choice is queued before the click, because the menu that the click pops up takes its
    // answer from the queue.
    plat::pushMenuChoice(routing->getDeviceOutputName(4));
    EXPECT_EQ(routing->cellClicked(UPoint(0, 0), VstPlugRoutingDef::kDeviceColumn, 6), 1);
    // Both sides count from 0, so row 6 is the seventh plug-in output and 4 the fifth device
    // output.
    EXPECT_EQ(table.get(6), 4);
    // The output became active with the choice itself; the test makes no further call to
    // updateActiveOutputs.
    EXPECT_TRUE(host.isOutputChannelActive(4));
    ASSERT_FALSE(plat::shownMenus().empty());
    // The current one again changes nothing; other columns pop up nothing.
    const size_t shown = plat::shownMenus().size();
    plat::pushMenuChoice(routing->getDeviceOutputName(4));
    routing->cellClicked(UPoint(0, 0), VstPlugRoutingDef::kDeviceColumn, 6);
    EXPECT_EQ(table.get(6), 4);
    EXPECT_EQ(routing->cellClicked(UPoint(0, 0), VstPlugRoutingDef::kLabelColumn, 6), 1);
    // The one menu more comes from the repeated choice. The click on the label column returned 1
    // as well, but popped up nothing.
    EXPECT_EQ(plat::shownMenus().size(), shown + 1);
    plat::clearMenuChoices();
}

// The engine can go while the panel is open (the program ends, a test ends): the panel then
// draws and takes clicks without asking the engine for anything.
TEST_F(WendelbarSetupTest, ThePanelOutlivesTheEngineItShows) {
    startAudio();
    WendelbarSetupDialog* dialog = open(true);
    auto* routing = static_cast<VstPlugRoutingDef*>(dialog->getSetup()->getMatrixView()->getMatrixDef());
    ASSERT_GT(routing->countDeviceOutputs(), 0);
    audio->release();
    // Cleared so that the destructor does not release the engine a second time.
    audio = nullptr;
    // The routing was fetched while the engine lived, and the same object now answers 0.
    EXPECT_EQ(routing->countDeviceOutputs(), 0);
    EXPECT_FALSE(value(dialog, WendelbarSetup::kAsioDevice)->isEnabled());
    // Lifts any suspension of drawing and marks the whole panel, so that updating the windows
    // really draws it without the engine.
    dialog->setDrawingSuspended(false);
    dialog->invalidateAll();
    plat::updateWindows();
    dialog->update(true);
    EXPECT_EQ(routing->cellClicked(UPoint(0, 0), VstPlugRoutingDef::kDeviceColumn, 0), 1);
}

TEST_F(WendelbarSetupTest, PlugInsOfNoneOrManyOutputsAndABigDeviceGiveBoundedTables) {
    plat::addAudioDevice(device("Desk", true, 128));
    plat::flushAudioNotices();
    startAudio();
    // The count is changed on the effect while the engine runs, and the routing built afterwards
    // follows it. With 0 outputs the loop over the rows does nothing and the calls after it are
    // already past the end.
    for (int outputs : {0, 64}) {
        fake.effect.numOutputs = outputs;
        VstPlugRoutingDef routing(audio, &plug);
        EXPECT_EQ(routing.countOutputs(), outputs);
        for (int32 row = 0; row < outputs; ++row)
            EXPECT_FALSE(routing.getChannelLabel(row).empty()) << row;
        // Rows past the end are harmless to ask for: the label is empty, and a click three rows
        // further still returns 1.
        EXPECT_EQ(routing.getChannelLabel(outputs), "");
        EXPECT_EQ(routing.cellClicked(UPoint(0, 0), VstPlugRoutingDef::kDeviceColumn, outputs + 3), 1);
    }
    // Back to the seven outputs of the fake before the panel is built on it.
    fake.effect.numOutputs = 7;
    // Two drivers of one name are both listed; the list is as long as the driver list.
    WendelbarSetupDialog* dialog = open(true);
    AsioSetup& host = *audio->getSetup();
    // The value counts drivers from 0, so its greatest value is one less than their number.
    EXPECT_EQ(value(dialog, WendelbarSetup::kAsioDevice)->getMax(), host.getDriverCount() - 1);
    int desks = 0;
    for (int i = 0; i < host.getDriverCount(); ++i) {
        char name[256] = {};
        host.getDriverName(name, i);
        // Compares the beginning of the name, so a driver counts even if its listed name has
        // something after Desk.
        if (std::string(name).rfind("Desk", 0) == 0) ++desks;
    }
    EXPECT_EQ(desks, 2);
    auto* routing = static_cast<VstPlugRoutingDef*>(dialog->getSetup()->getMatrixView()->getMatrixDef());
    // Either of the two Desks may be the one in use, so the test accepts from 8 to 128 outputs.
    EXPECT_GE(routing->countDeviceOutputs(), 8);
    EXPECT_LE(routing->countDeviceOutputs(), 128);
}

TEST_F(WendelbarSetupTest, ClosingStoresTheTempoAndHybridModeIsStoredAtOnce) {
    startAudio();
    WendelbarSetupDialog* dialog = open(true);
    value(dialog, WendelbarSetup::kHybridMode)->setAndNotify(1);
    int32 stored = 0;
    EXPECT_TRUE(
        FDefaultPool::getGlobal()->getInt(WendelbarApplication::kGroup, WendelbarApplication::kHybridKey, stored));
    EXPECT_EQ(stored, 1);
    // Tempo must still be absent, which shows that the check after closing sees a value written by
    // the close.
    EXPECT_FALSE(FDefaultPool::getGlobal()->getInt(WendelbarApplication::kGroup, "Tempo", stored));
    // The dialog is forgotten before it closes, so the destructor does not close it again.
    dialogs.clear();
    dialog->close();
    for (const char* key : {"Tempo", "SigNumerator", "SigDenominator"})
        EXPECT_TRUE(FDefaultPool::getGlobal()->getInt(WendelbarApplication::kGroup, key, stored)) << key;
    // Read once more, as the loop left the value of SigDenominator in stored.
    FDefaultPool::getGlobal()->getInt(WendelbarApplication::kGroup, "Tempo", stored);
    EXPECT_EQ(stored, WendelbarSetup::currentTempo);
}

TEST_F(WendelbarSetupTest, TheMidiMenuConnectsTheCollectorsInput) {
    WendelbarSetupDialog* dialog = open(false);
    UValue* midi = value(dialog, WendelbarSetup::kMidiInput);
    ASSERT_TRUE(midi->isKindOf("PPortValue"));
    // The value of this menu is the number of a port, and 0 stands for no port, so setting 0
    // disconnects.
    midi->setAndNotify(source->getNumber());
    EXPECT_TRUE(input->isConnectedTo(source));
    midi->setAndNotify(0);
    EXPECT_EQ(input->countConnections(), 0);
    const int before = resets;
    value(dialog, WendelbarSetup::kMidiReset)->setAndNotify(1);
    EXPECT_EQ(resets, before + 1);
}

} // namespace

TEST_F(WendelbarSetupTest, TheAsioControlPanelButtonOpensTheDriversPanelAndItsChoiceReloadsTheDriver) {
    // Removed before the engine starts, because a stored size would replace the device's own 256
    // frames checked below.
    FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, true)->remove(kAsioBufferSizeKey);
    startAudio();
    AsioSetup& host = *audio->getSetup();
    EXPECT_EQ(host.getBufferSize(), 256);
    WendelbarSetupDialog* dialog = open(true);
    UValue* button = value(dialog, WendelbarSetup::kAsioControlPanel);
    ASSERT_TRUE(button->isEnabled());

    // The user's panel is the framework's window; in it 128 is chosen and OK pressed.
    plat::setNibDriver(plat::NibDriver::kWindow);
    std::vector<std::string> listed;
    std::vector<bool> enabled;
    std::string title, shownValue;
    int32 loops = 0;
    // The click on the button further down does not return until the panel has closed, so the
    // panel has to be worked from inside its modal loop. The hook stores what it sees in the
    // variables above, and they are checked once the loop has ended.
    plat::setModalLoopHook([&](plat::WindowRef) {
        auto* panel = dynamic_cast<UNibDialog*>(UDesktop::getDesktop()->getFrontModalWindow());
        if (!panel) return;
        // A panel still open after OK is closed, so that the test ends all the same.
        if (loops++ > 0) {
            panel->close();
            return;
        }
        title = panel->getName().str();
        CmArray menus(0, 4);
        panel->collectViews("UOptionMenu", &menus, true);
        ASSERT_EQ(menus.getCount(), 1);
        UMenu* sizes = static_cast<UOptionMenu*>(menus.at(0))->getMenu();
        ASSERT_NE(sizes, nullptr);
        for (int32 i = 0; i < sizes->countItems(); ++i) {
            listed.push_back(sizes->getItem(i)->getTitle());
            enabled.push_back(sizes->getItem(i)->isEnabled());
        }
        UMenuValue* chosen = panel->getPopupValue(0);
        FTypes::String text;
        chosen->toString(text);
        shownValue = text.str();
        // Index 1 is the second size in the list, 128.
        chosen->setAndNotify(1);
        // OK, the default button.
        auto* ok = dynamic_cast<UControl*>(panel->getDefaultButton());
        ASSERT_NE(ok, nullptr);
        // Setting the button to its greatest value and notifying does what a press does.
        ok->getValue()->setAndNotify(ok->getValue()->getMax());
    });
    button->setAndNotify(1);
    // The hook refers to local variables of this test, so it is removed before they go.
    plat::setModalLoopHook(nullptr);
    plat::setNibDriver(plat::NibDriver::kAutomatic);
    EXPECT_EQ(loops, 1) << "OK ended the panel";
    EXPECT_EQ(title, "ASIO Control Panel");
    EXPECT_EQ(listed,
              (std::vector<std::string>{"64", "128", "192", "256", "384", "512", "768", "1024", "2048", "4096"}));
    // Of the ten sizes, 4096 alone is disabled; it stays in the list all the same.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, true, true, true, true, true, false}))
        << "above the driver's largest size";
    EXPECT_EQ(shownValue, "256") << "the preferred size";
    EXPECT_EQ(UDesktop::getDesktop()->getFrontModalWindow(), nullptr) << "the panel has closed";
    // The choice is stored before the driver is reloaded, so the reload finds 128 there.
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, false)->getInt(kAsioBufferSizeKey), 128);
    // The driver asked to be reloaded; the next check does it with the chosen size.
    host.checkReset();
    EXPECT_EQ(host.getBufferSize(), 128);
    // The key would outlast this test and give later engines 128 frames in place of their device's
    // size.
    FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, true)->remove(kAsioBufferSizeKey);
}
