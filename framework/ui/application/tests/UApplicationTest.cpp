/*
 * Tests the application object from construction to teardown: the order of start-up, the time the
 * splash stays, menu commands, the link to the command layer, skin loading and the status line.
 * RecordingApplication overrides the steps that run goes through, notes each by name and quits the
 * controller from started, so that run comes back to the test. An application is reachable
 * globally while it lives and takes the skin manager, skin builder and window mover with it when
 * it goes. Tests therefore keep it in a scope of its own where they check what remains. The skin
 * tests add a temporary folder of files and clear the stored skin path around each test.
 */
#include "framework/ui/application/UApplication.h"

#include "ControllerTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessorBase.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditContext.h"
#include "framework/files/FNPath.h"
#include "framework/files/FPath.h"
#include "framework/files/FSkinManager.h"
#include "framework/files/FSkinPack.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/windows/UAboutDialog.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/views/UWindowMover.h"
#include "platform/PlatAlerts.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using Steps = std::vector<std::string>;

// Records the start-up steps; its splash is a plain window when asked for.
class RecordingApplication : public UApplication {
public:
    explicit RecordingApplication(bool withSplash = false)
        : UApplication(0, "Recorder", true), withSplash(withSplash) {}

    // The step is noted before the base class does its work, so the list shows the order in which
    // steps begin, and a step that fails would still appear.
    bool createSchemes() override {
        steps.push_back("schemes");
        return UApplication::createSchemes();
    }
    // Does not call the base class, so no about alert appears in the lists the tests read. A
    // splash window is handed over only at start-up and only on request.
    void showAbout(bool atStartup) override {
        steps.push_back(atStartup ? "splash" : "about");
        if (atStartup && withSplash) {
            auto* window = new UWindow(URect(0, 0, 100, 100), 0, "splash");
            setSplashWindow(window);
        }
    }
    bool preInitialize() override {
        steps.push_back("preInitialize");
        return preInitializeAnswer;
    }
    UMenuBar* createMenuBar() override {
        steps.push_back("menuBar");
        // As the window system posts a press over the splash while it is held.
        if (pressOverSplash.eventClass == plat::kClassMouse) plat::inject::mouseDown(50, 50);
        // Pressed from this step because the splash is already up and the event loop has not
        // begun, so the event is still waiting when run decides how long to hold the splash.
        if (pressOverSplash.eventClass == plat::kClassKeyboard) plat::inject::modifiersChanged(plat::kModShift);
        return UApplication::createMenuBar();
    }
    UWindowMover* createWindowMover() override {
        steps.push_back("windowMover");
        return UApplication::createWindowMover();
    }
    void started() override {
        steps.push_back("started");
        // Read before the base class and quit do anything, so it covers just the time from the
        // start of run. It means something only in tests that set runStart first.
        splashTime = UController::getTicks() - runStart;
        UApplication::started();
        // Without this the event loop would wait for events that no test sends, and run would not
        // return.
        if (UController* controller = UController::getController()) controller->quit();
    }
    // Notes the full path and claims success without opening anything, so paths need not exist on
    // disk.
    bool openDocument(FPath* path, bool) override {
        FTypes::String text;
        path->getFullPath(text);
        opened.push_back(text.str());
        return true;
    }
    void closeSplash() override {
        // Noted only while there is a splash window, because closing is also asked for without
        // one. That is why a run without a splash lists no such step.
        if (getSplashWindow()) steps.push_back("closeSplash");
        UApplication::closeSplash();
    }

    bool withSplash;
    bool preInitializeAnswer = true;
    plat::EventType pressOverSplash;
    uint32 runStart = 0;
    uint32 splashTime = 0;
    Steps steps;
    std::vector<std::string> opened;
};

class UApplicationTest : public ControllerFixture {
protected:
    void SetUp() override {
        plat::clearShownAlerts();
        UAlert::clearShownMessages();
    }
    void TearDown() override { controller.setMenuBar(nullptr); }

    // Hands the message straight to notify without queueing it, so the answer of the application
    // comes back at once.
    static int32 send(UApplication& app, const char* name, int64 tag) {
        FMessage message(name);
        message.setInt("Tag", tag);
        return app.notify(&message);
    }
};

TEST_F(UApplicationTest, RunGoesThroughTheStartupInOrder) {
    {
        // The inner scope ends the application, so that the check after it sees the state its
        // teardown leaves behind.
        RecordingApplication app;
        EXPECT_EQ(UApplication::getApplication(), &app);
        app.run();
        EXPECT_EQ(app.steps, (Steps{"schemes", "splash", "preInitialize", "menuBar", "windowMover", "started"}));
        EXPECT_FALSE(app.hasFailed());
        EXPECT_NE(UScheme::getApplicationScheme(), nullptr);
        EXPECT_NE(UWindow::windowMover, nullptr) << "made just before the event loop";
    }
    EXPECT_EQ(UWindow::windowMover, nullptr) << "the teardown deletes it";
}

TEST_F(UApplicationTest, AFailedPreInitializerEndsRunBeforeTheLoop) {
    RecordingApplication app(true);
    app.preInitializeAnswer = false;
    app.run();
    // The menu bar, window mover and started steps are missing: a false answer skips them all, yet
    // the splash is still closed before run returns.
    EXPECT_EQ(app.steps, (Steps{"schemes", "splash", "preInitialize", "closeSplash"}));
    EXPECT_TRUE(app.hasFailed());
    EXPECT_EQ(app.getSplashWindow(), nullptr);
}

// The buttons and modifiers are what is held down before run, and waits is the expected outcome.
// The members with defaults let a case name only what sets it apart.
struct SplashCase {
    uint32 buttons, modifiers;
    bool waits;
    bool headless = false;
    // A press the window system read but the loop has not taken yet (none: class 0).
    plat::EventType pressWaiting = {};
};

class UApplicationSplashTest : public UApplicationTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(UApplicationSplashTest, StaysUpTo8000msUnlessAButtonOrModifierIsHeld) {
    const SplashCase c = GetParam();
    // Copied into a string at once, because the pointer from getenv need not survive the setenv
    // that follows.
    const std::string headlessBefore = std::getenv("SAMPLER_HEADLESS") ? std::getenv("SAMPLER_HEADLESS") : "";
    setenv("SAMPLER_HEADLESS", c.headless ? "1" : "0", 1);
    plat::setCurrentButtons(c.buttons);
    plat::setCurrentModifiers(c.modifiers);
    RecordingApplication app(true);
    app.pressOverSplash = c.pressWaiting;
    // Read just before run, so that building the application does not count towards the splash
    // time.
    app.runStart = UController::getTicks();
    app.run();
    if (c.pressWaiting.eventClass == plat::kClassMouse) {
        EXPECT_EQ(plat::mainQueue().find({{plat::kClassMouse, plat::kMouseDown}}), nullptr)
            << "the click on the splash goes with it";
    }
    if (c.waits) {
        // The splash has to stay for more than the full 8000 ticks, and the upper bound allows at
        // most 40 more before started is reached.
        EXPECT_GT(app.splashTime, 8000u);
        EXPECT_LE(app.splashTime, 8040u);
    } else {
        EXPECT_EQ(app.splashTime, 0u);
    }
    // Whether or not the splash was held, it is closed after started, as the last step of the run.
    EXPECT_EQ(app.steps.back(), "closeSplash");
    // The held buttons, modifiers and injected events are shared state and would otherwise cut
    // short the splash in the next case.
    plat::resetInput();
    setenv("SAMPLER_HEADLESS", headlessBefore.c_str(), 1);
}

// Only the first case waits. Each of the others changes one thing that ends the wait by itself: a
// held button, a held Shift key, headless mode, a mouse press still in the queue, or a modifier
// change still in the queue.
INSTANTIATE_TEST_SUITE_P(Held, UApplicationSplashTest,
                         ::testing::Values(SplashCase{0, 0, true}, SplashCase{1, 0, false},
                                           SplashCase{0, plat::kModShift, false}, SplashCase{0, 0, false, true},
                                           SplashCase{0, 0, false, false, {plat::kClassMouse, plat::kMouseDown}},
                                           SplashCase{0, 0, false, false,
                                                      {plat::kClassKeyboard, plat::kRawKeyModifiersChanged}}));

TEST_F(UApplicationTest, MenuCommands) {
    RecordingApplication app;
    // Only tag 7, which quits, and tag 16, which shows the about box, are enabled by the
    // application itself. The other tags get 0, which leaves them to somebody else.
    for (int32 tag = 0; tag <= 17; ++tag)
        EXPECT_EQ(send(app, "MenuCanSelect", tag), tag == 7 || tag == 16 ? 1 : 0) << tag;
    EXPECT_EQ(send(app, "MenuSelect", 16), 1);
    EXPECT_EQ(app.steps, Steps{"about"});
    // Sent before tag 7, while the controller is not yet quitting, so the check after it shows
    // that an unhandled tag has no side effect.
    EXPECT_EQ(send(app, "MenuSelect", 3), 0);
    EXPECT_FALSE(controller.isQuitting());
    EXPECT_EQ(send(app, "MenuSelect", 7), 1);
    EXPECT_TRUE(controller.isQuitting());
    FMessage other("Other");
    EXPECT_EQ(app.notify(&other), 0);
}

TEST_F(UApplicationTest, AboutShowsTheNameAndUnnamedIsApplication) {
    UApplication app(0, "Sampler", false);
    app.showAbout(false);
    // The base class shows its about box as an alert with just the application's name, which is
    // why the name can be read from the list of messages.
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"Sampler"});
    UApplication unnamed(0, nullptr, false);
    EXPECT_STREQ(unnamed.getName(), "Application");
    std::string folder;
    app.getPreferencesFolderName(folder);
    EXPECT_EQ(folder, "Sampler");
    EXPECT_EQ(app.getSignature(), 0x3F3F3F3Fu);
}

TEST_F(UApplicationTest, StartedTwiceOpensTheCommandLine) {
    RecordingApplication app;
    // Quotes around the path are removed and the space inside is kept; without quotes, blanks and
    // the line feed at both ends are trimmed. An empty line or an empty pair of quotes opens
    // nothing, written here as a null path.
    struct Case {
        const char* line;
        const char* opened;
    } cases[] = {
        {"\"/tmp/a b/c.prg\"", "/tmp/a b/c.prg"}, {"  /tmp/x.prg \n", "/tmp/x.prg"}, {"\"\"", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        app.opened.clear();
        FMessage message("AppStartedTwice");
        message.setObject("CommandLine", new CmString(c.line), 1);
        // The message counts as handled even when the line names no document, so the answer is 1
        // in every case.
        EXPECT_EQ(app.notify(&message), 1);
        EXPECT_EQ(app.opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.line;
    }
    FMessage notText("AppStartedTwice");
    // An object that is not a string is ignored like a missing one. The list is still empty here
    // because the last case of the loop cleared it and opened nothing.
    notText.setObject("CommandLine", new CmObject, 1);
    EXPECT_EQ(app.notify(&notText), 1);
    FMessage none("AppStartedTwice");
    EXPECT_EQ(app.notify(&none), 1);
    EXPECT_TRUE(app.opened.empty());
}

TEST_F(UApplicationTest, MenuBarHasTheFileAndEditTables) {
    RecordingApplication app;
    // Called without run, so the bar comes back to the test, which releases it at the end.
    UMenuBar* bar = app.createMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(app.getFileMenu(), nullptr);
    ASSERT_NE(app.getEditMenu(), nullptr);
    EXPECT_EQ(app.getFileMenu()->countItems(), 9);
    EXPECT_EQ(app.getEditMenu()->countItems(), 10);
    // Indexed by tag, with entry 0 unused because tags start at 1. Tags 1 to 15 cover fifteen of
    // the nineteen items counted above; the others are not looked up here.
    const char* titles[] = {nullptr, "New",  "Open...", "Close", "Save",  "Save As...", "Revert",     "Quit",
                            "Undo",  "Redo", "Cut",     "Copy",  "Paste", "Delete",     "Select All", "Select None"};
    for (int32 tag = 1; tag <= 15; ++tag) {
        UMenuItem* item = app.findMenuItem(tag);
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_STREQ(item->getTitle(), titles[tag]);
    }
    EXPECT_EQ(app.findMenuItem(0), nullptr);
    EXPECT_EQ(app.findMenuItem(17), nullptr);
    EXPECT_FALSE(app.findMenuItem(8)->isEnabled());
    EXPECT_STREQ(app.findMenuItem(7)->getName().str(), "quit item");
    bar->release();
}

TEST_F(UApplicationTest, GuiThreadStandsForTheCaller) {
    UApplication app(0, "Gui", false);
    // This object describes the thread that is already running the test. It therefore refuses to
    // start, and join has to return at once, since a thread cannot wait for its own end.
    FGUIThread* thread = app.getGUIThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(pthread_equal(thread->getHandle(), pthread_self()));
    EXPECT_EQ(thread->getPriority(), 2);
    EXPECT_FALSE(thread->start("FThread"));
    EXPECT_TRUE(thread->join());
}

// Logs the command layer's messages and usage counts that reach the application.
class CommandApplication : public UApplication {
public:
    CommandApplication() : UApplication(0, "Commands", false) {}
    // Adds category and name when the message carries an action, as in "Interpret Test/Ping";
    // otherwise the line is the message name alone. "Interpret" is answered here with 1, and
    // everything else goes on to the base class.
    int32 notify(FMessage* message) override {
        std::string line = message->getName().str();
        if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument)))
            line = line + " " + action->getCategory().str() + "/" + action->getName().str();
        log.push_back(line);
        return message->hasName("Interpret") ? 1 : UApplication::notify(message);
    }
    void countUsage(const char* first, const char* second, int32 count) override {
        log.push_back(std::string("count ") + first + " " + second + " " + std::to_string(count));
    }
    Steps log;
};

TEST_F(UApplicationTest, TheApplicationIsTheCommandLayersApplicationFromItsConstruction) {
    FMessenger& messenger = *FMessenger::instance;
    // Held by pointer so that the application can be destroyed in the middle of the test, while
    // the messenger and the edit context live on.
    auto app = std::make_unique<CommandApplication>();
    EXPECT_EQ(GEditContext::get().getApplication(), app.get());

    // A command nobody else takes is counted, then interpreted by the application, last.
    EXPECT_EQ(GCommandManager::global().performCommand("Test", "Ping"), 0);
    // The usage entry joins a fixed prefix and the category, followed by the command name and a
    // count of 1. The application's answer of 1 is not passed on: performCommand still returned 0.
    EXPECT_EQ(app->log, (Steps{"count GCommandFire-Test Ping 1", "Interpret Test/Ping"}));
    app->log.clear();
    GActionProcessorBase::postUpdateEditMenus();
    GActionProcessorBase::postUpdateEditMenus();
    // Posting only queues the notice. Nothing reaches the log before this call, and the two posts
    // arrive as one line.
    messenger.dispatch();
    EXPECT_EQ(app->log, (Steps{"UpdateEditMenus"})) << "posted once while one waits";

    // A notice still queued when the application goes is never delivered to it.
    GActionProcessorBase::postUpdateEditMenus();
    // Kept only as a key for asking the messenger. After the reset it points to a destroyed object
    // and must not be dereferenced.
    CommandApplication* gone = app.get();
    ASSERT_TRUE(messenger.hasPendingMessages(gone));
    // The destructor has to remove the queued notice and clear the context, or a later dispatch or
    // command would call into a dead object.
    app.reset();
    EXPECT_FALSE(messenger.hasPendingMessages(gone));
    EXPECT_EQ(GEditContext::get().getApplication(), nullptr);

    // A copy is not the module's application: the original stays the context's.
    CommandApplication original;
    { UApplication copy(original); }
    // The copy has already been destroyed at this point, so neither making it nor ending it
    // changed the registration.
    EXPECT_EQ(GEditContext::get().getApplication(), &original);
}

} // namespace

namespace {

// Skin files in a folder of their own, a skin manager knowing some of them, and the stored
// "LastSkinfile" removed before and after.
class UApplicationSkinTest : public UApplicationTest {
protected:
    UApplicationSkinTest() {
        // The process id in the name keeps test programs running at the same time from writing and
        // deleting each other's files.
        folder = std::filesystem::temp_directory_path() / ("UApplicationSkinTest-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const char* name : {"first.xml", "default.xml", "stored.xml"})
            write(name, "Recorder");
        // This skin names another application than "Recorder", the name RecordingApplication gives
        // itself, so loading it has to be refused.
        write("other.xml", "Another");
        forgetStored();
    }
    ~UApplicationSkinTest() override {
        // A failure set with failLoadsWith stays in force until it is cleared, so it would also
        // break loads in later tests.
        UIWizard::clearLoadFailure();
        forgetStored();
        std::filesystem::remove_all(folder);
    }
    // Writes the smallest skin the tests need: a header with the skin's name and its application,
    // and one template. Only the application name differs between the files.
    void write(const char* name, const char* application) {
        std::ofstream(folder / name) << "<skin><header><info name=\"Skin-Name\" value=\"Plain\"/>"
                                     << "<info name=\"Application\" value=\"" << application << "\"/></header>"
                                     << "<template name=\"Main\" size=\"0,0,10,10\"/></skin>";
    }
    FNPath path(const char* name) const { return FNPath((folder / name).c_str(), FPath::kFile); }
    static void forgetStored() {
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults("UApplication", 0);
    }
    // Makes the entry if it is missing, which it is after forgetStored. Unlike that function, it
    // needs the global pool to exist.
    static FDefaults* applicationDefaults() { return FDefaultPool::getGlobal()->getDefaults("UApplication", 0, true); }
    std::vector<std::string> alerts() const { return UAlert::getShownMessages(); }

    std::filesystem::path folder;
};

TEST_F(UApplicationSkinTest, LoadSkinTriesTheStoredTheDefaultAndTheFirstSkinOnceEach) {
    RecordingApplication app;
    // The manager registers itself as the global instance and is not deleted here, because the
    // teardown of the application takes it.
    auto* manager = new FSkinManager;
    FNPath first = path("first.xml"), fallback = path("default.xml"), stored = path("stored.xml");
    manager->addSkin(&first);
    manager->addSkin(&fallback);
    manager->setDefaultSkinPath(&fallback);
    // The defaults get a copy on the heap, since stored itself is a local of this test.
    applicationDefaults()->setObject("LastSkinfile", stored.clone());

    // Unknown to the manager, the stored skin is not tried.
    UIWizard::failLoadsWith("broken", nullptr);
    int32 before = UIWizard::getLoadCount();
    EXPECT_FALSE(app.loadSkin(false));
    // The two loads are default.xml and first.xml. The counter runs on through the process, so
    // only the difference is compared.
    EXPECT_EQ(UIWizard::getLoadCount() - before, 2);
    EXPECT_TRUE(alerts().empty()) << "no reports without reportErrors";

    // Known, it is tried first; a default equal to the first skin is tried once.
    manager->addSkin(&stored);
    manager->setDefaultSkinPath(&first);
    before = UIWizard::getLoadCount();
    EXPECT_FALSE(app.loadSkin(false));
    // Again two, but now stored.xml and first.xml: the default is the same file as the first skin,
    // and without the check for duplicates there would be three.
    EXPECT_EQ(UIWizard::getLoadCount() - before, 2);

    UIWizard::clearLoadFailure();
    EXPECT_TRUE(app.loadSkin(false));
    // With loading working again, the first candidate succeeds and ends the search, so the stored
    // skin is the current one and is also what gets recorded.
    EXPECT_TRUE(manager->getCurrent()->getPath()->isEqual(&stored));
    auto* last = dynamic_cast<FNPath*>(applicationDefaults()->getObject("LastSkinfile"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isEqual(&stored));

    // A stored skin that no longer exists falls back to the default.
    std::filesystem::remove(folder / "stored.xml");
    EXPECT_TRUE(app.loadSkin(false));
    // The default was changed to first.xml above, so that is where the fallback ends.
    EXPECT_TRUE(manager->getCurrent()->getPath()->isEqual(&first));
    FTypes::String name;
    EXPECT_TRUE(UIWizard::getInstance()->getDescription().getInfo("Skin-Name", name));
    EXPECT_STREQ(name.str(), "Plain");
}

TEST_F(UApplicationSkinTest, LoadSkinFileReportsWhatWentWrong) {
    RecordingApplication app;
    FNPath missing = path("missing.xml"), first = path("first.xml"), other = path("other.xml");
    // Tried before any manager exists, and reported by full path. The reports about files that do
    // exist give the file name only.
    EXPECT_FALSE(app.loadSkinFile(&missing, true));
    auto* manager = new FSkinManager;
    manager->addSkin(&other);
    // The file itself is good and names this application, but the manager does not know it yet.
    // The same path gets as far as parsing once it has been added below.
    EXPECT_FALSE(app.loadSkinFile(&first, true));
    EXPECT_FALSE(app.loadSkinFile(&other, true)) << "a skin of another application";
    manager->addSkin(&first);
    // The first text is the error and the second its context. An empty context leaves out the
    // "Context" line, and an empty error shortens the report to "Skin parsing failed".
    UIWizard::failLoadsWith("Unexpected tag", "");
    EXPECT_FALSE(app.loadSkinFile(&first, true));
    UIWizard::failLoadsWith("Unexpected tag", "Line 3");
    EXPECT_FALSE(app.loadSkinFile(&first, true));
    UIWizard::failLoadsWith("", "");
    EXPECT_FALSE(app.loadSkinFile(&first, true));
    // Fails like the call before it but with reporting off, so seven failed calls leave six
    // alerts.
    EXPECT_FALSE(app.loadSkinFile(&first, false));
    const std::string full = (folder / "missing.xml").string();
    EXPECT_EQ(alerts(),
              (std::vector<std::string>{
                  "Skin file '" + full + "' not found!", "'first.xml' is no valid skin file for this application!",
                  "'other.xml' is no valid skin file for this application!", "Skin parsing failed: Unexpected tag",
                  "Skin parsing failed: Unexpected tag\nContext: Line 3", "Skin parsing failed"}));
}

// Refuses every skin it is offered.
class PickyApplication : public RecordingApplication {
public:
    bool acceptSkin() override { return false; }
};

TEST_F(UApplicationSkinTest, ARefusedSkinIsNotRecorded) {
    PickyApplication app;
    FNPath first = path("first.xml");
    // The file exists and names the right application, so it is the answer of acceptSkin that
    // makes the load fail. The path may be stored only after that answer, or the next start would
    // try a refused skin first.
    EXPECT_FALSE(app.loadSkinFile(&first, true));
    EXPECT_EQ(applicationDefaults()->getObject("LastSkinfile"), nullptr);
}

TEST_F(UApplicationSkinTest, TheSkinThreadLoadsInTheBackgroundAndAFailureQuitsAtStart) {
    FNPath first = path("first.xml");
    // The failing pass comes last because it sets the controller quitting and the test does not
    // undo that. Application and manager are made anew in each pass, since an application starts
    // only one loader.
    for (bool fails : {false, true}) {
        RecordingApplication app;
        auto* manager = new FSkinManager;
        manager->addSkin(&first);
        if (fails) UIWizard::failLoadsWith("broken", nullptr);
        // The states seen here are -2 before any loading, 1 while the thread works, 0 after
        // success and -1 after failure.
        EXPECT_EQ(app.getSkinLoadingState(), -2);
        ASSERT_TRUE(app.startSkinLoading());
        EXPECT_FALSE(app.startSkinLoading()) << "one loader per application";
        while (app.getSkinLoadingState() == 1)
            FThread::sleep(1);
        EXPECT_EQ(app.getSkinLoadingState(), fails ? -1 : 0);
        EXPECT_TRUE(alerts().empty()) << "the background loader never reports";
        // Calls the base class version by name. The override in RecordingApplication quits every
        // time, which would hide whether the failed load was the cause.
        app.UApplication::started();
        EXPECT_EQ(controller.isQuitting(), fails);
        UIWizard::clearLoadFailure();
    }
}

TEST_F(UApplicationSkinTest, TeardownTakesTheSkinManagerAndTheBuilder) {
    {
        RecordingApplication app;
        // Neither pointer is kept: both objects are reached through their global instances, and
        // the end of the scope must clear those.
        new FSkinManager;
        UIWizard::getInstance();
    }
    EXPECT_EQ(FSkinManager::getInstance(), nullptr);
    // Asks with peekInstance because getInstance would make a new builder, and the check could
    // then not succeed.
    EXPECT_EQ(UIWizard::peekInstance(), nullptr);
}

TEST_F(UApplicationTest, StartupStatusShowsOnTheAboutDialog) {
    RecordingApplication app;
    app.setStartupStatus("ignored without splash");
    auto* splash = new UAboutDialog(true, "About", static_cast<UBitmap*>(nullptr), false);
    app.setSplashWindow(splash);
    app.setStartupStatus("Fonts");
    EXPECT_EQ(splash->getStatusText(), "") << "no status label yet";
    // The dialog writes its status only into a label it has been told about, so adding the label
    // to the window is not enough; it must also be set as the status label.
    splash->setStatusLabel(addInsetLabel(splash, "", nullptr, ULabel::kLeft | ULabel::kBottom, 8, 8));
    app.setStartupStatus("Fonts");
    // A dialog made for start-up puts "Initializing: " before the text. The about box further
    // down, made with false, shows the text alone.
    EXPECT_EQ(splash->getStatusText(), "Initializing: Fonts");
    // The static call finds the running application by itself, so code without a pointer to it can
    // report progress too.
    UApplication::setStartupText("CoreMIDI");
    EXPECT_EQ(splash->getStatusText(), "Initializing: CoreMIDI") << "the running application's start-up window";
    // The splash pointer is not used after this. The next call must cope with there being no
    // window to write to.
    app.closeSplash();
    UApplication::setStartupText("nothing without a start-up window");
    EXPECT_EQ(app.getSplashWindow(), nullptr);

    // The about box shows the texts as they come; an empty one leaves the line.
    auto* about = new UAboutDialog(false, "About", static_cast<UBitmap*>(nullptr), false);
    about->setStatusLabel(addInsetLabel(about, "", nullptr, ULabel::kLeft | ULabel::kBottom, 8, 8));
    app.setSplashWindow(about);
    app.setStartupStatus("Fonts");
    EXPECT_EQ(about->getStatusText(), "Fonts");
    app.setStartupStatus("");
    EXPECT_EQ(about->getStatusText(), "Fonts") << "an empty text leaves the line";
    app.setStartupStatus("Ready");
    EXPECT_EQ(about->getStatusText(), "Ready");
    app.closeSplash();
}

} // namespace
