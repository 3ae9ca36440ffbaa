/*
 * Covers the value through which the user interface shows and picks the connection of a watched
 * port: the filter that admits ports, the sorted and grouped menu, the notices that keep it
 * current and the pop-up list. The value is the number of the connected port, or 0 for none.
 * Changes reach it directly from the registry or, for the watched port, through deferred delivery.
 * The pop-up tests need no real input: the fixture replaces the step of the pop-up's loop with
 * popupScript, which inspects the open list, presses a key and returns false. A script must
 * therefore be set before popupMenu is called.
 */
#include "host/devices/ports/PPortValue.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UPopupWindow.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace devicetest;

namespace {

constexpr uint8 kReturnKey = 4, kEscKey = 6;

// A port of any type and subtype.
template <class Base> class TypedPort : public Base {
public:
    // Only the pointers are kept, so both texts must outlive the port. The tests pass string
    // literals.
    TypedPort(CmObject* owner, const char* name, const char* type, const char* subType)
        : Base(owner, name), type(type), subType(subType) {}
    const char* getType() override { return type; }
    const char* getSubType() override { return subType; }
    const char* type;
    const char* subType;
};
using TypedInput = TypedPort<PInput>;
using TypedOutput = TypedPort<POutput>;
using TypedMultiInput = TypedPort<PMultiInput>;
using TypedMultiOutput = TypedPort<PMultiOutput>;

// The passes of the pop-up's loop.
std::function<bool()> popupScript;

// Records what the value tells its controller.
class ValueRecorder : public CmObject {
public:
    // Other messages are ignored, so told is exactly the number of changes reported to the
    // controller.
    void update(CmObject* sender, int32 message) override {
        if (message == kChanged) ++told;
    }
    int told = 0;
};

class PPortValueTest : public ControlFixture {
protected:
    PPortValueTest() {
        registry().forgetAll();
        // The step is a static hook shared by all pop-ups. With no script set it returns false, so
        // a pop-up does not wait for input that never comes.
        UPopupWindow::setLoopStep([] { return popupScript ? popupScript() : false; });
    }
    ~PPortValueTest() override {
        // Scripts capture locals of their test by reference, so neither the hook nor the script
        // may outlive it.
        UPopupWindow::setLoopStep(nullptr);
        popupScript = nullptr;
        // The ports go with their devices. forgetAll follows, to clear what they may have left in
        // the registry.
        for (PDevice* device : devices)
            device->release();
        registry().forgetAll();
        plat::resetDisplays();
    }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }

    TestDevice* device(const char* name) {
        auto* made = new TestDevice(name);
        // The fixture owns the device from here on and releases it in its destructor, in the order
        // of creation.
        devices.push_back(made);
        return made;
    }
    template <class Port>
    Port* input(TestDevice* owner, const char* name, const char* type = "midi", const char* subType = "system",
                bool registered = true) {
        // The port is passed on to its device and not released here. The last argument decides
        // whether it is registered as well.
        auto* port = new Port(owner, name, type, subType);
        owner->addInput(port, registered);
        return port;
    }
    template <class Port>
    Port* output(TestDevice* owner, const char* name, const char* type = "midi", const char* subType = "system",
                 bool registered = true) {
        auto* port = new Port(owner, name, type, subType);
        owner->addOutput(port, registered);
        return port;
    }
    // Reads the menu as it stands, so buildMenu has to be called first.
    static std::vector<std::string> titles(PPortValue& value) {
        std::vector<std::string> out;
        UMenu* menu = value.getUMenu();
        for (int32 i = 0; i < menu->countItems(); ++i)
            out.push_back(menu->getItem(i)->getTitle());
        return out;
    }
    static std::string text(PPortValue& value) {
        FTypes::String out;
        value.toString(out);
        // The text may be null when it is empty, and a std::string cannot be made from a null
        // pointer.
        return out.str() ? out.str() : "";
    }

    std::vector<PDevice*> devices;
};

TEST_F(PPortValueTest, FilterTestsEachFieldInTurn) {
    TestDevice* a = device("A");
    auto* in = input<TypedInput>(a, "In", "midi", "system");
    auto* out = output<TypedOutput>(a, "Out", "midi", "side");
    auto* hidden = output<TypedOutput>(a, "Hidden", "audio", "virtual");
    hidden->setVisible(false);
    // This leaves the hidden port as the only one without a connection, which the "unconnected"
    // case relies on.
    in->connect(out);
    struct Case {
        const char* what;
        std::function<void(PPortFilter&)> set;
        std::vector<PPort*> pass;
    };
    // Each case starts from a filter for visible outputs, which passes only "Out": "In" has the
    // wrong direction and "Hidden" the wrong visibility. A case then alters just what it tests.
    const std::vector<Case> cases = {
        {"outputs", [](PPortFilter&) {}, {out}},
        {"both directions", [](PPortFilter& f) { f.direction = PPortFilter::kBothDirections; }, {in, out}},
        {"hidden only", [](PPortFilter& f) { f.visibility = PPortFilter::kHidden; }, {hidden}},
        {"any visibility", [](PPortFilter& f) { f.visibility = PPortFilter::kAnyVisibility; }, {out, hidden}},
        {"unconnected",
         [](PPortFilter& f) {
             f.connection = PPortFilter::kUnconnected;
             // The only unconnected port is hidden, so without letting hidden ports through this
             // case would pass nothing.
             f.visibility = 2;
         },
         {hidden}},
        {"type",
         [](PPortFilter& f) {
             f.type.assign("audio");
             f.visibility = 2;
         },
         {hidden}},
        {"required",
         [](PPortFilter& f) {
             // Required subtypes are alternatives. "Out" is of subtype "side" and not "merged",
             // and still passes.
             f.addRequiredSubType("merged");
             f.addRequiredSubType("side");
         },
         {out}},
        {"excluded",
         [](PPortFilter& f) {
             f.visibility = 2;
             // One string may name several subtypes separated by bars. "virtual" is found as the
             // second part, which shuts out the hidden port.
             f.addExcludedSubType("x|virtual");
         },
         {out}},
        {"excluded port", [out](PPortFilter& f) { f.excludePort(out); }, {}},
        {"owner", [](PPortFilter& f) { f.setOwner(nullptr); }, {out}},
    };
    for (const Case& c : cases) {
        PPortFilter filter(PPortFilter::kOutputs);
        c.set(filter);
        std::vector<PPort*> passed;
        for (PPort* port : std::vector<PPort*>{in, out, hidden})
            if (filter.matches(port)) passed.push_back(port);
        EXPECT_EQ(passed, c.pass) << c.what;
    }
    PPortFilter other(PPortFilter::kOutputs);
    TestDevice* b = device("B");
    // A null owner, as in the last case above, puts no limit on the owner. A set owner does, and
    // "Out" belongs to the other device.
    other.setOwner(b);
    EXPECT_FALSE(other.matches(out));
    EXPECT_FALSE(other.matches(nullptr));
}

TEST_F(PPortValueTest, MenuOfAnOutputListsInputsInGroupsWithTheHiddenConnectionToo) {
    TestDevice* synth = device("Synth");
    TestDevice* keys = device("Keys");
    auto* watched = output<TypedMultiOutput>(synth, "Watched");
    input<TypedInput>(keys, "Side 1", "midi", "side");
    input<TypedInput>(keys, "Sys B", "midi", "system");
    input<TypedInput>(keys, "Sys A", "midi", "system");
    input<TypedInput>(keys, "Merged", "midi", "merged");
    auto* hidden = input<TypedInput>(keys, "Hidden", "midi", "system");
    auto* unconnectedHidden = input<TypedInput>(keys, "Hidden 2", "midi", "system");
    input<TypedInput>(keys, "Audio", "audio", "system");
    output<TypedOutput>(keys, "Other Out");
    input<TypedInput>(keys, "Alias", "midi", "alias");
    hidden->setVisible(false);
    unconnectedHidden->setVisible(false);
    watched->connect(hidden);

    PPortValue value(watched, PPortFilter(PPortFilter::kBothDirections, "midi"));
    // The filter was passed in with both directions. The value narrows it to the side opposite the
    // watched port, so an output is offered inputs.
    EXPECT_EQ(value.getFilter().direction, PPortFilter::kInputs);
    value.buildMenu();
    // merged, system (in the device's port order, the hidden connection last), side.
    EXPECT_EQ(titles(value), (std::vector<std::string>{"Not Connected", "~-~", "Merged", "~-~", "Sys B", "Sys A",
                                                       "Hidden", "~-~", "Side 1"}));
    // The connected port is selected even though it is hidden. Otherwise the value would claim
    // that there is no connection.
    EXPECT_EQ(value.getValue(), hidden->getNumber());
    EXPECT_EQ(text(value), "Hidden");
    value.clearMenu();
    EXPECT_EQ(value.getUMenu()->countItems(), 0);

    // Nothing listed: "Not Connected" alone.
    PPortValue none(watched, PPortFilter(PPortFilter::kBothDirections, "none"));
    watched->disconnectAll();
    // The cut is announced only by deferred delivery, so the selection is brought up to date by
    // hand.
    none.refreshSelection();
    none.buildMenu();
    EXPECT_EQ(titles(none), (std::vector<std::string>{"Not Connected"}));
    EXPECT_EQ(text(none), "Not Connected");
}

TEST_F(PPortValueTest, SubtypesSortMergedSystemSideThenByTextAndTiesKeepTheirOrder) {
    TestDevice* a = device("A");
    TestDevice* b = device("B");
    std::vector<PPort*> made = {
        input<TypedInput>(b, "zeta", "midi", "zeta"), input<TypedInput>(a, "side", "midi", "side"),
        input<TypedInput>(a, "beta", "midi", "beta"), input<TypedInput>(a, "system", "midi", "system"),
        input<TypedInput>(a, "merged", "midi", "merged")};
    // The ports are added in a mixed order, so the expected order can come only from the comparer.
    PPortSorterT<PPortValueSorterComparer> sorted;
    for (PPort* port : made)
        sorted.add(port);
    std::vector<std::string> order;
    for (int32 i = 0; i < sorted.getCount(); ++i)
        order.push_back(sorted.at(i)->getName().str());
    EXPECT_EQ(order, (std::vector<std::string>{"merged", "system", "side", "beta", "zeta"}));

    // Equal under the whole chain (same device, type and subtype, not the device's ports).
    TypedInput first(a, "first", "midi", "system"), second(a, "second", "midi", "system");
    PPortSorterT<PStdPortSorterComparer> ties;
    // An equal port goes behind those already there, so first stays at 0 and second at 1. made[1]
    // has the subtype "side" and sorts after both.
    ties.add(&first);
    ties.add(&second);
    ties.add(made[1]);
    EXPECT_EQ(ties.at(0), &first);
    EXPECT_EQ(ties.at(1), &second);
    // The direction comparer sees two inputs and reports a tie, although their subtypes differ.
    EXPECT_EQ(PPortDirectionComparer::instance().compare(&first, made[1]), 0);
}

TEST_F(PPortValueTest, ConnectionsTextNamesTheFirstTwoThenDots) {
    TestDevice* a = device("A");
    auto* port = output<TypedMultiOutput>(a, "Port");
    FTypes::String out;
    // Without a connection there is no text, and the return value says so.
    EXPECT_FALSE(getConnectionsText(port, out));
    port->connect(input<TypedInput>(a, "A"));
    port->connect(input<TypedInput>(a, "B"));
    ASSERT_TRUE(getConnectionsText(port, out));
    EXPECT_STREQ(out.str(), "[ A ] [ B ] ");
    // The third port turns the end into dots and its name is left out, so the text stays at two
    // names however many connections there are.
    port->connect(input<TypedInput>(a, "C"));
    ASSERT_TRUE(getConnectionsText(port, out));
    EXPECT_STREQ(out.str(), "[ A ] [ B ] ...");
}

TEST_F(PPortValueTest, UserNameNoticeRefreshesTextsOnlyOthersTheSelectionToo) {
    TestDevice* a = device("A");
    auto* watched = output<TypedOutput>(a, "Watched");
    auto* x = input<TypedInput>(a, "X");
    auto* y = input<TypedInput>(a, "Y");
    watched->connect(x);
    ValueRecorder controller;
    auto* value = new PPortValue(watched, PPortFilter(PPortFilter::kBothDirections, "midi"));
    value->setController(&controller, 5, false);
    devicetest::ChangeRecorder texts;
    value->addDependent(&texts);
    ASSERT_EQ(value->getValue(), x->getNumber());
    // The connection changes without the value hearing of it.
    watched->connect(y);
    // y is connected by now while the value still holds the number of x. That it keeps x shows
    // that this notice does not read the connection again.
    registry().notifyChange(y, PPortRegistry::kUserNameChanged);
    EXPECT_EQ(value->getValue(), x->getNumber());
    EXPECT_EQ(controller.told, 0);
    deliverChanges();
    EXPECT_FALSE(texts.messages.empty());
    for (int32 code : {PPortRegistry::kPortsChanged, PPortRegistry::kVisibilityChanged}) {
        // The connection goes to x in the first round and to y in the second, so the two rounds
        // expect different numbers.
        watched->connect(code == PPortRegistry::kPortsChanged ? x : y);
        const int told = controller.told;
        registry().notifyChange(y, code);
        EXPECT_EQ(value->getValue(), (code == PPortRegistry::kPortsChanged ? x : y)->getNumber()) << code;
        EXPECT_EQ(told, controller.told) << "the value follows: no difference is left to report";
    }
    // A value set apart from the connection is put back.
    value->setValue(0);
    registry().notifyChange(y, PPortRegistry::kVisibilityChanged);
    EXPECT_EQ(value->getValue(), y->getNumber());
    // Ports of another type leave the value alone.
    value->setValue(0);
    TypedInput audio(a, "Audio", "audio", "system");
    // Had the value acted on this notice, it would have gone back to the number of y. The 0 left
    // in place shows that the type was checked.
    registry().notifyChange(&audio, PPortRegistry::kPortsChanged);
    EXPECT_EQ(value->getValue(), 0);
    // The recorder is a local, so it is detached before the value is let go.
    value->removeDependent(&texts);
    // A value enters itself in a shared list and leaves it when destroyed. After the release the
    // pointer is only compared, not followed.
    EXPECT_GE(PPortValue::portValues().indexOfPointer(value), 0);
    value->release();
    EXPECT_LT(PPortValue::portValues().indexOfPointer(value), 0);
}

TEST_F(PPortValueTest, WatchedPortChangesFollowAndCopiesHoldTheirOwnReference) {
    TestDevice* a = device("A");
    auto* watched = output<TypedOutput>(a, "Watched");
    auto* x = input<TypedInput>(a, "X");
    auto* value = new PPortValue(watched, PPortFilter(PPortFilter::kBothDirections, "midi"));
    EXPECT_EQ(value->getValue(), 0);
    watched->connect(x);
    // The value learns of changes to its watched port through deferred delivery, so the new number
    // is there only after this call.
    deliverChanges();
    EXPECT_EQ(value->getValue(), x->getNumber());
    auto* copy = static_cast<PPortValue*>(value->clone());
    EXPECT_EQ(copy->getWatchedPort(), watched);
    EXPECT_EQ(copy->getValue(), x->getNumber());
    // With the first value gone, the copy still has to follow the watched port, which works only
    // if it holds and observes that port on its own.
    value->release();
    watched->disconnectAll();
    deliverChanges();
    EXPECT_EQ(copy->getValue(), 0);
    // An input watched: the menu lists outputs.
    copy->setWatchedPort(x);
    EXPECT_EQ(copy->getFilter().direction, PPortFilter::kOutputs);
    copy->release();
}

class PPortPopupTest : public PPortValueTest {
protected:
    // Twenty inputs in one group: 22 rows.
    void SetUp() override {
        // The desktop's frame only grows: the pop-up is measured against the displays alone.
        desktop = UDesktop::getDesktop();
        UDesktop::setDesktop(nullptr);
        // Fixed display bounds make the placement checks repeatable. The lower edge at 800 is what
        // the long list runs into.
        plat::setDisplays({{{0, 0, 1280, 800}, {0, 22, 1280, 800}}});
        TestDevice* keys = device("Keys");
        TestDevice* synth = device("Synth");
        watched = output<TypedMultiOutput>(synth, "Watched");
        for (int i = 0; i < 20; ++i)
            ports.push_back(input<TypedInput>(keys, ("Input " + std::to_string(i + 1)).c_str()));
        value = new PPortValue(watched, PPortFilter(PPortFilter::kBothDirections, "midi"));
        value->setController(&controller, 9, false);
    }
    void TearDown() override {
        // The value goes while the watched port still exists. The devices are released later, in
        // the destructor of the base fixture.
        value->release();
        UDesktop::setDesktop(desktop);
    }
    // Gives the list only while a pop-up is open and its first child really is one, and null
    // otherwise. Scripts test the result before using it.
    UMatrixView* openList() {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        if (!window || window->countChildren() == 0) return nullptr;
        UView* child = window->getChild(0);
        return child->isKindOf("UMatrixView") ? static_cast<UMatrixView*>(child) : nullptr;
    }
    void pressKey(uint8 key) {
        if (UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow()) window->keyDown(UKeyCode(0, key, 0));
    }

    UDesktop* desktop = nullptr;
    PPort* watched = nullptr;
    std::vector<PPort*> ports;
    PPortValue* value = nullptr;
    ValueRecorder controller;
};

TEST_F(PPortPopupTest, LongListShowsTwelveRowsMovedUpWithAScrollBar) {
    URect frame;
    uint32 style = 0;
    int32 rows = 0, preselected = -2;
    // The list exists only while popupMenu runs, so the script copies out what is checked
    // afterwards.
    popupScript = [&] {
        if (UMatrixView* list = openList()) {
            frame = UPopupSelector::getCurrentWindow()->getFrame();
            style = uint32(list->getStyle());
            rows = list->getRowCount();
            preselected = list->getFirstSelectedRow();
        }
        pressKey(kEscKey);
        return false;
    };
    // Asked for at y = 700, the list would reach past 800. It is moved up so that its bottom fits,
    // which puts its top above 700.
    EXPECT_FALSE(value->popupMenu(UPoint(300, 700)));
    const int32 rowHeight = scheme->getMetric(7), margin = scheme->getMetric(0);
    // "Not Connected", one separator and the twenty ports.
    EXPECT_EQ(rows, 22);
    // This style and the one of the short list below differ only in the bit 0x2, which belongs to
    // the scroll bar.
    EXPECT_EQ(style, 0x4000012u);
    EXPECT_EQ(frame.getHeight(), 12 * rowHeight + margin);
    EXPECT_LE(frame.bottom, 800);
    // Row 0 is "Not Connected" and row 1 the separator, so row 2 is the first port.
    EXPECT_LT(frame.top, 700);
    // Nothing connected: the first port without connections.
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(value->getUMenu()->countItems(), 0) << "emptied again";
    EXPECT_EQ(controller.told, 0);

    // A short list stays where it was asked for and has no scroll bar.
    PPortValue shortList(watched, PPortFilter(PPortFilter::kBothDirections, "none"));
    // The earlier script runs again for this list. Resetting the style makes sure that the old
    // result cannot pass for the new one.
    style = 0;
    EXPECT_FALSE(shortList.popupMenu(UPoint(300, 100)));
    EXPECT_EQ(style, 0x4000010u);
    EXPECT_EQ(frame.top, 100);
}

TEST_F(PPortPopupTest, ChoosingARowSetsThePortAndASeparatorMovesToTheNextPort) {
    watched->connect(ports[4]);
    deliverChanges();
    int32 preselected = -1;
    popupScript = [&] {
        if (UMatrixView* list = openList()) {
            preselected = list->getFirstSelectedRow();
            // The preselected row is dropped first, so that the separator in row 1 is the only
            // selection when Return is pressed.
            list->deselectAll();
            list->selectRow(1);
        }
        pressKey(kReturnKey);
        return false;
    };
    EXPECT_TRUE(value->popupMenu(UPoint(300, 100)));
    EXPECT_EQ(preselected, 2 + 4) << "the connected port's row";
    // A separator cannot be chosen, so the choice moves from row 1 to row 2, which is "Input 1".
    // The controller hears of it once.
    EXPECT_EQ(value->getValue(), ports[0]->getNumber());
    EXPECT_EQ(controller.told, 1);

    // "Not Connected" is a choice too.
    popupScript = [&] {
        if (UMatrixView* list = openList()) {
            list->deselectAll();
            // Row 0 stands for no port, so the value becomes 0 and popupMenu still reports that a
            // choice was made.
            list->selectRow(0);
        }
        pressKey(kReturnKey);
        return false;
    };
    EXPECT_TRUE(value->popupMenu(UPoint(300, 100)));
    EXPECT_EQ(value->getValue(), 0);
}

TEST_F(PPortPopupTest, APortThatGoesWhileTheListIsOpenIsNotChosen) {
    // SetUp creates "Keys" first, so it is at index 0.
    TestDevice* keys = static_cast<TestDevice*>(devices[0]);
    popupScript = [&] {
        if (UMatrixView* list = openList()) {
            list->deselectAll();
            list->selectRow(2);
            keys->removeInput(ports[0]);
            // The port may be gone after its removal, so the stored pointer is emptied to keep it
            // from being used again.
            ports[0] = nullptr;
            // Drawing the list looks each port up again.
            UPopupSelector::getCurrentWindow()->invalidateAll();
            UPopupSelector::getCurrentWindow()->update(true);
        }
        pressKey(kReturnKey);
        return false;
    };
    // Row 2 is still selected when Return arrives, but its port can no longer be found. That
    // counts as no choice: the value stays 0 and the controller is not told.
    EXPECT_FALSE(value->popupMenu(UPoint(300, 100)));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(controller.told, 0);
}

TEST_F(PPortPopupTest, OptionMenuShowsTheValuesOwnPopup) {
    // The control takes a reference of its own.
    auto* menu = new UOptionMenu(URect(0, 0, 200, 20), 0, value, nullptr);
    showInWindow(menu);
    bool shown = false;
    popupScript = [&] {
        shown = openList() != nullptr;
        pressKey(kEscKey);
        return false;
    };
    // The pop-up's loop runs inside this call, so the script has finished and shown is set by the
    // time it returns.
    menu->mouseDown(UPoint(5, 5));
    EXPECT_TRUE(shown);
    FTypes::String shownText;
    menu->getText(shownText);
    EXPECT_STREQ(shownText.str(), "Not Connected");
}

TEST_F(PPortValueTest, FiveHundredPortsWithLongAndBarredNamesBuildABoundedMenu) {
    TestDevice* a = device("Many");
    auto* watched = output<TypedMultiOutput>(a, "Watched");
    const std::string longName(1000, 'n');
    for (int i = 0; i < 500; ++i) {
        // Even numbers give names such as "a|b|0", odd ones a thousand letters and the number. A
        // bar in a name must not split it into several items.
        const std::string name = (i % 2 ? longName : "a|b|") + std::to_string(i);
        auto* port = input<TypedInput>(a, name.c_str());
        if (i < 3) watched->connect(port);
    }
    PPortValue value(watched, PPortFilter(PPortFilter::kBothDirections, "midi"));
    value.buildMenu();
    // The 500 ports, "Not Connected" and one separator.
    EXPECT_EQ(value.getUMenu()->countItems(), 502);
    popupScript = [] {
        // Key 6 is the value of kEscKey. The pressKey helper belongs to the pop-up fixture, which
        // this test does not use.
        if (UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow()) window->keyDown(UKeyCode(0, 6, 0));
        return false;
    };
    EXPECT_FALSE(value.popupMenu(UPoint(10, 10)));
}

} // namespace
