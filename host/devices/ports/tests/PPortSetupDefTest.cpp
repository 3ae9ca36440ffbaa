/*
 * Drives the port setup table through its definition object: which ports it lists and in what
 * order, and what editing a "Show As" or "Visible" cell does to a port. The fixture builds two
 * devices with five ports, of which four pass the filter and become the rows in1, in2, out1 and
 * synthIn. An edit runs from editCell through the view's edit control or a scripted alert to the
 * port. Changes in the registry travel the other way and reach the table once deliverChanges has
 * run.
 */
#include "host/devices/ports/PPortSetupDef.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace devicetest;

namespace {

constexpr uint32 kTableStyle = 0x7001B;

class PPortSetupDefTest : public ControlFixture {
protected:
    PPortSetupDefTest() {
        // The registry and the list of shown alerts are shared by the tests, so both are cleared
        // before the first port registers.
        registry().forgetAll();
        UAlert::clearShownMessages();
        keys = new TestDevice("Keyboard");
        synth = new TestDevice("Synth");
        // in1 and in2 are output objects, whose IDs begin with "I", and out1 is an input object,
        // whose ID begins with "O". The names follow the ID, not the class.
        in1 = new TestOutput(keys, "Port 1");
        in2 = new TestOutput(keys, "Port 2");
        out1 = new TestInput(keys, "Out 1");
        keys->addOutput(in1, true);
        keys->addOutput(in2, true);
        keys->addInput(out1, true);
        merged = new TestMultiInput(synth, "All MIDI Inputs", "merged");
        synthIn = new TestInput(synth, "Synth In");
        // The false keeps this port out of the registry. Its subtype would not pass the "system"
        // filter either, so it never becomes a row.
        synth->addInput(merged, false);
        synth->addInput(synthIn, true);
    }
    ~PPortSetupDefTest() override {
        UAlert::clearScriptedAnswers();
        // The ports go with their devices and may leave settings behind in the registry, which is
        // why forgetAll comes last.
        keys->release();
        synth->release();
        registry().forgetAll();
    }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }
    PPortFilter midiSystem() {
        PPortFilter filter(PPortFilter::kBothDirections, "midi");
        filter.addRequiredSubType("system");
        return filter;
    }
    // Puts the definition into a view inside a window, which editing needs for placing its
    // control. The tests do not release def after this call.
    UMatrixView* table(PPortSetupDef* def) {
        auto* view =
            new UMatrixView(URect(0, 0, 600, 160), kTableStyle, def, PPortSetupDef::createPortSetupColumns(), 16, 0);
        showInWindow(view, URect(100, 100, 700, 260));
        return view;
    }
    // Asks the definition directly, so the order can be checked before any view exists.
    std::vector<std::string> names(PPortSetupDef& def) {
        std::vector<std::string> out;
        for (int32 i = 0; i < def.countPorts(); ++i)
            out.push_back(def.getPort(i)->getName().str());
        return out;
    }

    TestDevice* keys;
    TestDevice* synth;
    TestOutput* in1;
    TestOutput* in2;
    TestInput* out1;
    TestMultiInput* merged;
    TestInput* synthIn;
};

TEST_F(PPortSetupDefTest, SixColumnsSortedByDeviceThenDirectionAndHiddenPortsListed) {
    in2->setVisible(false);
    in2->setUserName("Second");
    in1->connect(synthIn);
    auto* def = new PPortSetupDef(midiSystem());
    // in2 is listed although hidden, and under its own name, since names() reads getName and not
    // the user name "Second". Keyboard comes before Synth, and within Keyboard the two "I" ports
    // come before the "O" port.
    EXPECT_EQ(names(*def), (std::vector<std::string>{"Port 1", "Port 2", "Out 1", "Synth In"}));
    UColumnList* columns = PPortSetupDef::createPortSetupColumns();
    std::vector<std::pair<int32, std::string>> shown;
    for (int32 i = 0; i < columns->getCount(); ++i)
        shown.emplace_back(columns->getColumn(i)->width, columns->getColumn(i)->title.str());
    EXPECT_EQ(shown, (std::vector<std::pair<int32, std::string>>{{100, "Device"},
                                                                 {35, "I/O"},
                                                                 {190, "Port System Name"},
                                                                 {150, "Show As"},
                                                                 {50, "Visible"},
                                                                 {50, "State"}}));
    // This set of columns was made only for the check. table() creates another one for the view.
    columns->release();
    UMatrixView* view = table(def);
    EXPECT_EQ(view->getRowCount(), 4);
    EXPECT_TRUE(matchesGolden("port-setup-table", windows.back()));

    // The registry's changes refill the table.
    auto* more = new TestOutput(synth, "Synth Out");
    synth->addOutput(more, true);
    deliverChanges();
    EXPECT_EQ(view->getRowCount(), 5);
}

TEST_F(PPortSetupDefTest, ShowAsClearsTheUserNameForTheSystemNameAndSetsAnyOther) {
    auto* def = new PPortSetupDef(midiSystem());
    UMatrixView* view = table(def);
    URect cell;
    // The column comes first: 3 is "Show As", counting from "Device" as 0, and row 0 is in1.
    ASSERT_TRUE(view->getCellRect(3, 0, cell));
    // The order matters: "Lead Keys" sets a user name first, so that typing the system name "Port
    // 1" has something to clear.
    for (const char* typed : {"Lead Keys", "Port 1", ""}) {
        ASSERT_TRUE(def->editCell(cell, PPortSetupDef::kShowAs, 0, false));
        UView* edit = view->getEditControl();
        ASSERT_TRUE(edit && edit->isKindOf("UControl"));
        auto* value = static_cast<UStringValue*>(static_cast<UControl*>(edit)->getValue());
        value->setTextAndNotify(typed);
        const std::string expected = std::string(typed) == "Port 1" ? "" : typed;
        // str() may be null for an empty name, and a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(std::string(in1->getUserName().str() ? in1->getUserName().str() : ""), expected) << typed;
        // The edit control is taken away so that the next round gets a new one.
        view->setEditControl(nullptr, false);
    }
}

TEST_F(PPortSetupDefTest, HidingAUsedPortAsksAndOnlyTheMergedInputNeedsNoQuestion) {
    auto* def = new PPortSetupDef(midiSystem());
    table(def);
    // The row is given to editCell as an index, so this rectangle need not come from the view.
    URect cell(0, 0, 50, 16);
    in1->connect(synthIn);
    // Answer 2 declines, so the port stays both visible and connected.
    UAlert::scriptAnswers({2});
    def->editCell(cell, PPortSetupDef::kVisible, 0, false);
    EXPECT_TRUE(in1->isVisible());
    EXPECT_TRUE(in1->isConnectedTo(synthIn));
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], PPortSetupDef::kHideQuestion);

    // The merged input is linked too, because its link is the one that has to survive the hiding.
    in1->connect(merged);
    UAlert::scriptAnswers({1});
    def->editCell(cell, PPortSetupDef::kVisible, 0, false);
    EXPECT_FALSE(in1->isVisible());
    EXPECT_FALSE(in1->isConnectedTo(synthIn));
    EXPECT_TRUE(in1->isConnectedTo(merged)) << "the merged input keeps its source";

    // Shown again without a question; a port used only by the merged input hides at once.
    UAlert::clearShownMessages();
    def->editCell(cell, PPortSetupDef::kVisible, 0, false);
    EXPECT_TRUE(in1->isVisible());
    def->editCell(cell, PPortSetupDef::kVisible, 0, false);
    EXPECT_FALSE(in1->isVisible());
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    // A key press does not toggle; rows outside the list do nothing.
    EXPECT_FALSE(def->editCell(cell, PPortSetupDef::kVisible, 0, true));
    EXPECT_FALSE(in1->isVisible());
    // The table has four rows, so index 99 names no port.
    EXPECT_FALSE(def->editCell(cell, PPortSetupDef::kVisible, 99, false));
}

TEST_F(PPortSetupDefTest, FiveHundredPortsWithLongNamesFillTheTable) {
    auto* many = new TestDevice("Many");
    const std::string longName(1000, 'x');
    // Each name has over 1000 characters and a bar in it, the character that also separates the
    // parts of a port ID.
    for (int i = 0; i < 500; ++i)
        many->addOutput(new TestOutput(many, (longName + "|" + std::to_string(i)).c_str()), true);
    auto* def = new PPortSetupDef(midiSystem());
    UMatrixView* view = table(def);
    // The 500 new ports and the fixture's four.
    EXPECT_EQ(view->getRowCount(), 504);
    windows.back()->invalidateAll();
    windows.back()->update(true);
    // Ports that went with their device are not looked at, before and after the refill.
    many->release();
    // The rows are refilled only by deliverChanges, so this repaint still finds 504 rows, 500 of
    // them for ports that no longer exist.
    windows.back()->invalidateAll();
    windows.back()->update(true);
    deliverChanges();
    EXPECT_EQ(view->getRowCount(), 4);
}

} // namespace
