/*
 * Tests the plug-in table and the editor window from two sides. One group loads real modules out
 * of the fixture's bundle through VstPlugTable; the other hangs a FakeEffect on a VstPlug by hand
 * and checks which dispatcher calls the window, the file commands and the table make. Alerts and
 * file dialogs are answered from queues filled before the call that needs them. Most window tests
 * work on the fixture's one plug and fake, so what a step leaves in them is seen by the next.
 */
#include "host/app/VstPlug.h"
#include "host/app/VstPlugEditorWind.h"
#include "host/app/VstPlugTable.h"
#include "host/app/tests/FakeEffectTestSupport.h"
#include "host/app/tests/HostAppTestSupport.h"
#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/menus/UKeyCode.h"
#include "platform/PlatLibrary.h"

#include <algorithm>
#include <cstring>

namespace {

class VstPlugTableLoad : public HostFixture {};

// The contents folder exists but has no plugin.vst in it.
class VstPlugTableMissing : public HostFixture {
protected:
    VstPlugTableMissing() : HostFixture(nullptr) {}
};

class KorvelPlayerHosted : public HostFixture {
protected:
    // The instrument keeps process-wide state in its globals while its code is mapped; the test
    // holds the code, so the leak checker still finds that state after the table unloads it.
    KorvelPlayerHosted() : HostFixture(SAMPLER_KORVEL_MODULE) { hold = plat::openLibrary(SAMPLER_KORVEL_MODULE); }
    void* hold = nullptr;
};

} // namespace

TEST_F(VstPlugTableLoad, TheBundlesPlugInLoadsAndUnloads) {
    VstPlugTable table(nullptr, true);
    // The table makes itself the global one when constructed.
    EXPECT_EQ(VstPlugTable::getGlobal(), &table);
    ASSERT_EQ(table.getModuleCount(), 1);
    EXPECT_STREQ(table.getModuleName(0), "plugin.vst");
    EXPECT_EQ(std::string(table.getBaseFolder()), contents + "/");
    // With one module only index 0 is valid; the indexes just outside on both sides give null.
    EXPECT_EQ(table.load(1), nullptr);
    EXPECT_EQ(table.load(-1), nullptr);
    VstPlug* plug = table.load(0);
    ASSERT_NE(plug, nullptr);
    // The plug's name drops the extension that the module's name keeps.
    EXPECT_STREQ(plug->getName(), "plugin");
    EXPECT_EQ(plug->slot, 0);
    EXPECT_TRUE(plug->wantsMidi) << "the test module can receive MIDI events";
    EXPECT_TRUE(plug->isSuspended());
    EXPECT_EQ(table.getPlug(0), plug);
    EXPECT_EQ(table.getPlug(1), nullptr);

    // The editor: the module's size, named after the module's file.
    ASSERT_TRUE(table.openEditor(plug));
    ASSERT_NE(plug->editorWindow, nullptr);
    UPoint size;
    plug->editorWindow->getSize(size);
    EXPECT_EQ(size.x, 300);
    EXPECT_EQ(size.y, 120);
    EXPECT_STREQ(plug->editorWindow->getName().str(), "plugin.vst");
    EXPECT_NE(plug->nativeEditorWindow, nullptr);
    EXPECT_TRUE(table.openEditor(plug)) << "an open editor is brought to the front";
    // The plug-in's editor changes its size (as the macro page does) and asks for the window's.
    EXPECT_EQ(VstPlugHostCallback(plug->getEffect(), audioMasterCanDo, 0, 0, const_cast<char*>("sizeWindow"), 0), 1);
    // The width travels in the index argument and the height in the value argument, so the window
    // becomes 260 by 90.
    EXPECT_EQ(VstPlugHostCallback(plug->getEffect(), audioMasterSizeWindow, 260, 90, nullptr, 0), 1);
    plug->editorWindow->getSize(size);
    EXPECT_EQ(size.x, 260);
    EXPECT_EQ(size.y, 90);
    EXPECT_EQ(VstPlugHostCallback(plug->getEffect(), audioMasterSizeWindow, 0, 90, nullptr, 0), 0) << "no width";
    plug->editorWindow->getSize(size);
    EXPECT_EQ(size.x, 260);

    plug->resume();
    EXPECT_FALSE(plug->isSuspended());
    // The plug is unloaded while it is resumed and its editor is open; the caller need not suspend
    // or close it first.
    EXPECT_TRUE(table.unload(plug));
    EXPECT_EQ(table.getLoadedCount(), 0);
    // The pointer is no longer in the table, so a second unload answers false.
    EXPECT_FALSE(table.unload(plug));
}

TEST_F(VstPlugTableMissing, ABundleWithoutThePlugInFindsNothing) {
    VstPlugTable table(nullptr, true);
    EXPECT_EQ(table.getModuleCount(), 0);
    EXPECT_EQ(table.load(0), nullptr);
    // The path is worked out from the contents folder and is given even though nothing exists
    // there.
    EXPECT_EQ(VstPlugTable::getBundleModulePath(), contents + "/plugin.vst");
}

TEST_F(KorvelPlayerHosted, ABankOfTheInstrumentLoadsBack) {
    VstPlugTable table(nullptr, true);
    VstPlug* plug = table.load(0);
    ASSERT_NE(plug, nullptr);
    FMemoryStream bank;
    ASSERT_EQ(plug->writeBank(bank), 1);
    // In a chunk bank the size field sits at byte 156 and ends at 160, so a longer file carries
    // data behind it.
    ASSERT_GT(bank.getSize(), 160);
    EXPECT_EQ(std::memcmp(bank.getData(), "CcnK", 4), 0);
    // Writing leaves the position at the end; without going back the read would find nothing.
    bank.rewind();
    EXPECT_EQ(plug->readBank(bank), 1);
    // Reading has to use up the record exactly, neither stopping short nor running over.
    EXPECT_EQ(bank.tell(), bank.getSize());
    FMemoryStream program;
    ASSERT_EQ(plug->writeProgram(program), 1);
    program.rewind();
    EXPECT_EQ(plug->readProgram(program), 1);
    EXPECT_TRUE(table.unload(plug));
}

namespace {

// Puts the fake behind a VstPlug without any loading, so the dispatcher calls recorded are those
// the host code under test has made.
class EditorWindowTest : public HostFixture {
protected:
    EditorWindowTest() : HostFixture(nullptr) {
        plug.effect = &fake.effect;
        plug.setName("fake");
    }
    // The effect belongs to the fake, not to a loaded module, so it is taken off before the
    // VstPlug is destroyed.
    ~EditorWindowTest() override { plug.effect = nullptr; }

    // Searches from the newest call back and gives null if the opcode was never sent. The pointer
    // leads into fake.calls, which may move when it grows: read it before the next dispatcher
    // call.
    const FakeEffect::Call* lastCall(VstInt32 opcode) const {
        for (auto it = fake.calls.rbegin(); it != fake.calls.rend(); ++it)
            if (it->opcode == opcode) return &*it;
        return nullptr;
    }

    // Declared ahead of plug and so destroyed after it.
    FakeEffect fake{1, 1};
    VstPlug plug;
};

} // namespace

TEST_F(EditorWindowTest, TitleWheelAndKeysReachThePlugIn) {
    auto* window = new VstPlugEditorWind(URect(20, 50, 320, 250), &plug, "plugin.vst");
    EXPECT_STREQ(window->getName().str(), "plugin.vst") << "no product string";
    window->release();
    fake.product = "Korvel Player";
    // A new window is made because the product string was set after the first one got its title.
    // It now wins over the module name passed in.
    window = new VstPlugEditorWind(URect(20, 50, 320, 250), &plug, "plugin.vst");
    EXPECT_STREQ(window->getName().str(), "Korvel Player");

    FMessage* wheel = new FMessage;
    wheel->setName("Wheel");
    wheel->setInt("Distance", -3);
    EXPECT_EQ(window->notify(wheel), 1);
    wheel->release();
    const FakeEffect::Call* call = lastCall(effVendorSpecific);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->index, plat::vstFourCC("mvCA"));
    EXPECT_EQ(call->value, plat::vstFourCC("Whee"));
    // The signed distance arrives unchanged as the float argument.
    EXPECT_EQ(call->opt, -3.0f);

    struct Case {
        uint8 modifiers;
        float opt;
    };
    // Each modifier has its own bit in the float argument and combinations add up: Command is 8
    // and Shift is 1, so both together arrive as 9.
    const Case cases[] = {{UKeyCode::kCommand, 8},
                          {UKeyCode::kControl, 4},
                          {UKeyCode::kShift, 1},
                          {UKeyCode::kOption, 2},
                          {UKeyCode::kCommand | UKeyCode::kShift, 9}};
    for (const Case& c : cases) {
        EXPECT_TRUE(window->keyDown(UKeyCode('A', 0, c.modifiers)));
        call = lastCall(effEditKeyDown);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->index, 'A');
        EXPECT_EQ(call->opt, c.opt) << int(c.modifiers);
    }
    fake.keyAnswer = 0;
    // A plug-in answer of 0 means the key was not used, and the window passes that on.
    EXPECT_FALSE(window->keyDown(UKeyCode('A', 0, 0)));
    fake.throwEverywhere = true;
    // An exception in the plug-in counts as a key not used and does not leave keyDown.
    EXPECT_FALSE(window->keyDown(UKeyCode('A', 0, 0)));
    fake.throwEverywhere = false;

    const std::size_t before = fake.calls.size();
    window->idle(0);
    // Exactly one call for an idle, and nothing else mixed in.
    EXPECT_EQ(fake.calls.size(), before + 1);
    EXPECT_EQ(fake.calls.back().opcode, effEditIdle);
    window->forgetPlug();
    window->release();
}

TEST_F(EditorWindowTest, ClosingAsksAndQuitEndsTheProgram) {
    VstPlugTable table(nullptr, false);
    table.getModuleCount();
    auto* window = new VstPlugEditorWind(URect(20, 50, 320, 250), &plug, "plugin.vst");
    plug.editorWindow = window;
    // Answers are button numbers: 2 keeps the window and 1 agrees to close.
    UAlert::scriptAnswers({2});
    EXPECT_FALSE(window->canClose()) << "Cancel keeps it";
    UAlert::scriptAnswers({1});
    EXPECT_TRUE(window->canClose());
    const std::vector<std::string> shown = UAlert::getShownMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Do you want to quit plugin.vst?");
    // canClose only asks. The quit comes with close(), which also sends effEditClose once and
    // clears the plug's window pointer.
    EXPECT_FALSE(controller->isQuitting());
    window->close();
    EXPECT_EQ(fake.count(effEditClose), 1);
    EXPECT_EQ(plug.editorWindow, nullptr);
    EXPECT_TRUE(controller->isQuitting());
}

TEST_F(EditorWindowTest, FileCommandsGoThroughTheDialogsAndNameTheFileWhileTheyRun) {
    VstPlugTable table(nullptr, false);
    UFileSelector::clearAnswers();
    UFileSelector::clearRequests();
    // Cancelled: nothing happens.
    UFileSelector::pushAnswer({{}, 0, 0});
    // The file commands have three answers: 0 when nothing was done, -1 when the file could not be
    // opened, 1 when it worked.
    EXPECT_EQ(plug.saveProgram(), 0);
    UFileSelector::pushAnswer({{}, 0, 0});
    EXPECT_EQ(plug.loadBank(), 0);
    // A file that cannot be opened: a folder by that name.
    std::filesystem::create_directories(root + "/taken.fxp");
    // A folder cannot be opened for writing whatever rights the user running the tests has.
    UFileSelector::pushAnswer({{root + "/taken.fxp"}, 0, 0});
    EXPECT_EQ(plug.saveProgram(), -1);
    UFileSelector::pushAnswer({{root + "/absent.fxb"}, 0, 0});
    EXPECT_EQ(plug.loadBank(), -1);
    // Saved and loaded back; the titles name the plug-in.
    fake.values[0][0] = 0.25f;
    UFileSelector::pushAnswer({{root + "/p.fxp"}, 0, 0});
    EXPECT_EQ(plug.saveProgram(), 1);
    EXPECT_FALSE(table.hasCurrentFile()) << "only while the command runs";
    // Cleared so that the 0.25 found after loading can only have come from the file.
    fake.values[0][0] = 0.0f;
    UFileSelector::pushAnswer({{root + "/p.fxp"}, 0, 0});
    EXPECT_EQ(plug.loadProgram(), 1);
    EXPECT_EQ(fake.values[0][0], 0.25f);
    UFileSelector::pushAnswer({{root + "/b.fxb"}, 0, 0});
    EXPECT_EQ(plug.saveBank(), 1);
    UFileSelector::pushAnswer({{root + "/b.fxb"}, 0, 0});
    EXPECT_EQ(plug.loadBank(), 1);
    std::vector<std::string> titles;
    for (const UFileSelector::Request& request : UFileSelector::getRequests())
        titles.push_back(request.title);
    // The save title carries the plug's name, here "fake", while the title for opening a bank is a
    // fixed text.
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Save fake Program"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Open Effect Bank"), titles.end());
    // No programs: no bank to save.
    FakeEffect empty(1, 0);
    // The refusal depends on numPrograms being 0, although this fake still holds one row of
    // values.
    plug.effect = &empty.effect;
    EXPECT_EQ(plug.saveBank(), 0);
    // The other effect is a local that ends with this test, so the plug goes back to the
    // fixture's.
    plug.effect = &fake.effect;
    UFileSelector::clearAnswers();
}

TEST(HostClassesTest, TheWindowAndTheApplicationAreRegisteredByName) {
    FClass* window = FClassRegistry::findClass("VstPlugEditorWind");
    ASSERT_NE(window, nullptr);
    FClass* application = FClassRegistry::findClass("WendelbarApplication");
    ASSERT_NE(application, nullptr);
    // A window made with no arguments, as a registry of classes needs it, has no plug.
    VstPlugEditorWind empty;
    EXPECT_TRUE(empty.isKindOf("UDocWindow"));
    EXPECT_TRUE(empty.isKindOf("UWindow"));
    EXPECT_EQ(empty.getPlug(), nullptr);
}

TEST_F(EditorWindowTest, TheWindowTakesTheSizeOfThePlugInsEditorInside) {
    VstPlugTable table(nullptr, false);
    ASSERT_TRUE(table.openEditor(&plug));
    VstPlugEditorWind* window = plug.editorWindow;
    ASSERT_NE(window, nullptr);
    const FakeEffect::Call* open = lastCall(effEditOpen);
    ASSERT_NE(open, nullptr);
    // Without a window system there is no separate child, so the plug's editor window is the
    // native window itself.
    EXPECT_EQ(plug.nativeEditorWindow, window->getNativeWindow()) << "headless: the native window itself";
    UPoint size;
    window->getSize(size);
    // The editor inside shrinks by 100 pixels, as a window system tells it.
    plat::Event resized(plat::kClassWindow, plat::kWindowEventForeignChildResized);
    // The event carries the new size, not the difference. Only the width changes, so the height
    // shows that it is left alone.
    resized.set(plat::kParamDimensions, plat::PointF{float(size.x - 100), float(size.y)});
    plat::windowTarget(static_cast<plat::WindowRef>(window->getNativeWindow()))->send(resized);
    UPoint after;
    window->getSize(after);
    EXPECT_EQ(after.x, size.x - 100);
    EXPECT_EQ(after.y, size.y);
    // Closed while the table still exists; the plug and the fake belong to the fixture and outlive
    // it.
    table.closeEditor(&plug);
}

TEST_F(EditorWindowTest, AnEditorWithoutRectangleDoesNotOpen) {
    VstPlugTable table(nullptr, false);
    fake.hasRect = false;
    // The fake gives a null rectangle and answers 0.
    EXPECT_FALSE(table.openEditor(&plug));
    EXPECT_EQ(plug.editorWindow, nullptr);
    // Nor does one whose rectangle holds nothing, or runs backwards.
    fake.hasRect = true;
    // In the order top, left, bottom, right, the first has height 10 - 10 = 0, the second width 10
    // - 10 = 0, and the third is negative both ways, with height 10 - 300 = -290.
    for (const ERect empty : {ERect{10, 10, 10, 200}, ERect{10, 10, 300, 10}, ERect{300, 200, 10, 10}}) {
        fake.rect = empty;
        EXPECT_FALSE(table.openEditor(&plug)) << empty.right << "x" << empty.bottom;
        EXPECT_EQ(plug.editorWindow, nullptr);
    }
}
