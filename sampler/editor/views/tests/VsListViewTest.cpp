#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDragPack.h"
#include "platform/PlatDrag.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/VstSamplesPack.h"
#include "sampler/editor/views/VsListView.h"

#include <memory>
#include <string>

namespace {

// Builds the XML that a dragged string carries. Ids count from 1 and names from 0, so regions(2)
// holds id 1 named R0 and id 2 named R1.
std::string regions(int count) {
    std::string body;
    for (int i = 0; i < count; i++)
        body += "<region id=\"" + std::to_string(i + 1) + "\" name=\"R" + std::to_string(i) +
                "\"><filename>/nowhere/r" + std::to_string(i) + ".wav</filename></region>";
    return "<?xml version=\"1.0\"?>\r<vst-xml version=\"1.0\"><originator>test</originator>" + body + "</vst-xml>";
}

// What the list asks of the editor.
struct RecordingCommands : IListViewCommands {
    void performProgramCommand(VstSamplerPatch*, const char* category, const char* name) override {
        calls.push_back(std::string(category) + " " + name);
    }
    void performCommand(const char* category, const char* name) override {
        calls.push_back(std::string(category) + " " + name);
    }
    void showProgramMenu(VstSamplerPatch*) override { calls.push_back("program menu"); }
    void showSampleMenu(VstSample*) override { calls.push_back("sample menu"); }
    std::vector<std::string> calls;
};

// Counts how often the list reports a change of its own value.
struct CountingListener : CControlListener {
    void valueChanged(CControl*) override { ++told; }
    int32 told = 0;
};

// Holds one list in a shown frame, together with everything the list reports to. The drag package
// is a member because a drag stretches over several calls, from entering the list to the drop.
class VsListViewTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // An existing converter is shared and a new one made only when there is none, after which
        // the import converters can be registered.
        if (!UConverter::instance) converter = std::make_unique<UConverter>();
        ASSERT_TRUE(registerImportConverters());
        engine->setSamplerEditor(&editor);
        CFrame* frame = showFrame(320, 220);
        // The list sits at 10, 10 in the frame, so local points must be converted before they go
        // to the window. Its 200 pixels show 16 whole rows of 12.
        view = new VsListView(CRect(10, 10, 310, 210), &listener, 0, engine.get(), nullptr);
        view->setCommands(&commands);
        frame->addView(view);
    }
    void TearDown() override {
        // The package goes while the view it targeted and the zones it carries still exist, and
        // the engine lets go of the editor before this fixture's members are destroyed.
        pack.reset();
        engine->setSamplerEditor(nullptr);
        ViewFixture::TearDown();
    }
    // The local point in the middle of a row's text.
    static UPoint rowPoint(int32 row, int32 level) { return UPoint(8 * level + 20, row * 12 + 6); }
    // A press and release without movement: the release waits in the queue, so that the press is
    // neither a drag nor held.
    void click(const UPoint& at, int32 modifiers = 0, int32 buttons = UController::kLeftButton) {
        // The queued release needs window coordinates, while the script takes the local point.
        UPoint global(at);
        view->localToGlobal(global);
        toWindow(windows.back(), plat::inject::mouseUp(global.x, global.y, 1, 0));
        {
            MouseScript script(view, clock);
            script.click(at, modifiers, buttons);
        }
        pass();
    }
    // Looks at the patch's own zones only, not at those in its folders, and returns their indexes
    // in ascending order.
    std::vector<int32> selectedZones(VstSamplerPatch* patch) {
        std::vector<int32> out;
        for (int32 i = 0; i < patch->getZoneCount(); i++)
            if (patch->getZone(i)->isSelected()) out.push_back(i);
        return out;
    }
    // A drag of the object entering the list at the point, with the modifiers held.
    ListViewDragFeedback* enter(CmObject* object, const UPoint& at, int32 modifiers = 0) {
        pack.reset(new UDragPack(object, nullptr, UDragPack::kCopyByModifiers));
        // The package keeps the object alive from here on, so callers pass a new object and do not
        // release it themselves.
        object->release();
        UPoint global(at);
        view->localToGlobal(global);
        // The platform's pointer and the controller's last position are both set, because the drag
        // code, the scroll timer and the later drop ask for the pointer instead of being given the
        // point.
        plat::setGlobalMouse(global.x, global.y);
        controller.setLastMousePosition(global);
        controller.setModifiers(modifiers);
        pack->findTarget(view, at);
        // Null means that the list refused the object and no feedback was made.
        return dynamic_cast<ListViewDragFeedback*>(pack->getFeedback());
    }
    // The drop as the package makes it: the feedback hidden, then the view takes the package.
    int32 drop() {
        UPoint at;
        view->getMousePosition(at);
        pack->hideFeedback();
        return view->receiveDrop(at, pack.get());
    }
    // Needs a drag that was accepted, because the feedback is used without a check. A label
    // without text reads as empty.
    std::string label() {
        auto* feedback = static_cast<ListViewDragFeedback*>(pack->getFeedback());
        return feedback->getLabel().str() ? feedback->getLabel().str() : "";
    }

    std::unique_ptr<UConverter> converter;
    RecordingEditor editor;
    RecordingCommands commands;
    CountingListener listener;
    VsListView* view = nullptr;
    std::unique_ptr<UDragPack> pack;
};

} // namespace

// One picture covers a folder and a program opened, a muted zone, a zone that is both selected and
// current, and a second program left closed with its zone hidden.
TEST_F(VsListViewTest, ProgramsFoldersAndZonesMatchTheGolden) {
    program->setName("Piano");
    VstSamplerPatch* layer = program->addFolder();
    layer->setName("Layer");
    addZone(layer, 36, 48, 0, 127, "Hammer");
    VstSample* muted = addZone(layer, 49, 60, 0, 127, "Release");
    muted->setMuted(true);
    VstSample* lead = addZone(program, 36, 60, 0, 127, "Felt");
    addZone(program, 61, 90, 0, 127, "Bright");
    layer->setExpanded(true, false);
    program->setExpanded(true, false);
    engine->selectSample(lead, true, false);
    engine->setCurrentSample(lead);
    engine->getProgram(1)->setName("Strings");
    addZone(engine->getProgram(1), 0, 127, 0, 127, "Legato");
    EXPECT_TRUE(matchesGolden("list-view", windows.back()));
}

TEST_F(VsListViewTest, RowsReadTheSlotNumberAndName) {
    struct Case {
        int32 slot;
        const char* name;
        const char* text;
    } cases[] = {{6, "Piano", "07. Piano"}, {98, "Organ", "99. Organ"}, {99, "Bass", "100. Bass"}, {127, "", "128. "}};
    for (const Case& c : cases) {
        VstSamplerPatch* slot = engine->getProgram(c.slot);
        slot->setName(c.name);
        // The number is the slot plus one, padded to two digits: slot 6 gives 07 and slot 99 gives
        // 100. An empty name still leaves the number, the dot and the space.
        char text[128];
        VsListView::rowText({slot, -1, 0}, c.slot, text, int32(sizeof text));
        EXPECT_STREQ(text, c.text);
    }
    // With everything closed there is exactly one row for each program, whether or not it has a
    // name.
    EXPECT_EQ(view->countRows(), VstSampler::kProgramCount);
}

TEST_F(VsListViewTest, ExpandersOpenAndCloseAndOptionTogglesEveryFolder) {
    VstSamplerPatch* a = program->addFolder();
    VstSamplerPatch* b = program->addFolder();
    addZone(a, 0, 10, 0, 127, "a1");
    addZone(b, 0, 10, 0, 127, "b1");
    addZone(b, 11, 20, 0, 127, "b2");
    VstSamplerPatch* other = engine->getProgram(3)->addFolder();
    addZone(other, 0, 10, 0, 127, "o1");
    const int32 before = view->countRows();
    // A point at x 3 hits the expander of a top-level row, while rowPoint starts at x 20 and hits
    // the text.
    click(UPoint(3, 6));
    EXPECT_TRUE(program->isExpanded());
    // Opening the program adds its two folders, still closed. Opening b then adds its two zones,
    // which makes 4.
    EXPECT_EQ(view->countRows(), before + 2);
    b->setExpanded(true, false);
    EXPECT_EQ(view->countRows(), before + 4);
    click(UPoint(3, 6));
    EXPECT_EQ(view->countRows(), before);
    // Only the two clicks on the expander are announced; b was opened by a direct call.
    EXPECT_EQ(listener.told, 2);
    // Option on the collapsed program opens every folder of every program.
    click(UPoint(3, 6), UKeyCode::kOption);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(other->isExpanded());
    EXPECT_TRUE(engine->getProgram(3)->isExpanded());
    // The program adds two folders and their three zones, and program 3 adds one folder and one
    // zone: 2 + 3 + 2 rows.
    EXPECT_EQ(view->countRows(), before + 2 + 3 + 2);
    click(UPoint(3, 6), UKeyCode::kOption);
    EXPECT_FALSE(other->isExpanded());
    EXPECT_EQ(view->countRows(), before);
    // A patch without content does not open.
    click(UPoint(3, 12 + 6));
    EXPECT_FALSE(engine->getProgram(1)->isExpanded());
}

TEST_F(VsListViewTest, ShiftSelectsTheZonesFromTheAnchorOnly) {
    for (int32 i = 0; i < 6; i++)
        addZone(program, i * 10, i * 10 + 9, 0, 127, ("Z" + std::to_string(i)).c_str());
    VstSample* elsewhere = addZone(engine->getProgram(2), 0, 127, 0, 127, "far");
    elsewhere->setSelected(true);
    program->setExpanded(true, false);
    // Row 0 is the program itself, so row 2 is the zone with index 1. This plain click also sets
    // the anchor for the range and clears selections in other programs.
    click(rowPoint(2, 1));
    EXPECT_EQ(selectedZones(program), (std::vector<int32>{1}));
    EXPECT_FALSE(elsewhere->isSelected());
    // Row 5 is zone 4, so the range from the anchor runs over zones 1 to 4, and the zone clicked
    // last becomes the current one.
    click(rowPoint(5, 1), UKeyCode::kShift);
    EXPECT_EQ(selectedZones(program), (std::vector<int32>{1, 2, 3, 4}));
    EXPECT_EQ(engine->getCurrentSample(), program->getZone(4));
    // Option starts afresh with the one zone; the right button opens the zone's menu.
    click(rowPoint(3, 1), UKeyCode::kOption);
    EXPECT_EQ(selectedZones(program), (std::vector<int32>{2}));
    EXPECT_EQ(engine->getCurrentSample(), program->getZone(2));
    click(rowPoint(6, 1), 0, UController::kRightButton);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"sample menu"}));
    // A program row selects its content and tells the editor.
    editor.calls.clear();
    click(rowPoint(0, 0));
    EXPECT_TRUE(program->isSelected());
    EXPECT_EQ(selectedZones(program), (std::vector<int32>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(std::find(editor.calls.begin(), editor.calls.end(), "changed 1004"), editor.calls.end());
}

TEST_F(VsListViewTest, DragTextsSayWhatTheDropWillDo) {
    for (int32 i = 0; i < 3; i++)
        addZone(program, i, i, 0, 127, ("Z" + std::to_string(i)).c_str());
    struct Case {
        int32 zones, modifiers;
        const char* text;
    } cases[] = {{3, UKeyCode::kCommand, "Move 3 Samples\ninto new Folder"},
                 {3, UKeyCode::kCommand | UKeyCode::kOption, "Copy 3 Samples\ninto new Folder"},
                 {3, 0, "Move 3 Samples"},
                 {1, UKeyCode::kOption, "Copy Sample Z0"}};
    for (const Case& c : cases) {
        // A new package is needed for each case because enter gives up the reference it is handed.
        auto* samples = new VstSamplesPack;
        for (int32 i = 0; i < c.zones; i++)
            samples->addSample(program->getZone(i));
        ListViewDragFeedback* feedback = enter(samples, rowPoint(1, 0), c.modifiers);
        ASSERT_NE(feedback, nullptr);
        EXPECT_NE(feedback->getSamplesPack(), nullptr);
        // Command asks for a new folder and Option for a copy instead of a move. Several zones are
        // counted, while a single one is named.
        EXPECT_EQ(label(), c.text);
        // The program is closed, so row 1 is already the next program.
        EXPECT_EQ(feedback->options.targetPatch, engine->getProgram(1));
    }
    struct ImportCase {
        int32 modifiers;
        const char* text;
    } imports[] = {{0, "Import 1 item\n(Replace)"}, {UKeyCode::kShift, "Import 1 item\n(Merge)"}};
    for (const ImportCase& c : imports) {
        ListViewDragFeedback* feedback =
            enter(new FNPath("/nowhere/Piano.fxp", FPath::kFile), rowPoint(0, 0), c.modifiers);
        ASSERT_NE(feedback, nullptr);
        // A file with programs replaces by default and merges with Shift, whereas the .wav below
        // has no programs and merges without any modifier.
        EXPECT_TRUE(feedback->hasPrograms);
        EXPECT_EQ(label(), c.text);
    }
    ListViewDragFeedback* feedback = enter(new FNPath("/nowhere/a.wav", FPath::kFile), rowPoint(0, 0));
    EXPECT_FALSE(feedback->hasPrograms);
    EXPECT_EQ(label(), "Import 1 item\n(Merge)");
    // Nothing importable is refused.
    EXPECT_EQ(enter(new CmString("plain"), rowPoint(0, 0)), nullptr);
}

TEST_F(VsListViewTest, NearTheEdgesTheTimerScrollsTheList) {
    KeyZoneZoom record;
    // Starting in the middle leaves room to scroll both ways.
    record.yPosition = 0.5;
    record.yZoom = 0.5;
    view->setPosition(record);
    // Local y 195 lies within the last 5 pixels of a list 200 high, close enough to the lower edge
    // to start the scrolling.
    ListViewDragFeedback* feedback = enter(new CmString(regions(1).c_str()), UPoint(100, 195));
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(view->isTimerRunning());
    plat::runLoop(350, false);
    const double scrolledDown = view->getPosition();
    EXPECT_GT(scrolledDown, 0.5);
    UPoint global(100, 2);
    view->localToGlobal(global);
    // Only the pointer moves here, with no further drag call, so the change of direction comes
    // from the timer reading the pointer itself.
    plat::setGlobalMouse(global.x, global.y);
    plat::runLoop(350, false);
    EXPECT_LT(view->getPosition(), scrolledDown);
    view->dragLeave(UPoint(100, 2), pack.get());
    EXPECT_FALSE(view->isTimerRunning());
    const double stopped = view->getPosition();
    // The loop runs once more after the drag has left, to show that no late tick still moves the
    // list.
    plat::runLoop(350, false);
    EXPECT_EQ(view->getPosition(), stopped);
}

TEST_F(VsListViewTest, RegionXmlDroppedOnAFolderIsReadIntoIt) {
    VstSamplerPatch* folder = program->addFolder();
    folder->setName("Drums");
    program->setExpanded(true, false);
    // The open program puts its folder on row 1, one level in.
    ListViewDragFeedback* feedback = enter(new CmString(regions(2).c_str()), rowPoint(1, 1));
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->options.targetPatch, folder);
    // The 2 is not the number of zones read: the later drop of a single zone returns it as well.
    EXPECT_EQ(drop(), 2);
    // The regions are in the folder as soon as the drop returns, before any posted message is
    // dispatched.
    ASSERT_EQ(folder->getZoneCount(), 2);
    std::vector<std::string> names;
    for (int32 i = 0; i < 2; i++) {
        char name[VstSample::kNameSize + 1] = {};
        folder->getZone(i)->getName(name);
        names.push_back(name);
    }
    // Sorted because the order in which the regions arrive is not part of the check.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"R0", "R1"}));
    EXPECT_EQ(program->getZoneCount(), 0);
    EXPECT_FALSE(view->isTimerRunning());
    // Files go through the posted import into the program under the pointer.
    FMessenger* messenger = FMessenger::instance;
    ASSERT_NE(messenger, nullptr);
    // Messages left from earlier steps are worked off first, so that the dispatches after the next
    // drop belong to that drop.
    messenger->dispatch();
    auto* samples = new VstSamplesPack;
    samples->addSample(folder->getZone(0));
    // The folder is still closed, so row 2 is the second program.
    enter(samples, rowPoint(2, 0));
    EXPECT_EQ(drop(), 2);
    messenger->dispatch();
    messenger->dispatch();
    EXPECT_EQ(engine->getProgram(1)->getZoneCount(), 1);
    // Without a modifier the drop is a move: the zone left the folder, where one of the two
    // remains.
    EXPECT_EQ(folder->getZoneCount(), 1);
    // Below the last row nothing takes the drop.
    enter(new CmString(regions(1).c_str()), UPoint(100, 150));
    // A list without an engine has no rows and must answer with null and 0.
    auto* empty = new VsListView(CRect(0, 0, 100, 100), nullptr, 0, nullptr, nullptr);
    URect rect;
    EXPECT_EQ(empty->patchAt(UPoint(5, 5), rect), nullptr);
    EXPECT_EQ(empty->getVisibleFraction(), 0.0);
    empty->release();
}

TEST_F(VsListViewTest, TheWheelAndShowProgramKeepTheListInItsRange) {
    UPoint where(50, 50);
    // At the top a turn upwards has nowhere to go, so it is not handled and not announced, which
    // is why only the next turn is counted.
    EXPECT_FALSE(view->onWheel(nullptr, where, 1.f));
    EXPECT_TRUE(view->onWheel(nullptr, where, -10.f));
    // A distance of -10 moves the list by 0.1 of its range, or 0.01 for each unit.
    EXPECT_DOUBLE_EQ(view->getPosition(), 0.1);
    EXPECT_EQ(listener.told, 1);
    // 128 rows in views of 16: the last program scrolls into view, the first back.
    view->showProgram(engine->getProgram(127));
    EXPECT_DOUBLE_EQ(view->getPosition(), 1.0);
    EXPECT_EQ(view->getFirstRow(), 128 - 16);
    view->showProgram(engine->getProgram(0));
    EXPECT_EQ(view->getFirstRow(), 0);
    // The fraction is taken from pixels and not from whole rows: 200 of 1536, about 0.13, where 16
    // of 128 would give 0.125.
    EXPECT_NEAR(view->getVisibleFraction(), 200.0 / (128 * 12), 1e-9);
    // A tall view holds every row: it stays at the first, without a division by nothing.
    auto* tall = new VsListView(CRect(0, 0, 100, 128 * 12), nullptr, 0, engine.get(), nullptr);
    tall->showProgram(engine->getProgram(127));
    EXPECT_EQ(tall->getFirstRow(), 0);
    EXPECT_EQ(tall->getPosition(), 0.0);
    tall->release();
}

TEST_F(VsListViewTest, DeepAndWideTreesDrawAndScroll) {
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++) {
        VstSamplerPatch* patch = engine->getProgram(slot);
        patch->setExpanded(true, false);
        // Three folders inside each other with a zone each give 7 rows per program, counting the
        // program's own.
        for (int32 depth = 0; depth < 3; depth++) {
            patch = patch->addFolder();
            ASSERT_NE(patch, nullptr);
            patch->setExpanded(true, false);
            addZone(patch, 0, 10, 0, 127, "z");
        }
    }
    VstSamplerPatch* deep = engine->getProgram(5);
    // Program 5 gets a much deeper chain, and the loop ends early if addFolder refuses to go
    // further.
    for (int32 depth = 0; depth < 128 && deep; depth++) {
        deep = deep->addFolder();
        if (deep) deep->setExpanded(true, false);
    }
    EXPECT_GT(view->countRows(), 128 * 7);
    // The pictures here are not compared with anything; drawing has to get through the tree at
    // each scroll position, including the far end.
    snapshot(windows.back());
    // The first distance goes far beyond the end, the second pushes on from there, and the third
    // comes back up a little.
    for (float distance : {-1000.f, -1.f, 3.f}) {
        UPoint where(50, 50);
        view->onWheel(nullptr, where, distance);
        snapshot(windows.back());
    }
    view->showProgram(engine->getProgram(5));
    snapshot(windows.back());
    VstSamplerPatch* patch = nullptr;
    int32 zone = 0;
    EXPECT_TRUE(view->rowAt(view->getFirstRow(), patch, zone));
    // Row numbers start at 0, so the row count is the first number without a row.
    EXPECT_FALSE(view->rowAt(view->countRows(), patch, zone));
    click(rowPoint(3, 2));
}

TEST_F(VsListViewTest, ADoubleClickMakesTheRowCurrentAndRenamesIt) {
    VstSample* zone = addZone(program, 0, 10, 0, 127, "Z");
    program->setExpanded(true, false);
    VstSamplerPatch* second = engine->getProgram(1);
    // Record 1 holds the zoom of this list. It is set before the program changes so that there is
    // something for the empty program to take over.
    program->getRecord(1)[0] = 0.75;
    auto doubleClick = [&](const UPoint& at) {
        UPoint global(at);
        view->localToGlobal(global);
        // A release and a second press are queued before the script's press, so the first press
        // finds both waiting and becomes a double click.
        toWindow(windows.back(), plat::inject::mouseUp(global.x, global.y, 1, 0));
        toWindow(windows.back(), plat::inject::mouseDown(global.x, global.y, 1, 0));
        {
            MouseScript script(view, clock);
            script.click(at);
        }
        pass();
    };
    // The open program and its one zone take rows 0 and 1, which puts the second program on row 2.
    doubleClick(rowPoint(2, 0));
    EXPECT_EQ(engine->getCurrentProgram(), second);
    EXPECT_EQ(second->getRecord(1)[0], 0.75) << "an empty program takes the current program's zoom";
    doubleClick(rowPoint(1, 1));
    EXPECT_EQ(engine->getCurrentSample(), zone);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"Program Rename", "Sample Rename"}));
}

TEST_F(VsListViewTest, APressHeldOnASelectedZoneDragsTheSelectedZonesOfItsPatch) {
    for (int32 i = 0; i < 3; i++)
        addZone(program, i, i, 0, 127, ("Z" + std::to_string(i)).c_str());
    program->setExpanded(true, false);
    program->getZone(0)->setSelected(true);
    program->getZone(2)->setSelected(true);
    // Stays -1 if no drag starts at all, and becomes 0 if one starts without a package of samples.
    int32 dragged = -1;
    // The hook looks at the package while the drag is under way, through UDragPack::current. It
    // captures a local by reference, so it has to be removed before the test returns.
    plat::setDragPassHook([&](plat::DragRef) {
        UDragPack* drag = UDragPack::current;
        auto* pack = drag ? static_cast<VstSamplesPack*>(drag->getItem(0, "VstSamplesPack")) : nullptr;
        dragged = pack ? pack->getItemCount() : 0;
        return false;
    });
    {
        MouseScript script(view, clock);
        // No release is queued here, unlike in click, so the press counts as held and turns into a
        // drag. Row 3 is zone 2, which is selected, and zone 1 between the selected ones is not
        // carried.
        script.click(rowPoint(3, 1));
    }
    plat::setDragPassHook(nullptr);
    pass();
    EXPECT_EQ(dragged, 2);
    EXPECT_EQ(selectedZones(program), (std::vector<int32>{0, 2})) << "a drag leaves the selection";
}
