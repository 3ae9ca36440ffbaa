/*
 * Checks how connections to missing ports are shown, mapped to real ports and remembered. The
 * fixture leaves keysIn and seqOut connected only to alias ports, and the tests then work on those
 * two connections through the controller's rows, the row menu, the modal dialog or the registry's
 * automatic mapping. Choices collect in the mappings of a controller and reach the ports when they
 * are applied. The registry, the menu choices, the modal hook and the skin description are shared
 * by the whole process, so the fixture sets up what it needs and puts it back afterwards. An
 * emptied alias port stays until the messenger dispatches.
 */
#include "host/devices/ports/PAliasPortController.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPanel.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PAliasPort.h"
#include "host/devices/ports/PPortDescriptor.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/ports/PPortValue.h"
#include "platform/PlatMenus.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace devicetest;

namespace {

// The dialog test looks for a tree inside this template's window; the "Mappings" view has only a
// name and a rectangle here, so a tree found there was put in by the code under test.
constexpr const char* kSkin = "<skin><templates>"
                              "<template name=\"MissingPortsDialog\" size=\"0,0,520,260\" buttons=\"ok|cancel\">"
                              "<view name=\"Mappings\" rect=\"10,10,510,220\"/></template>"
                              "</templates></skin>";

class MissingPortsTest : public ControlFixture {
protected:
    // The preferences folder is redirected before the registry is first used, so "Port Setup" is
    // written to a temporary folder. The process number in its name keeps test processes that run
    // at the same time apart.
    MissingPortsTest() {
        prefs = std::filesystem::temp_directory_path() / ("missing-ports-" + std::to_string(::getpid()));
        std::filesystem::create_directories(prefs);
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. The flag tells an unset variable from one set to an empty text, which the
        // string alone could not.
        const char* old = std::getenv("SAMPLER_PREFERENCES_DIR");
        previous = old ? old : "";
        hadPrevious = old != nullptr;
        setenv("SAMPLER_PREFERENCES_DIR", prefs.c_str(), 1);
        registry().forgetAll();
        plat::clearMenuChoices();
        // keysIn and seqOut are not registered: they are the users of the alias ports, not ports
        // to map to.
        for (PPort* port : {static_cast<PPort*>(&thru), static_cast<PPort*>(&portA), static_cast<PPort*>(&portB),
                            static_cast<PPort*>(&synthIn)})
            registry().registerPort(port);
        // The devices list their ports as real devices do; the fixture keeps the ports.
        for (PPort* port : inputs()) {
            // One reference is taken for each listing, since the ports are members of the fixture
            // and must not be deleted through their count.
            port->addRef();
            static_cast<PDevice*>(port->getOwner())->addInput(port, false);
        }
        for (PPort* port : outputs()) {
            port->addRef();
            static_cast<PDevice*>(port->getOwner())->addOutput(port, false);
        }
        // Made input first: the rows still list the output first.
        inAlias = alias("O|Gone|In");
        // The first letter of an ID gives the other side's view: "I" makes an output alias and "O"
        // an input alias. So this one can feed keysIn, and the one above can take seqOut.
        outAlias = alias("I|MIDI|Port 1");
        seqOut.connect(inAlias);
        keysIn.connect(outAlias);
    }
    // Takes the setup apart while all ports still exist: connections first, then the alias ports,
    // the registrations and the device lists. The members are destroyed only after this body.
    ~MissingPortsTest() override {
        // The hook of the dialog test refers to a local variable of that test. Clearing it here
        // also covers a test that ended early on a failed assertion.
        plat::setModalLoopHook(nullptr);
        UIWizard::getInstance()->setDescription(nullptr);
        // This list is longer than the registered ports because keysIn and seqOut hold the alias
        // connections.
        for (PPort* port : {static_cast<PPort*>(&keysIn), static_cast<PPort*>(&seqOut), static_cast<PPort*>(&thru),
                            static_cast<PPort*>(&portA), static_cast<PPort*>(&portB), static_cast<PPort*>(&synthIn)})
            port->disconnectAll();
        registry().forgetAll();
        for (PPort* port : {static_cast<PPort*>(&thru), static_cast<PPort*>(&portA), static_cast<PPort*>(&portB),
                            static_cast<PPort*>(&synthIn)})
            registry().unregisterPortObject(port);
        for (PPort* port : inputs())
            static_cast<PDevice*>(port->getOwner())->removeInput(port);
        for (PPort* port : outputs())
            static_cast<PDevice*>(port->getOwner())->removeOutput(port);
        plat::clearMenuChoices();
        // An unset variable must be unset again, as an empty value would not be the same state for
        // later tests.
        if (hadPrevious)
            setenv("SAMPLER_PREFERENCES_DIR", previous.c_str(), 1);
        else
            unsetenv("SAMPLER_PREFERENCES_DIR");
        std::filesystem::remove_all(prefs);
    }
    std::vector<PPort*> inputs() { return {&keysIn, &synthIn}; }
    std::vector<PPort*> outputs() { return {&seqOut, &thru, &portA, &portB}; }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }
    // Releases its own reference to the descriptor once the registry has made the alias port. The
    // returned pointer is borrowed: tests never release it, and it must not be used once the
    // registry has dropped the alias port.
    static PAliasPort* alias(const char* id) {
        auto* descriptor = new PPortDescriptor;
        descriptor->id.assign(id);
        descriptor->type.assign("midi");
        PAliasPort* made = registry().createAliasPort(descriptor);
        descriptor->release();
        return made;
    }
    // Turns the tree into texts that can be compared at once: the root's text alone, then each row
    // as its depth and text. A missing port at depth 1 gives "1 Port 1", and the device connected
    // to it "2 Keys".
    static std::vector<std::string> rows(GTreeInformer* informer) {
        std::vector<std::string> out;
        GTree* tree = informer->getTree();
        // The walk below follows existing entries only, so the tree has to be filled first.
        tree->fillAll();
        out.push_back(informer->getText(tree->root->dataObject));
        for (GTreeEntry* e = tree->root->nextInBranch(tree->root); e; e = e->nextInBranch(tree->root))
            out.push_back(std::to_string(e->getDepth()) + " " + informer->getText(e->dataObject));
        return out;
    }
    // Finds the row by its data object, the mapping itself. The result is null when no row shows
    // it, so callers assert it before clicking.
    GTreeEntry* mappingRow(GTreeInformer* informer, PPortMapping* mapping) {
        informer->getTree()->fillAll();
        return informer->getTree()->findEntry(mapping);
    }
    // Runs the posted messages, among them the check that removes an alias port without
    // connections.
    static void deliver() { FMessenger::instance->dispatch(); }

    // The devices are declared before the ports, which point to them. Members are destroyed in
    // reverse order, so each port goes before its device.
    TestDevice keys{"Keys"}, seq{"Seq"}, midi2{"MIDI2"}, synth{"Synth"};
    TestInput keysIn{&keys, "In"};
    TestOutput seqOut{&seq, "Out"};
    TestOutput thru{&keys, "Thru"};
    TestOutput portA{&midi2, "Port A"};
    TestOutput portB{&midi2, "Port B"};
    TestInput synthIn{&synth, "In"};
    PAliasPort* inAlias = nullptr;
    PAliasPort* outAlias = nullptr;
    std::filesystem::path prefs;
    std::string previous;
    bool hadPrevious = false;
};

TEST_F(MissingPortsTest, RowsListOutputsFirstWithTheirConnectedDevices) {
    auto* controller = new PAliasPortController(const_cast<CmArray&>(registry().getAliasPorts()));
    ASSERT_EQ(controller->countMappings(), 2);
    // outAlias was created second, so row 0 shows that rows are sorted by direction and not by
    // creation.
    EXPECT_EQ(controller->getMapping(0)->aliasPort, outAlias);
    EXPECT_EQ(controller->getMapping(1)->aliasPort, inAlias);
    // A clone shows the same rows without owning them.
    auto* copy = static_cast<PAliasPortController*>(controller->clone());
    ASSERT_EQ(copy->countMappings(), 2);
    EXPECT_EQ(copy->getMapping(0), controller->getMapping(0));
    copy->release();
    // The tree adopts the controller, so the reference added next is the test's own, given back by
    // the release at the end.
    auto* tree = new GTree("Missing Ports", controller, GTree::kTreeAdoptObjects);
    controller->addRef();
    auto* informer = new PAliasPortInformer(tree, 3);
    // From here on the informer keeps the tree alive; rows() reaches it through getTree().
    tree->release();
    // The second level names devices, not ports: keysIn is called "In", but its row reads "Keys".
    EXPECT_EQ(rows(informer), (std::vector<std::string>{"Missing Ports", "1 Port 1", "2 Keys", "1 In", "2 Seq"}));
    // The answer depends on the second argument: the same mapping, with "Keys" below it, gives 1
    // for false and 0 for true.
    EXPECT_EQ(informer->hasChildren(controller->getMapping(0), false), 1);
    EXPECT_EQ(informer->hasChildren(controller->getMapping(0), true), 0);
    informer->release();

    // A type no alias port has: the root row alone.
    CmArray none(0, 1);
    auto* empty = new PAliasPortController(none);
    auto* emptyTree = new GTree("Missing Ports", empty, GTree::kTreeAdoptObjects);
    empty->addRef();
    auto* emptyInformer = new PAliasPortInformer(emptyTree, 3);
    emptyTree->release();
    EXPECT_EQ(rows(emptyInformer), std::vector<std::string>{"Missing Ports"});
    emptyInformer->release();
    empty->release();
    controller->release();
}

TEST_F(MissingPortsTest, ThePortMenuLeavesOutTheConnectedDevicesAndMapAlwaysNeedsATarget) {
    auto* controller = new PAliasPortController(const_cast<CmArray&>(registry().getAliasPorts()));
    auto* tree = new GTree("Missing Ports", controller, GTree::kTreeAdoptObjects);
    controller->addRef();
    auto* informer = new PAliasPortInformer(tree, 3);
    tree->release();
    PPortMapping* mapping = controller->getMapping(0);
    GTreeEntry* row = mappingRow(informer, mapping);
    ASSERT_TRUE(row);
    URect cell(0, 0, 80, 16);

    // Column 3 is the Map Always cell and column 2 the target menu. The last argument is 0 for a
    // click and 2 for a keyboard step.
    EXPECT_FALSE(informer->cellClicked(row, &cell, 3, nullptr, 0)) << "no target, no Map Always";
    EXPECT_FALSE(informer->cellClicked(row, &cell, 2, nullptr, 2)) << "keyboard steps are not clicks";

    plat::clearShownMenus();
    // The choice is queued before the click because the menu opens and closes inside cellClicked.
    plat::pushMenuChoice("Port B");
    EXPECT_TRUE(informer->cellClicked(row, &cell, 2, nullptr, 0));
    EXPECT_EQ(mapping->target, &portB);
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    const plat::MenuSnapshot& shown = plat::shownMenus()[0].menu;
    EXPECT_TRUE(shown.find("Not Connected"));
    EXPECT_TRUE(shown.find("Port A"));
    EXPECT_FALSE(shown.find("Thru")) << "Keys is connected to the missing port";
    EXPECT_FALSE(shown.find("In")) << "inputs are not offered for an output";
    EXPECT_FALSE(shown.find("Missing: Port 1"));

    // The row's menu is a port value over the row's filter, and it opens on the row's target.
    PPortValue* value = PAliasPortController::newTargetValue(mapping);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getSelectedPort(), &portB);
    EXPECT_EQ(value->getFilter().direction, PPortFilter::kOutputs);
    // thru is an output like portA but belongs to Keys, whose input already uses the missing port,
    // so the filter turns it down.
    EXPECT_FALSE(value->getFilter().matches(&thru));
    EXPECT_TRUE(value->getFilter().matches(&portA));
    value->release();
    EXPECT_EQ(PAliasPortController::newTargetValue(nullptr), nullptr);

    // The same click was refused above; it counts now because the row has a target.
    EXPECT_TRUE(informer->cellClicked(row, &cell, 3, nullptr, 0));
    EXPECT_TRUE(mapping->mapAlways);
    plat::clearShownMenus();
    plat::pushMenuChoice("Not Connected");
    EXPECT_TRUE(informer->cellClicked(row, &cell, 2, nullptr, 0));
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    // The snapshot shows the menu as it was opened, so Port B is still marked in it although the
    // choice has cleared the target since. The pointer is good only until the shown menus are
    // cleared.
    const plat::MenuSnapshot::Row* current = plat::shownMenus()[0].menu.find("Port B");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->checked || current->marked) << "the mapped port is marked";
    EXPECT_EQ(mapping->target, nullptr) << "unmapped again";
    // Without a target the Map Always cell refuses clicks again.
    EXPECT_FALSE(informer->cellClicked(row, &cell, 3, nullptr, 0));
    informer->release();
    controller->release();
}

TEST_F(MissingPortsTest, ConfirmingMovesTheConnectionsAndRemembersTheMapping) {
    auto* controller = new PAliasPortController(const_cast<CmArray&>(registry().getAliasPorts()));
    // Only row 0 gets a target. Row 1 keeps a null one, to show that applying skips it.
    controller->getMapping(0)->target = &portA;
    controller->getMapping(0)->mapAlways = true;
    FMessage apply("modal apply");
    // The dialog's confirmation arrives as this message; the connections have moved by the time
    // notify returns.
    EXPECT_EQ(controller->notify(&apply), 1);
    EXPECT_TRUE(keysIn.isConnectedTo(&portA));
    EXPECT_EQ(outAlias->countConnections(), 0);
    EXPECT_TRUE(seqOut.isConnectedTo(inAlias)) << "an unmapped row changes nothing";
    EXPECT_EQ(registry().countMappings(), 1);
    // Applying again meets the same pair, ID "I|MIDI|Port 1" to portA, which the registry already
    // holds.
    controller->applyMappings();
    EXPECT_EQ(registry().countMappings(), 1) << "a pair is remembered once";
    controller->release();
    // outAlias lost its last connection above, but is removed only by this dispatch and is not
    // used after it.
    deliver();
    EXPECT_EQ(registry().findAliasPort(PPortID("I|MIDI|Port 1")), nullptr) << "the emptied alias port goes";

    // Written to "Port Setup" and followed after a restart.
    ASSERT_TRUE(registry().savePortSetup());
    // Forgetting empties the mappings in memory, so the count of 1 after loading can come only
    // from the file. portA stays registered, which lets the lookup below follow the mapping to it.
    registry().forgetAll();
    EXPECT_EQ(registry().countMappings(), 0);
    ASSERT_TRUE(registry().loadPortSetup());
    EXPECT_EQ(registry().countMappings(), 1);
    EXPECT_EQ(registry().findPortByID(PPortID("I|MIDI|Port 1"), true), &portA);
}

TEST_F(MissingPortsTest, TheDialogRunsOnTheSkinAndCancelChangesNothing) {
    UIWizard::getInstance()->setDescription(new UIDescription);
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(kSkin));
    bool sawTree = false;
    // The hook stands in for the user while the dialog's modal loop runs. It writes to a local
    // variable, so it is removed again before the test returns.
    plat::setModalLoopHook([&sawTree](plat::WindowRef window) {
        // The "Mappings" view is the controller's tree of the alias ports; then Cancel.
        if (UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow()) {
            // A std::function, unlike a plain lambda, can be called by its own body; the search
            // goes down the view tree and stops at the first match.
            std::function<bool(UView*)> hasTree = [&](UView* view) {
                if (view->isKindOf("GTreeView")) return true;
                for (int32 i = 0; i < view->countChildren(); ++i)
                    if (hasTree(view->getChild(i))) return true;
                return false;
            };
            sawTree = hasTree(dialog);
        }
        // Stands outside the condition so that the loop ends even when no dialog was found;
        // sawTree then stays false and the test fails instead of hanging.
        plat::quitAppModalLoop(window);
    });
    // Returns only after the dialog has closed, so the checks below see the final state.
    registry().mapMissingPorts(true, nullptr);
    EXPECT_TRUE(sawTree);
    EXPECT_TRUE(keysIn.isConnectedTo(outAlias));
    EXPECT_TRUE(seqOut.isConnectedTo(inAlias));
    EXPECT_EQ(registry().countMappings(), 0);
    plat::setModalLoopHook(nullptr);
}

TEST_F(MissingPortsTest, AutomaticMappingGivesTheConnectionsToTheFirstFittingPort) {
    // Nothing fits "Port 1" of MIDI: it keeps its connections; the input alias fits Synth's In.
    registry().mapMissingPorts(false, "audio");
    EXPECT_TRUE(seqOut.isConnectedTo(inAlias)) << "no alias port of that type";
    // A null type leaves no alias port out. The input alias is named "In" and so is synthIn; no
    // registered output is called "Port 1", so keysIn stays where it is.
    registry().mapMissingPorts(false, nullptr);
    EXPECT_TRUE(seqOut.isConnectedTo(&synthIn));
    EXPECT_TRUE(keysIn.isConnectedTo(outAlias));
    CmArray none(0, 1);
    registry().forgetAll();
    // With no alias port left both forms must simply return; no hook is set here that could end a
    // dialog.
    registry().mapMissingPorts(false, nullptr);
    registry().mapMissingPorts(true, nullptr);
}

} // namespace
