/*
 * Exercises the application object: menus and their keys, undo titles, the current action
 * processor, documents, recent files, startup, preferences, the usage profile and the open options
 * dialog. Tests act through commands or messages and read the effect from the application's log,
 * its documents, the files written and the stored defaults. Answers to dialogs are queued before
 * the call that asks. Posted messages take effect when deliver runs, so checks on posted work come
 * after it. A second fixture builds the application with mode 1, which changes how stored startup
 * actions are read.
 */
#include "framework/edit/GApplication.h"

#include "framework/edit/tests/ApplicationTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/GMaxUndoValue.h"
#include "framework/edit/GOpenDocumentOptions.h"
#include "framework/edit/GPrefLink.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/UsageProfile.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UStringList.h"
#include "platform/PlatEvents.h"

#include <algorithm>
#include <thread>

CM_IMPLEMENT_CLASS(TestDocument, GDocument, 0)

namespace {

class GApplicationTest : public ApplicationFixture {
protected:
    // Runs before the base fixture is torn down, while the controller still exists. The controller
    // lets go of the bar first, then the fixture gives up its own reference; a test that made no
    // bar has none to release.
    ~GApplicationTest() override {
        controller.setMenuBar(nullptr);
        if (bar) bar->release();
    }
    UMenuBar* makeMenuBar() {
        // The key commands are registered before the bar is built, so the items can find their
        // commands and shortcuts.
        GApplication::registerDefaultKeyCommands();
        bar = app->createMenuBar();
        controller.setMenuBar(bar);
        // The fixture's own reference, which the destructor gives back.
        bar->addRef();
        return bar;
    }
    // Separators become "-", so one comparison checks the grouping along with the texts and their
    // order.
    static std::vector<std::string> titles(UMenu* menu) {
        std::vector<std::string> out;
        for (int32 i = 0; i < menu->getItems().getCount(); ++i) {
            auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
            out.push_back(item->isSeparator() ? "-" : item->getTitle());
        }
        return out;
    }
    // Null until makeMenuBar has run.
    UMenuBar* bar = nullptr;
};

class GApplicationModeOneTest : public ApplicationFixture {
protected:
    // Passes 1 as the mode; the startup table further down shows what that changes.
    GApplicationModeOneTest() : ApplicationFixture(1) {}
};

} // namespace

TEST_F(GApplicationTest, TheFileMenuHasTheCommandsAndTheirKeys) {
    makeMenuBar();
    UMenu* file = app->getFileMenu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(titles(file), (std::vector<std::string>{"New", "Open...", "Close", "-", "Save", "Save As...", "Revert",
                                                      "-", "Preferences...", "Key Commands...", "-", "Quit"}));
    struct Case {
        int32 tag;
        UKeyCode key;
    } cases[] = {
        {1, {'N', 0, UKeyCode::kCommand}},
        {2, {'O', 0, UKeyCode::kCommand}},
        {4, {'S', 0, UKeyCode::kCommand}},
        {5, {'S', 0, UKeyCode::kCommand | UKeyCode::kShift}},
        {7, {'Q', 0, UKeyCode::kCommand}},
        {8, {'Z', 0, UKeyCode::kCommand}},
        {9, {'Z', 0, UKeyCode::kCommand | UKeyCode::kShift}},
    };
    for (const Case& c : cases) {
        UKeyCode key;
        // The lookup reaches past the File menu: tags 8 and 9 are the undo and redo items, which
        // are not in the list checked above.
        UMenuItem* item = app->findMenuItem(c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        ASSERT_TRUE(item->getShortcut(key)) << c.tag;
        EXPECT_TRUE(key.isSameAs(c.key)) << c.tag;
        // The item points at a command, so choosing it and pressing its key end in the same place.
        ASSERT_NE(item->getTarget(), nullptr);
        EXPECT_TRUE(item->getTarget()->isKindOf("GCommand")) << c.tag;
    }
    EXPECT_STREQ(app->findMenuItem(7)->getName().str(), "quit item");
    EXPECT_NE(file->findItemByName("preferences item"), nullptr);
    for (const char* name : {"Save New Version", "Revert", "Preferences", "Key Commands"})
        EXPECT_NE(GCommandManager::global().findCommand("File", name), nullptr) << name;
    for (const char* name : {"Left", "Add Down", "Top", "Bottom"})
        EXPECT_NE(GCommandManager::global().findCommand("Navigate", name), nullptr) << name;
    CmArray deletes(0, 4);
    GCommandManager::global().findKeyCommands("Edit", "Delete", deletes);
    // Delete has two keys, and the lookup must return both instead of stopping at the first.
    EXPECT_EQ(deletes.getCount(), 2);
    deletes.removeAll();
}

TEST_F(GApplicationTest, UndoAndRedoTitlesFollowTheProcessor) {
    makeMenuBar();
    GActionProcessorBase* processor = app->getCurrentActionProcessor();
    ASSERT_NE(processor, nullptr);
    app->updateEditMenus();
    UMenuItem* undo = app->findMenuItem(8);
    UMenuItem* redo = app->findMenuItem(9);
    EXPECT_STREQ(undo->getTitle(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    auto* action = new GAction("Edit", "Move");
    action->setTitle("Move");
    // The action goes into the history without being executed, so no target has marked it
    // undoable.
    action->setUndoable(true);
    processor->addToHistory(action);
    // The history holds its own reference from here on.
    action->release();
    deliver();
    // The titles are worked out in this call, not when the history changes, so each check below
    // needs a fresh one.
    app->updateEditMenus();
    EXPECT_STREQ(undo->getTitle(), "Undo Move");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_STREQ(redo->getTitle(), "Redo");
    // Moves the action to the redo side, which is why "Move" passes from the undo title to the
    // redo title.
    EXPECT_EQ(perform("Edit", "Undo"), 1);
    app->updateEditMenus();
    EXPECT_STREQ(undo->getTitle(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_STREQ(redo->getTitle(), "Redo Move");
    EXPECT_TRUE(redo->isEnabled());
    // A title someone changed to another text is left alone.
    undo->setTitle("Something");
    // With an empty history the update would put plain "Undo" back if it still took the title for
    // one of its own.
    processor->clearHistory();
    app->updateEditMenus();
    EXPECT_STREQ(undo->getTitle(), "Something");
}

TEST_F(GApplicationTest, ActivatingAProcessorMakesItCurrentAndRetitles) {
    GActionProcessorBase* global = app->getCurrentActionProcessor();
    auto* own = new GActionProcessor;
    app->activateActionProcessor(own);
    EXPECT_EQ(app->getCurrentActionProcessor(), own);
    // Activation posts a message to the application, so the menus catch up later and not inside
    // the call.
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(app)));
    app->activateActionProcessor(nullptr);
    EXPECT_EQ(app->getCurrentActionProcessor(), global);
    // An override takes precedence just as activation does, here with the global processor active
    // underneath.
    app->setOverrideActionProcessor(own);
    EXPECT_EQ(app->getCurrentActionProcessor(), own);
    // A processor that goes while current gives way to the global one.
    own->release();
    EXPECT_EQ(app->getCurrentActionProcessor(), global);
    // The queued messages arrive after the processor is gone and must not depend on it.
    deliver();
}

TEST_F(GApplicationTest, DocumentsAreSavedReadBackAndOpenedOnce) {
    app->newDocument(0);
    TestDocument* made = document(0);
    made->text = "content";
    // Save without a file asks where.
    UFileSelector::pushAnswer({{at("first.doc")}, 0, 0});
    // With false the command is merely asked whether it could run: 1 means yes, -1 no. The queued
    // file answer stays for the real call that follows.
    EXPECT_EQ(perform("File", "Save", false), 1);
    EXPECT_EQ(perform("File", "Save"), 1);
    ASSERT_NE(made->getPath(), nullptr);
    EXPECT_EQ(made->saves, 1);
    EXPECT_FALSE(made->isModified());
    // Unmodified: unavailable.
    EXPECT_EQ(perform("File", "Save", false), -1);
    EXPECT_EQ(perform("File", "Save"), -1);
    EXPECT_EQ(made->saves, 1);

    FNPath path(at("first.doc").c_str(), FPath::kFile);
    // A path given directly is read from disk even though that file is already open, which gives a
    // second, separate document.
    GDocument* again = app->openDocumentFile(&path, false);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, made);
    EXPECT_EQ(static_cast<TestDocument*>(again)->text, "content");
    EXPECT_FALSE(again->isModified());

    // Through the dialog, the open document answers.
    UFileSelector::pushAnswer({{at("first.doc")}, 0, 0});
    EXPECT_EQ(app->openDocumentFile(nullptr, false), made);
    // The first request came from Save, so the one from opening sits at index 1; the size is
    // checked before it is read.
    ASSERT_EQ(UFileSelector::getRequests().size(), 2u);
    EXPECT_EQ(UFileSelector::getRequests()[1].title, "Open");
    // Still the two from before: the dialog's choice led to the open document and added none.
    EXPECT_EQ(app->getDocuments().getCount(), 2);
    // Cancelled.
    EXPECT_EQ(app->openDocumentFile(nullptr, false), nullptr);
}

TEST_F(GApplicationTest, SaveNewVersionMovesBesideAndAFailedSaveAsKeepsTheOldFile) {
    app->newDocument(0);
    TestDocument* made = document(0);
    made->text = "one";
    auto* path = new FNPath(at("song.doc").c_str(), FPath::kFile);
    made->setPath(path);
    // The document keeps its own reference to the path.
    path->release();
    EXPECT_EQ(perform("File", "Save"), 1);
    // Kept to show later that the new version left the first file untouched.
    const std::string before = fileText(at("song.doc"));

    made->text = "two";
    made->setModified(true);
    // The number goes in front of the extension, song.doc to song-01.doc, and the document points
    // at the new file from then on.
    EXPECT_EQ(perform("File", "Save New Version"), 1);
    FTypes::String text;
    made->getPath()->getFullPath(text);
    EXPECT_EQ(std::filesystem::path(text.str()).filename().string(), "song-01.doc");
    EXPECT_EQ(fileText(at("song.doc")), before);
    EXPECT_TRUE(std::filesystem::exists(at("song-01.doc")));

    // Save As below a file, where no folder can be made: the document keeps its file, still
    // modified.
    made->setModified(true);
    // A plain file under the name that the next path uses as a folder makes the save fail. The
    // temporary stream closes at the end of the statement, so the file is there in time.
    std::ofstream(at("plain")) << "x";
    UFileSelector::pushAnswer({{at("plain/copy.doc")}, 0, 0});
    // The answer is 1 although the write fails, so the outcome has to be read from the path and
    // the modified flag.
    EXPECT_EQ(perform("File", "Save As"), 1);
    made->getPath()->getFullPath(text);
    EXPECT_EQ(std::filesystem::path(text.str()).filename().string(), "song-01.doc");
    EXPECT_TRUE(made->isModified());
    // Cancelled.
    EXPECT_EQ(perform("File", "Save As"), -1);
}

TEST_F(GApplicationTest, RevertAsksAndReopens) {
    writeDocument("r.doc", "stored");
    FNPath path(at("r.doc").c_str(), FPath::kFile);
    GDocument* opened = app->openDocumentFile(&path, false);
    ASSERT_NE(opened, nullptr);
    static_cast<TestDocument*>(opened)->text = "changed";
    EXPECT_EQ(perform("File", "Revert", false), 1);
    // Answer 2 declines the alert; answer 1, below, agrees.
    UAlert::scriptAnswers({2});
    EXPECT_EQ(perform("File", "Revert"), -1);
    EXPECT_FALSE(static_cast<TestDocument*>(opened)->closed);
    UAlert::scriptAnswers({1});
    // The command answers -1 here as well, so it is the closed flag that tells an agreed revert
    // from a declined one.
    EXPECT_EQ(perform("File", "Revert"), -1);
    EXPECT_TRUE(static_cast<TestDocument*>(opened)->closed);
    // The closed document stays in the list and merely records its closing, so the one read again
    // from disk is the second.
    ASSERT_EQ(app->getDocuments().getCount(), 2);
    EXPECT_EQ(document(1)->text, "stored");
    EXPECT_EQ(UAlert::getShownMessages().back(), "Revert to the previously saved version?");
}

TEST_F(GApplicationTest, DamagedDocumentFilesOpenNothing) {
    writeDocument("good.doc", "fine");
    const std::string good = fileText(at("good.doc"));
    // Another class: a stored path object is no document.
    {
        FNPath other("/tmp/x", FPath::kFile);
        FNPath target(at("other.doc").c_str(), FPath::kFile);
        // The native file system steps in when no global one is set.
        FFileSystem* files = FNFileSystem::getGlobal() ? FNFileSystem::getGlobal() : &FNFileSystem::getNative();
        FStream* stream = files->openWrite(&target, 3, nullptr);
        ASSERT_NE(stream, nullptr);
        {
            // The archive goes out of scope before its stream is closed, so it cannot touch a
            // stream that is gone.
            FSimpleArchive archive(stream, true);
            archive.writeObject(&other, true);
        }
        files->closeStream(stream);
    }
    std::ofstream(at("empty.doc")).flush();
    // One byte, half of the file, and the whole file less its last byte: the reader must notice
    // the end at each of these points.
    for (size_t cut : {size_t(1), good.size() / 2, good.size() - 1})
        std::ofstream(at("cut" + std::to_string(cut) + ".doc"), std::ios::binary) << good.substr(0, cut);
    // This file is complete, but a document with this text is refused on reading.
    writeDocument("reject.doc", "reject");
    for (const char* name : {"other.doc", "empty.doc", "missing.doc", "reject.doc", "cut1.doc"}) {
        FNPath path(at(name).c_str(), FPath::kFile);
        EXPECT_EQ(app->openDocumentFile(&path, false), nullptr) << name;
    }
    for (size_t cut : {good.size() / 2, good.size() - 1}) {
        FNPath path(at("cut" + std::to_string(cut) + ".doc").c_str(), FPath::kFile);
        EXPECT_EQ(app->openDocumentFile(&path, false), nullptr) << cut;
    }
    // A failed read must not leave a half-built document in the list.
    EXPECT_TRUE(app->getDocuments().isEmpty());
}

TEST_F(GApplicationTest, RecentDocumentsFillTheirMenusAndOpenWhenChosen) {
    makeMenuBar();
    UMenu* recent = app->createRecentDocumentsMenu("Open Recent");
    EXPECT_FALSE(recent->isEnabled());
    UMenu* file = app->getFileMenu();
    // Two places before Quit, with the separator between them.
    EXPECT_EQ(file->indexOf(recent), file->indexOf(app->findMenuItem(7)) - 2);
    for (int i = 0; i < 10; ++i)
        writeDocument("r" + std::to_string(i) + ".doc", "x");
    // Ten files were written and nine are kept; r0.doc, the oldest, dropped out.
    EXPECT_EQ(recentDocumentPaths.getPaths().getCount(), 9);
    ASSERT_EQ(recent->getItems().getCount(), 9);
    for (int32 i = 0; i < 9; ++i) {
        auto* item = static_cast<UMenuItem*>(recent->getItems().at(i));
        // The newest comes first: i = 0 gives "1 r9.doc" and i = 8 gives "9 r1.doc".
        EXPECT_EQ(std::string(item->getTitle()), std::to_string(i + 1) + " r" + std::to_string(9 - i) + ".doc");
        EXPECT_EQ(item->getMnemonic(), int16('1' + i));
    }
    EXPECT_TRUE(recent->isEnabled());
    FMessage choose("MenuSelect");
    // The tag counts from zero, so 2 is the third entry, r7.doc.
    choose.setInt("Tag", 2);
    EXPECT_EQ(recentDocumentPaths.notify(&choose), 1);
    EXPECT_EQ(app->log.back(), "open r7.doc");
    ASSERT_EQ(app->getDocuments().getCount(), 1);
    // The opened file is first now.
    EXPECT_STREQ(static_cast<UMenuItem*>(recent->getItems().at(0))->getTitle(), "1 r7.doc");
}

namespace {

struct StartupCase {
    // Handed to the fixture's constructor, which builds the application with it.
    int32 mode;
    int32 stored; // -100: no stored value
    // Whether the Command key counts as held down during startup.
    bool command;
    bool documentOpen;
    // Either "nothing", "dialog" for the options dialog, or the last line the application logged.
    const char* expected;
};

// The parameter is available before the fixture's constructor runs, which lets the mode reach the
// application as it is built.
class GApplicationStartupTest : public ApplicationFixture, public ::testing::WithParamInterface<StartupCase> {
protected:
    GApplicationStartupTest() : ApplicationFixture(GetParam().mode) {}
};

} // namespace

TEST_P(GApplicationStartupTest, RunsTheStoredActionUnlessADocumentIsOpen) {
    const StartupCase& c = GetParam();
    // Also makes last.doc the most recent document, which the "open last.doc" cases count on.
    writeDocument("last.doc", "last");
    // Drops what the preparation logged, so that the log shows startup's own entries.
    app->log.clear();
    if (c.stored != -100)
        group("GApplication")->setInt("Startup Action", c.stored);
    else
        GApplication::initializeDefaults();
    // Has to come before started, which leaves the startup action out when a document is already
    // there.
    if (c.documentOpen) app->addDocument(new TestDocument("finder"));
    plat::setCurrentModifiers(c.command ? uint32(plat::kModCommand) : 0u);
    bool dialog = false;
    // Takes the place of the modal loop, which would otherwise wait for a user. It notes whether
    // the options dialog is the one showing, then closes the front window or, without one, ends
    // the loop.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        // Read before the window is closed, because the flag drops back to false when the dialog
        // goes.
        dialog = GApplication::openOptionsShowing;
        if (UWindow* front = UDesktop::getDesktop()->getFrontModalWindow())
            front->close();
        else
            plat::quitAppModalLoop(window);
    });
    app->started();
    // The hook refers to a local variable of this test, so it is taken out before the test ends.
    // The modifier state is global and is reset for the same sake of later tests.
    plat::setModalLoopHook(nullptr);
    plat::setCurrentModifiers(0);
    // A dialog outranks the log, and an empty log means nothing happened; otherwise the last entry
    // counts.
    std::string done = dialog ? "dialog" : app->log.empty() ? "nothing" : app->log.back();
    EXPECT_EQ(done, c.expected) << "mode " << c.mode << " stored " << c.stored << " command " << c.command;
    EXPECT_FALSE(GApplication::openOptionsShowing);
}

// Test names may not contain a minus sign, so it is spelled out: mode 0 with -7 stored gives
// "Mode0StoredMinus7", and -100 gives "None". The fields that tell the cases apart go into the
// name, since names must be unique.
std::string startupCaseName(const ::testing::TestParamInfo<StartupCase>& info) {
    const StartupCase& c = info.param;
    std::string stored = c.stored == -100 ? "None"
                         : c.stored < 0   ? "Minus" + std::to_string(-c.stored)
                                          : std::to_string(c.stored);
    return "Mode" + std::to_string(c.mode) + "Stored" + stored + (c.command ? "Command" : "") +
           (c.documentOpen ? "Document" : "");
}

// Mode 1 numbers the actions one lower: the last document is 1 in mode 0 and 0 in mode 1, the new
// document 4 and 3. Doing nothing is 0 and -1. The values tried outside the range give the dialog,
// among them 2147483647, which would overflow in mode 1 if 1 were simply added. Holding Command
// gives the dialog whatever is stored, and an open document prevents both.
INSTANTIATE_TEST_SUITE_P(
    Table, GApplicationStartupTest,
    ::testing::Values(StartupCase{0, -100, false, false, "nothing"}, StartupCase{1, -100, false, false, "dialog"},
                      StartupCase{0, 0, false, false, "nothing"}, StartupCase{1, 0, false, false, "open last.doc"},
                      StartupCase{0, 1, false, false, "open last.doc"}, StartupCase{1, 1, false, false, "open default"},
                      StartupCase{0, 2, false, false, "open default"}, StartupCase{1, 2, false, false, "open dialog"},
                      StartupCase{0, 3, false, false, "open dialog"}, StartupCase{1, 3, false, false, "new"},
                      StartupCase{0, 4, false, false, "new"}, StartupCase{1, 4, false, false, "dialog"},
                      StartupCase{0, 5, false, false, "dialog"}, StartupCase{0, -1, false, false, "dialog"},
                      StartupCase{1, -1, false, false, "nothing"}, StartupCase{0, -7, false, false, "dialog"},
                      StartupCase{0, 2147483647, false, false, "dialog"},
                      StartupCase{1, 2147483647, false, false, "dialog"}, StartupCase{0, 0, true, false, "dialog"},
                      StartupCase{1, 3, true, false, "dialog"}, StartupCase{0, 5, false, true, "nothing"},
                      StartupCase{1, 5, true, true, "nothing"}),
    startupCaseName);

TEST_F(GApplicationModeOneTest, TheOptionsDialogPostsTheChosenStartupAction) {
    // Two files share a name in different folders, so the dialog has to show full paths to tell
    // them apart. tune.doc is written last and therefore leads the list.
    writeDocument("a/song.doc", "a");
    writeDocument("b/song.doc", "b");
    writeDocument("tune.doc", "t");
    struct Case {
        int32 tag;
        // 0 expects "new" and 1 an opening: of the selected document when path is set, of the file
        // dialog when it is not.
        int64 type;
        bool path;
    } cases[] = {{GOpenDocumentOptions::kOpenSelectionTag, 1, true},
                 {GOpenDocumentOptions::kNewProjectTag, 0, false},
                 {GOpenDocumentOptions::kOpenOtherTag, 1, false}};
    for (const Case& c : cases) {
        auto* dialog = new GOpenDocumentOptions;
        // The runner's reference; closing drops only the window's own.
        dialog->addRef();
        EXPECT_TRUE(GApplication::openOptionsShowing);
        EXPECT_TRUE(dialog->showsFullPaths());
        // Still 3 in the later rounds, although opening tune.doc notes it as recent again: a path
        // is listed once.
        EXPECT_EQ(dialog->getRecentList()->getCount(), 3);
        // Stands in for the pressed button, as the dialog goes by the tag of the value it is
        // given.
        UValue button;
        button.setTag(c.tag);
        dialog->update(&button, 1);
        dialog->release();
        EXPECT_FALSE(GApplication::openOptionsShowing);
        // The choice, then the destructor's request to come back.
        app->log.clear();
        deliver();
        deliver();
        // The first entry is the user's choice; what the second round of messages adds comes after
        // it, so the last entry would not do.
        ASSERT_FALSE(app->log.empty()) << c.tag;
        if (c.type == 0)
            EXPECT_EQ(app->log.front(), "new") << c.tag;
        else if (c.path)
            EXPECT_EQ(app->log.front(), "open tune.doc") << c.tag;
        else
            EXPECT_EQ(app->log.front(), "open dialog") << c.tag;
    }
}

TEST_F(GApplicationModeOneTest, QuitEndsTheDialogWithoutAskingForItAgain) {
    auto* dialog = new GOpenDocumentOptions;
    dialog->addRef();
    UValue quit;
    quit.setTag(GOpenDocumentOptions::kQuitTag);
    dialog->update(&quit, 1);
    // The last reference, so the dialog is destroyed here and the check below sees what its
    // destructor posted.
    dialog->release();
    EXPECT_TRUE(controller.isQuitting());
    // After another choice the destructor asks for the dialog to come back; once quitting has
    // begun it must post nothing.
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(app)));
}

TEST_F(GApplicationModeOneTest, CommandQQuitsFromTheDialog) {
    auto* dialog = new GOpenDocumentOptions;
    dialog->addRef();
    // The key goes straight to the dialog, not through a menu, and has to end the same way as the
    // quit button.
    EXPECT_TRUE(dialog->keyDown(UKeyCode('q', 0, UKeyCode::kCommand)));
    dialog->release();
    EXPECT_TRUE(controller.isQuitting());
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(app)));
}

TEST_F(GApplicationTest, StartupAndServiceMessagesIgnoreWhatIsNoPath) {
    writeDocument("s.doc", "s");
    app->log.clear();
    FMessage open("StartupAction");
    open.setInt("Type", 1);
    // A text object in place of a path. It does not pass as one, so the message counts as having
    // no path and the open dialog takes over.
    open.setObject("Path", new CmString("/etc/passwd"), 1);
    EXPECT_EQ(app->notify(&open), 1);
    // No deliver is needed, as this message is acted on within notify. The service messages below
    // open their file later.
    EXPECT_EQ(app->log, std::vector<std::string>{"open dialog"});
    FMessage service("ServiceAction");
    service.setString("Command", "OpenFile");
    service.setObject("Path", new CmString("x"), 1);
    // The command is known, so the answer is 1 even though its path is unusable and nothing opens.
    EXPECT_EQ(app->notify(&service), 1);
    deliver();
    EXPECT_EQ(app->log, std::vector<std::string>{"open dialog"}) << "a text is no path";
    // Replaces the text stored under the same name, so the message can be sent again with a real
    // path.
    service.setObject("Path", new FNPath(at("s.doc").c_str(), FPath::kFile), 1);
    EXPECT_EQ(app->notify(&service), 1);
    deliver();
    EXPECT_EQ(app->log, (std::vector<std::string>{"open dialog", "open s.doc"}));
    service.setString("Command", "Other");
    // An unknown command is refused with 0 although the path next to it is good.
    EXPECT_EQ(app->notify(&service), 0);
    deliver();
    EXPECT_EQ(app->log.size(), 2u);
}

TEST_F(GApplicationTest, PreferencesComeByTheirFlags) {
    // The flags do not simply add up: 0x8 and 0x10 together bring "Maximum Backup Files", which
    // neither brings alone. A flag can also bring nothing, as 0x400 does.
    struct Case {
        uint32 flags;
        std::vector<std::string> titles;
    } cases[] = {
        {0x10, {"Use File Extension in File Dialog", "Live Window Resize"}},
        {0x2, {"Show Tips", "Live Window Resize"}},
        {0x1, {"Knob Mode", "Use File Extension in File Dialog", "Live Window Resize"}},
        {0x8, {"Auto Save", "Auto Save Interval"}},
        {0x18,
         {"Use File Extension in File Dialog", "Live Window Resize", "Auto Save", "Auto Save Interval",
          "Maximum Backup Files"}},
        {0x100,
         {"Use File Extension in File Dialog", "Live Window Resize", "Usage Profile", "Send Usage Profile to Morvantic",
          "Usage Profiling Info"}},
        {0x400, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new manager, or the preferences of earlier flags would still be found.
        // The global pointer has to follow at once, since addPreferences is given no manager.
        manager->release();
        manager = new RecordingPreferenceManager;
        gPreferenceManager = manager;
        GApplication::addPreferences(c.flags);
        std::vector<std::string> got;
        const char* general[] = {"General", nullptr};
        const char* editing[] = {"Editing", nullptr};
        const char* controls[] = {"Editing", "Controls", nullptr};
        // A path is a list of names ended by null, leading from the top group down to the page.
        for (const char* const* path : {general, editing, controls}) {
            CmArray items(0, 16);
            manager->collectPreferences(path, &items);
            for (int32 i = 0; i < items.getCount(); ++i)
                if (items.at(i)->isKindOf("GPreference"))
                    got.push_back(static_cast<GPreference*>(items.at(i))->getName().str());
            items.removeAll();
        }
        // Both lists are sorted, so the case table does not depend on how the titles are spread
        // over the pages.
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = c.titles;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << std::hex << c.flags;
    }
}

TEST_F(GApplicationTest, PreferenceValuesConvertBothWays) {
    UFloatValue minutes(0.5f, 60.f);
    minutes.setTag(GApplication::kTagAutoSaveInterval);
    minutes.setFloatValue(1.5f, false);
    // True carries the value into the application and false fills the value from it. The
    // preference is in minutes and the application counts milliseconds: 1.5 * 60000 = 90000, and
    // 600000 comes back as 10.0.
    GApplication::preferenceCallback(&minutes, true);
    EXPECT_EQ(app->getAutoSaveInterval(), 90000);
    app->setAutoSaveInterval(600000);
    GApplication::preferenceCallback(&minutes, false);
    minutes.setPrecision(1);
    FTypes::String text;
    minutes.toString(text);
    EXPECT_STREQ(text.str(), "10.0");

    GMaxUndoValue undo(1, 100000);
    undo.setTag(GApplication::kTagMaxUndo);
    // The limit is static and shared with other tests, so it is put back after the loop.
    const int32 saved = GActionProcessor::historyLimit;
    // A number below 100000 is taken as it is. The upper end itself, and text that gives no number
    // in range such as "abc", "" or "-5", become -1, which is shown as a sign instead of digits.
    struct Case {
        const char* typed;
        int32 limit;
        const char* shown;
    } cases[] = {{"50", 50, "50"},           {"abc", -1, "\xE2\x88\x9E"}, {"", -1, "\xE2\x88\x9E"},
                 {"-5", -1, "\xE2\x88\x9E"}, {"99999", 99999, "99999"},   {"100000", -1, "\xE2\x88\x9E"}};
    for (const Case& c : cases) {
        undo.fromString(c.typed);
        GApplication::preferenceCallback(&undo, true);
        EXPECT_EQ(GActionProcessor::historyLimit, c.limit) << c.typed;
        // Overwrites the typed value, so the text compared below has to come from the stored
        // limit.
        undo.setValue(1);
        GApplication::preferenceCallback(&undo, false);
        undo.toString(text);
        EXPECT_STREQ(text.str(), c.shown) << c.typed;
    }
    GActionProcessor::historyLimit = saved;
    EXPECT_FALSE(undo.isKindOf("UIntValue"));
    EXPECT_TRUE(undo.isKindOf("UValue"));

    UIntValue knob(0, 2);
    knob.setTag(GApplication::kTagKnobMode);
    knob.setValue(2);
    // Read before the callback changes the mode, which is shared by the whole program, and
    // restored afterwards.
    const int16 knobBefore = UKnob::knobMode.load();
    GApplication::preferenceCallback(&knob, true);
    EXPECT_EQ(UKnob::knobMode.load(), 2);
    // The callback also tells the application about the new mode, once.
    EXPECT_EQ(app->knobModes, std::vector<int32>{2});
    UKnob::knobMode.store(knobBefore);

    GPrefLink link("Usage Profiling Info", GApplication::usageProfileInfoPage);
    UView* view = link.createView(URect(0, 0, 200, 20));
    ASSERT_NE(view, nullptr);
    // createView hands its caller a reference.
    view->release();
    GPrefLink untitled("", GApplication::usageProfileInfoPage), nowhere("Info", nullptr);
    // A link without a title or without anything to call makes no view, so callers must expect
    // null.
    EXPECT_EQ(untitled.createView(URect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(nowhere.createView(URect(0, 0, 10, 10)), nullptr);
}

TEST_F(GApplicationTest, TheBeforeSaveHookWritesTheFiveValues) {
    app->setAutoSave(true);
    app->setAutoSaveInterval(120000);
    app->setAutoSaveFiles(4);
    app->setStartupAction(3);
    app->setUsageProfiling(true);
    // Copies the application's current settings into the stored group; until then the setters
    // above changed the running application.
    GApplication::beforeSaveDefaults();
    FDefaults* stored = group("GApplication");
    EXPECT_EQ(stored->getInt("Auto Save State"), 1);
    EXPECT_EQ(stored->getInt("Auto Save Interval"), 120000);
    EXPECT_EQ(stored->getInt("Auto Save Files"), 4);
    EXPECT_EQ(stored->getInt("Startup Action"), 3);
    EXPECT_EQ(stored->getInt("Usage Profile"), 1);
    app->setAutoSave(false);

    // Stored intervals outside what the preference offers fall back to the default.
    for (int32 interval : {0, 2147483647}) {
        stored->setInt("Auto Save Interval", interval);
        // Replaces the 3 saved above, so that started does not act on it.
        stored->setInt("Startup Action", 0);
        app->started();
        EXPECT_EQ(app->getAutoSaveInterval(), 600000) << interval;
    }
}

// --- usage profile ---

TEST(UsageProfilerTest, StoredTextsParseByEitherSeparator) {
    // "-//A//-" and "-//B//-" divide key, name and count, or "///" stands in both places; a plain
    // hyphen divides nothing, so "GCommandFire-Edit" stays whole. An empty key, an empty name or a
    // missing divider fails. The count is read leniently: 99999999999 stops at 2147483647, "%n"
    // gives 0 and "  42x" gives 42.
    struct Case {
        const char* text;
        bool ok;
        const char* key;
        const char* name;
        int32 count;
    } cases[] = {
        {"GCommandFire-Edit-//A//-Undo-//B//-12", true, "GCommandFire-Edit", "Undo", 12},
        {"GCommandFire-File///Open///7", true, "GCommandFire-File", "Open", 7},
        {"-//A//-Undo-//B//-1", false, "", "", 0},
        {"key-//A//--//B//-1", false, "", "", 0},
        {"no separators", false, "", "", 0},
        {"k-//A//-n-//B//-99999999999", true, "k", "n", 2147483647},
        {"k-//A//-n-//B//-%n", true, "k", "n", 0},
        {"k-//A//-n-//B//-  42x", true, "k", "n", 42},
        {"k-//A//-n", false, "", "", 0},
    };
    for (const Case& c : cases) {
        FTypes::String key, name;
        int32 count = -1;
        EXPECT_EQ(UsageProfiler::parseEntry(c.text, key, name, count), c.ok) << c.text;
        // After a failure the outputs are not looked at, so callers should not rely on them
        // either.
        if (!c.ok) continue;
        EXPECT_STREQ(key.str(), c.key);
        EXPECT_STREQ(name.str(), c.name);
        EXPECT_EQ(count, c.count) << c.text;
    }
    // About a million characters: without dividers the text is refused, with them it is accepted,
    // so the length of a key alone is no reason to fail.
    const std::string huge(1 << 20, 'x');
    FTypes::String key, name;
    int32 count = 0;
    EXPECT_FALSE(UsageProfiler::parseEntry(huge.c_str(), key, name, count));
    EXPECT_TRUE(UsageProfiler::parseEntry((huge + "///n///3").c_str(), key, name, count));
}

TEST_F(GApplicationTest, CountsAreKeptSavedLoadedAndSent) {
    app->countUsage("GCommandFire-Edit", "Undo", 1);
    EXPECT_TRUE(app->getUsageCounts().empty()) << "profiling is off";
    app->setUsageProfiling(true);
    for (int i = 0; i < 3; ++i)
        app->countUsage("GCommandFire-Edit", "Undo", 1);
    // A count of zero, a missing key and a missing name are ignored without creating an entry.
    app->countUsage("GCommandFire-Edit", "Undo", 0);
    app->countUsage(nullptr, "Undo", 1);
    app->countUsage("GCommandFire-Edit", nullptr, 1);
    using Counts = std::vector<std::pair<std::string, int32>>;
    EXPECT_EQ(app->getUsageCounts(), (Counts{{"GCommandFire-Edit/Undo", 3}}));
    // 3 + 2147483647 does not fit into an int32, so the addition is dropped and not cut to the
    // maximum.
    app->countUsage("GCommandFire-Edit", "Undo", 2147483647);
    EXPECT_EQ(app->getUsageCounts(), (Counts{{"GCommandFire-Edit/Undo", 3}})) << "an overflow keeps the count";

    // A fired command is counted through the edit context.
    GCommandManager::global().performCommand("File", "New");
    app->saveUsageProfile();
    const std::string saved = fileText(root + "/prefs/Usage Profile.xml");
    EXPECT_NE(saved.find("GCommandFire-Edit-//A//-Undo-//B//-3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Total Actions"), std::string::npos);
    EXPECT_NE(saved.find("Tester"), std::string::npos);

    // Empties the counts in memory, so that what is found after loading must come from the file.
    app->getUsageEntries().removeAll();
    app->loadUsageProfile();
    Counts loaded = app->getUsageCounts();
    ASSERT_FALSE(loaded.empty());
    // The entry counted first is also first after loading.
    EXPECT_EQ(loaded.front(), (std::pair<std::string, int32>{"GCommandFire-Edit/Undo", 3}));

    // Five entries and 19 actions: too few.
    gHTMLBrowser = new GHTMLBrowser(0);
    app->getUsageEntries().removeAll();
    // Four names counted 4 times make 16, and 3 for "e" make 19, one short of the 20 that sending
    // asks for. The single count further down closes the gap.
    for (const char* name : {"a", "b", "c", "d"})
        app->countUsage("GCommandFire-Edit", name, 4);
    app->countUsage("GCommandFire-Edit", "e", 3);
    app->sendUsageProfile();
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_NE(UAlert::getShownMessages()[0].find("less than 20"), std::string::npos);
    // The refusal must come before anything is opened.
    EXPECT_TRUE(plat::getOpenedUrls().empty());
    app->countUsage("GCommandFire-Edit", "e", 1);
    app->sendUsageProfile();
    // A sent profile starts over: the counts are emptied and the saved file goes, while a copy
    // stays under the "Sent" name.
    EXPECT_TRUE(app->getUsageCounts().empty());
    EXPECT_FALSE(std::filesystem::exists(root + "/prefs/Usage Profile.xml"));
    const std::string sent = fileText(root + "/prefs/Sent Usage Profile.xml");
    EXPECT_NE(sent.find("GCommandFire-Edit-//A//-e-//B//-4"), std::string::npos);
    // The mail gets a subject and an empty body; the counts themselves are in the sent file.
    EXPECT_EQ(
        plat::getOpenedUrls(),
        std::vector<std::string>{std::string("mailto:") + GApplication::usageProfileAddress + "?subject=Tester&body="});
}

TEST_F(GApplicationTest, TwoThreadsCount) {
    app->setUsageProfiling(true);
    // Two threads raise the same entry, so a lost update would show as less than 2000 + 2000 =
    // 4000. The third works on another name, so entries are also added while others are being
    // counted.
    auto count = [this](const char* name) {
        for (int i = 0; i < 2000; ++i)
            app->countUsage("GCommandFire-Edit", name, 1);
    };
    std::thread first(count, "Copy"), second(count, "Copy"), third(count, "Paste");
    // The threads use a lambda local to this test and must have ended before the counts are read.
    first.join();
    second.join();
    third.join();
    using Counts = std::vector<std::pair<std::string, int32>>;
    Counts counts = app->getUsageCounts();
    // Which name was entered first depends on the scheduling, so the order is made fixed before
    // comparing.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (Counts{{"GCommandFire-Edit/Copy", 4000}, {"GCommandFire-Edit/Paste", 2000}}));
}

TEST_F(GApplicationModeOneTest, TheOptionsDialogListsTheRecentDocuments) {
    // Gives 0 when there is no default button, it is not a control or it has no value, so a
    // missing button fails the comparison and does not crash the test.
    auto defaultTag = [](GOpenDocumentOptions* dialog) {
        auto* button = dynamic_cast<UControl*>(dialog->getDefaultButton());
        return button && button->getValue() ? button->getValue()->getTag() : 0;
    };
    auto* empty = new GOpenDocumentOptions;
    empty->addRef();
    // Without recent documents there is nothing to select, so a new project becomes the default.
    EXPECT_EQ(defaultTag(empty), GOpenDocumentOptions::kNewProjectTag);
    EXPECT_FALSE(empty->showsFullPaths());
    EXPECT_STREQ(empty->getName().str(), "Tester Open Document Options");
    // Closing drops the window's own reference; the one added above keeps the object valid until
    // the release.
    empty->close();
    empty->release();

    writeDocument("Session.doc", "a");
    writeDocument("Drums.doc", "b");
    auto* dialog = new GOpenDocumentOptions;
    dialog->addRef();
    // With recent documents in the list, opening the selected one takes over as the default.
    EXPECT_EQ(defaultTag(dialog), GOpenDocumentOptions::kOpenSelectionTag);
    EXPECT_EQ(dialog->getSizeLimits().right, 500);
    // The native window has to exist before the dialog is shown and drawn.
    ASSERT_TRUE(dialog->createNativeWindow());
    dialog->show();
    // Drawing is let through before the picture is compared with the stored one.
    dialog->setDrawingSuspended(false);
    EXPECT_TRUE(matchesGolden("open-document-options", dialog));
    dialog->close();
    dialog->release();
}

TEST_F(GApplicationModeOneTest, AnEditControllerWindowMakesItsProcessorCurrentWhileActive) {
    GActionProcessorBase* global = app->getCurrentActionProcessor();
    // Hides the fixture's controller of the same name for the rest of this test.
    auto* controller = new GEditController;
    auto* own = new GActionProcessor;
    // The edit controller takes over the reference, so the test does not release the processor
    // itself.
    controller->setActionProcessor(own);
    controller->activate(true);
    EXPECT_EQ(app->getCurrentActionProcessor(), own);
    // Deactivating must hand back to the global processor before the release below takes the
    // window's own one away.
    controller->activate(false);
    EXPECT_EQ(app->getCurrentActionProcessor(), global);
    controller->release();
    // Runs the messages posted by the two switches when the controller has already been released.
    deliver();
}
