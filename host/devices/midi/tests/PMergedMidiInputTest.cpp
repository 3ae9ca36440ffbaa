/*
 * These tests run the merged MIDI input, the port setup page and the MIDI device's own setup page
 * inside a real studio. The fixture builds a device with outputs A and B and a sink whose input
 * records what it hears, and each test adds the device it is about. Control then runs from a call
 * or a cell edit to the connections, and from there to the heard notes or the stored defaults. The
 * default pool, the port registry and the alert script are shared by the whole process, so the
 * fixture clears them around each test.
 */
#include "host/devices/midi/PMergedMidiInput.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/views/UMatrixView.h"
#include "host/devices/midi/PMidiDevice.h"
#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/midi/PMidiPortSetupDevice.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/ports/PPortValue.h"
#include "host/devices/studio/PStudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace devicetest;

namespace {

// Keeps the note number rather than the event, because play() gives its reference back as soon as
// the send returns.
class Recorder : public IMidiEventReceiver {
public:
    void receive(int32, PMidiEvent* event) override { notes.push_back(event->getData1()); }
    std::vector<int> notes;
};

class MidiSetupTest : public ControlFixture {
protected:
    // The shared state is cleared before the studio and the ports are made; a list left in the
    // pool by an earlier test would otherwise exclude sources here.
    MidiSetupTest() {
        registry().forgetAll();
        UAlert::clearShownMessages();
        forgetStored();
        studio = new PStudio;
        sources = new TestDevice("Sources");
        a = new TestOutput(sources, "A");
        b = new TestOutput(sources, "B");
        sources->addOutput(a, true);
        sources->addOutput(b, true);
        sink = new TestDevice("Sink");
        // heard is a member, so it exists before this body runs and outlives the studio's shutdown
        // in the destructor. The input can hold its address for that whole time.
        sinkIn = new PMidiInput(sink, "In", "side", &heard, 0);
        sink->addInput(sinkIn, true);
        studio->addDevice(sources, 0);
        studio->addDevice(sink, 0);
    }
    // The stored groups and the registry are cleared after the studio has gone, so anything its
    // shutdown leaves in them goes too.
    ~MidiSetupTest() override {
        UAlert::clearScriptedAnswers();
        PStudio::shutDown(studio);
        forgetStored();
        registry().forgetAll();
    }
    // The groups are listed by name. A test that stores under a further group has to add it here,
    // or its values reach the next test.
    static void forgetStored() {
        FDefaultPool* pool = FDefaultPool::getGlobal();
        for (const char* group : {PMergedMidiInput::kName, "MIDI Device"})
            pool->removeDefaults(group, 0);
    }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }
    // The tests do not release the device they get from here; it stays with the studio until the
    // fixture shuts that down.
    PMergedMidiInput* addMerged() {
        auto* merged = new PMergedMidiInput;
        EXPECT_TRUE(studio->addDevice(merged, 0x42));
        return merged;
    }
    // The event gets no start time, so it is passed on during the call and the tests can look at
    // heard.notes straight afterwards.
    void play(PPort* source, uint8 note) {
        auto* event = new PMidiEvent(0x90, note, 100);
        source->sendEvent(event);
        event->release();
    }

    PStudio* studio;
    TestDevice* sources;
    TestDevice* sink;
    TestOutput* a;
    TestOutput* b;
    PMidiInput* sinkIn;
    Recorder heard;
};

TEST_F(MidiSetupTest, MergedInputPassesEverySourceButTheExcluded) {
    PMergedMidiInput* merged = addMerged();
    EXPECT_STREQ(merged->getCategory(), "MIDI");
    studio->activate();
    ASSERT_TRUE(merged->getMergedOutput());
    EXPECT_TRUE(merged->getMergedOutput()->isSubType("merged"));
    EXPECT_TRUE(merged->getMergedOutput()->isRegistered());
    // The merged input's own input stays out of the registry while its output is listed there like
    // any other source.
    EXPECT_FALSE(merged->getInput(0)->isRegistered());
    merged->getMergedOutput()->connect(sinkIn);
    // B was connected by the activation, so this also shows that an exclusion takes effect on a
    // running device: 60 arrives and 61 does not.
    merged->setExcluded(b, true);
    play(a, 60);
    play(b, 61);
    EXPECT_EQ(heard.notes, std::vector<int>{60});

    // A source that appears later joins at once; one that goes leaves.
    auto* c = new TestOutput(sources, "C");
    // Adding the output is not enough by itself; the merged input learns of it when
    // deliverChanges() hands out the pending change messages. The same holds for the removal
    // below.
    sources->addOutput(c, true);
    deliverChanges();
    play(c, 62);
    EXPECT_EQ(heard.notes, (std::vector<int>{60, 62}));
    EXPECT_TRUE(merged->getInput(0)->isConnectedTo(c));
    sources->removeOutput(c);
    deliverChanges();
    // A is the one connection left: B is excluded and C has gone.
    EXPECT_EQ(merged->getInput(0)->countConnections(), 1);
}

// Messages read on the audio thread pass the merged input to its output's frame receivers.
class FrameRecorder : public IMidiFrameReceiver {
public:
    // Copies the frame numbers out, so nothing of the caller's array is kept after the call. The
    // frame is enough to tell the test's messages apart.
    void receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t) override {
        for (std::size_t i = 0; i < count; ++i)
            frames.push_back(int(events[i].frame));
    }
    std::vector<int> frames;
};

TEST_F(MidiSetupTest, FrameMessagesPassTheMergedInputFromEverySourceButTheExcluded) {
    PMergedMidiInput* merged = addMerged();
    // C and D are in-sockets, unlike A and B, because the test feeds them through sendFrames().
    auto* c = new PMidiInSocket(sources, "C");
    auto* d = new PMidiInSocket(sources, "D");
    sources->addOutput(c, true);
    sources->addOutput(d, true);
    studio->activate();
    FrameRecorder frames;
    sinkIn->setFrameReceiver(&frames);
    merged->getMergedOutput()->connect(sinkIn);
    merged->setExcluded(d, true);
    const plat::midi::FrameEvent note{42, 3, {0x90, 60, 100}};
    c->sendFrames(&note, 1, 1);
    const plat::midi::FrameEvent excluded{43, 3, {0x90, 61, 100}};
    d->sendFrames(&excluded, 1, 1);
    EXPECT_EQ(frames.frames, std::vector<int>{42});
    // This cuts the path behind the merged input while C stays connected in front of it. The same
    // message sent again must leave the list at the single 42.
    merged->getMergedOutput()->disconnect(sinkIn);
    c->sendFrames(&note, 1, 2);
    EXPECT_EQ(frames.frames, std::vector<int>{42});
}

TEST_F(MidiSetupTest, AnExcludedSourceIsStoredAndStaysOutAfterARestart) {
    PMergedMidiInput* merged = addMerged();
    studio->activate();
    EXPECT_TRUE(merged->getInput(0)->isConnectedTo(a));
    EXPECT_TRUE(merged->getInput(0)->isConnectedTo(b));
    // Unticked in the port setup's "In 'All Inputs'" column.
    auto* def = new PMidiPortMatrixDef(PMidiPortSetupDevice::systemPortFilter());
    // The matrix finds the merged input through the studio, so the device has to be added before
    // the matrix is made.
    ASSERT_EQ(def->getMergedInput(), merged);
    // The row is searched for, since the order of the ports is not part of the test. The -1 stops
    // the test at the assertion when B has no row, before it could reach editCell().
    int32 row = -1;
    for (int32 i = 0; i < def->countPorts(); ++i)
        if (def->getPort(i) == b) row = i;
    ASSERT_GE(row, 0);
    URect cell(0, 0, 70, 16);
    // The edit turns the tick round. B is connected at this point, so one edit excludes it.
    EXPECT_TRUE(def->editCell(cell, PMidiPortMatrixDef::kMergedColumn, row, false));
    EXPECT_FALSE(merged->getInput(0)->isConnectedTo(b));
    def->release();
    auto* stored = static_cast<FAttributes*>(FDefaultPool::getGlobal()->getObject(
        PMergedMidiInput::kName, PMergedMidiInput::kExcludedKey, "FAttributes", 0));
    ASSERT_TRUE(stored);
    FTypes::String id;
    // The list has a read position, which is put back to the start before the first entry is
    // taken.
    stored->rewindList(PMergedMidiInput::kPortIDs);
    ASSERT_TRUE(stored->unqueueString(PMergedMidiInput::kPortIDs, id));
    EXPECT_STREQ(id.str(), "I|Sources|B");

    // The next run: a new merged input reads the list.
    studio->deactivate();
    // This device is not added to the studio. The test therefore activates, deactivates and
    // releases it itself.
    auto* next = new PMergedMidiInput;
    next->activate();
    EXPECT_TRUE(next->getInput(0)->isConnectedTo(a));
    EXPECT_FALSE(next->getInput(0)->isConnectedTo(b));
    // Ticked again: it joins.
    next->setExcluded(b, false);
    EXPECT_TRUE(next->getInput(0)->isConnectedTo(b));
    // Including B again takes its entry off the list, not just its effect.
    EXPECT_EQ(next->countExcluded(), 0);
    next->deactivate();
    next->release();
}

TEST_F(MidiSetupTest, JunkInTheStoredListIsHarmless) {
    auto* junk = new FAttributes;
    // Three entries that match no port: an empty one, one without separators and one of 10000
    // separators. None may exclude A or B, and the number under the similar key must not be read
    // as part of the list.
    junk->queueString(PMergedMidiInput::kPortIDs, "", true);
    junk->queueString(PMergedMidiInput::kPortIDs, "no id at all", true);
    junk->queueString(PMergedMidiInput::kPortIDs, std::string(10000, '|').c_str(), true);
    junk->setInt("PortIDs2", 7);
    FDefaultPool::getGlobal()->setObject(PMergedMidiInput::kName, PMergedMidiInput::kExcludedKey, junk, 0);
    PMergedMidiInput* merged = addMerged();
    studio->activate();
    EXPECT_TRUE(merged->getInput(0)->isConnectedTo(a));
    EXPECT_TRUE(merged->getInput(0)->isConnectedTo(b));
    // A stored value of another kind is not taken for the list.
    FDefaultPool::getGlobal()->setObject(PMergedMidiInput::kName, PMergedMidiInput::kExcludedKey,
                                         new CmString("I|Sources|A"), 0);
    // The device is taken through a further activation with the string in the store. Its text has
    // the form of A's ID, so a count of 0 shows that the text was not used.
    merged->deactivate();
    merged->activate();
    EXPECT_EQ(merged->countExcluded(), 0);
}

TEST_F(MidiSetupTest, ResetAlertShowsEveryPortAndClearsUserNamesOnlyForReset) {
    auto* setup = new PMidiPortSetupDevice;
    studio->addDevice(setup, 0x40);
    a->setVisible(false);
    b->setUserName(std::string(10240, 'u').c_str());
    // Answer 2 declines and answer 1 resets. reset() returns true for both, so its result does not
    // tell whether anything was changed.
    UAlert::scriptAnswers({2});
    EXPECT_TRUE(setup->reset());
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->getUserName().isEmpty());
    // The fixture emptied the list of shown messages, so one entry means one question for one
    // reset.
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], PMidiPortSetupDevice::kResetQuestion);
    UAlert::scriptAnswers({1});
    EXPECT_TRUE(setup->reset());
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->getUserName().isEmpty());
    EXPECT_TRUE(sinkIn->getUserName().isEmpty());
    EXPECT_FALSE(studio->removeDevice(static_cast<PDevice*>(setup))) << "added as not removable";
}

TEST_F(MidiSetupTest, PortSetupViewHasTheMergedColumnAndNoDeviceColumn) {
    // B is excluded before the view is made, so the two rows differ in the merged column.
    addMerged()->setExcluded(b, true);
    auto* setup = new PMidiPortSetupDevice;
    studio->addDevice(setup, 0x40);
    // A view number the device does not know gives null, not an empty view.
    EXPECT_EQ(setup->createView(7), nullptr);
    UView* view = setup->createView(PMidiPortSetupDevice::kSetupView);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->countChildren(), 1);
    auto* matrix = static_cast<UMatrixView*>(view->getChild(0));
    UColumnList* columns = matrix->getColumnList();
    // The hidden device column at index 0 counts too, which puts the merged column at index 6.
    EXPECT_EQ(columns->getCount(), 7);
    EXPECT_FALSE(columns->getColumn(0)->isVisible());
    EXPECT_STREQ(columns->getColumn(6)->title.str(), "In 'All Inputs'");
    EXPECT_EQ(view->getFrame().getHeight(), 350);
    EXPECT_EQ(view->getFrame().getWidth(), columns->getTotalWidth() + scheme->getMetric(6) + 4);
    // The studio also holds the sink's input and the merged device's own ports; the filter gives
    // them no row.
    EXPECT_EQ(matrix->getRowCount(), 2) << "the system ports A and B";
    // The bottom edge of 450 is the top at 100 plus the height of 350 checked above.
    showInWindow(view, URect(100, 100, 100 + view->getFrame().getWidth(), 450));
    EXPECT_TRUE(matchesGolden("midi-port-setup", windows.back()));
}

TEST_F(MidiSetupTest, ApplyWithNothingChosenStoresNotConnectedAndConnectsNothing) {
    auto* device = new PMidiDevice;
    auto* in = new PMidiInput(device, "In", "side", nullptr, 0);
    auto* out = new PMidiOutput(device, "Out", "side");
    device->addInput(in, false);
    device->addOutput(out, false);
    studio->addDevice(device, 0);
    studio->activate();
    auto* page = static_cast<PMidiSetupView*>(device->createView(PMidiDevice::kSetupView));
    ASSERT_TRUE(page && page->getInputValue() && page->getOutputValue());
    FMessage apply("Apply");
    // Both menus are untouched here. Apply still writes all four keys, so a stored "Not Connected"
    // can be told from a device that was never set up.
    EXPECT_EQ(page->notify(&apply), 1);
    for (const char* key :
         {PMidiDevice::kInputDevice, PMidiDevice::kInputPort, PMidiDevice::kOutputDevice, PMidiDevice::kOutputPort}) {
        CmObject* stored = FDefaultPool::getGlobal()->getObject(device->getName().str(), key, "CmString", 0);
        ASSERT_TRUE(stored) << key;
        EXPECT_STREQ(static_cast<CmString*>(stored)->str(), "Not Connected") << key;
    }
    EXPECT_EQ(in->countConnections(), 0);
    EXPECT_EQ(out->countConnections(), 0);
    page->release();

    // A choice: the input menu picks source A, the output menu the sink.
    page = static_cast<PMidiSetupView*>(device->createView(PMidiDevice::kSetupView));
    // The menu values are port numbers, not positions in the menu. setAndNotify() also tells the
    // page, which connects its placeholder port to the choice.
    page->getInputValue()->setAndNotify(a->getNumber());
    page->getOutputValue()->setAndNotify(sinkIn->getNumber());
    EXPECT_TRUE(page->getPlaceholderInput()->isConnectedTo(a));
    EXPECT_EQ(in->countConnections(), 0) << "only Apply changes the device";
    page->notify(&apply);
    EXPECT_TRUE(in->isConnectedTo(a));
    EXPECT_TRUE(out->isConnectedTo(sinkIn));
    page->release();

    // The page of a connected device shows that connection; without one the stored port.
    page = static_cast<PMidiSetupView*>(device->createView(PMidiDevice::kSetupView));
    EXPECT_EQ(page->getInputValue()->getValue(), a->getNumber());
    page->release();
    // With the live connection gone the page falls back to the stored port. That is still A from
    // the last Apply, so the menu shows the same number.
    in->disconnectAll();
    page = static_cast<PMidiSetupView*>(device->createView(PMidiDevice::kSetupView));
    EXPECT_EQ(page->getInputValue()->getValue(), a->getNumber());
    page->release();
    // A stored ID that names no port leaves the side unconnected.
    FDefaultPool::getGlobal()->setObject(device->getName().str(), PMidiDevice::kInputDevice, new CmString("Gone"), 0);
    EXPECT_EQ(device->findStoredPort(true), nullptr);
    // reset() goes back to the stored ports side by side: the input finds none and stays free,
    // while the output keeps the sink.
    device->reset();
    EXPECT_EQ(in->countConnections(), 0);
    EXPECT_TRUE(out->isConnectedTo(sinkIn));
}

TEST_F(MidiSetupTest, CustomSetupViewStacksRestyledMenus) {
    auto* device = new PMidiDevice;
    device->addInput(new PMidiInput(device, "In", "side", nullptr, 0), false);
    device->addOutput(new PMidiOutput(device, "Out", "side"), false);
    studio->addDevice(device, 0);
    const char* texts[] = {"From", "Where it plays from", "To", "Where it goes"};
    auto* page = new PMidiCustomSetupView(device, texts, 0x1, 120);
    ASSERT_EQ(page->countChildren(), 2);
    const int32 height = scheme->getMetric(3);
    EXPECT_EQ(page->getChild(0)->getFrame(), URect(0, 0, 300, height));
    // The second menu starts 3 below the first. With a height of 20 the first covers 0 to 20 and
    // the second 23 to 43, which is 2 * 20 + 3.
    EXPECT_EQ(page->getChild(1)->getFrame(), URect(0, height + 3, 300, 2 * height + 3));
    // The texts go in pairs of title and description, so the second menu takes its name from index
    // 2.
    EXPECT_STREQ(page->getChild(1)->getName().str(), "To");
    page->release();
}

} // namespace
