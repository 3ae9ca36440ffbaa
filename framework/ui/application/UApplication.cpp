/*
 * Carries an application through its life: construction makes it the global one and finds or
 * creates the controller, run prepares schemes, initializers, menu bar and splash before handing
 * over to the controller, and started completes the start. A skin may load on a worker thread
 * meanwhile; the two sides share only the atomic skinLoading state, which started waits on before
 * it closes the splash. Menu commands and the command line of a second start arrive as messages in
 * notify. The destructor undoes the shared setup in a fixed order, and only for the object that is
 * still global.
 */
#include "framework/ui/application/UApplication.h"

#include "framework/edit/GEditContext.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FSkinManager.h"
#include "framework/files/FSkinPack.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FPostInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UPluginEditor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UDelegatingScheme.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/drawing/UColorThemeManager.h"
#include "platform/PlatOpen.h"
#include "framework/ui/skin/UIScriptContext.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UWindowMover.h"
#include "framework/ui/windows/UAboutDialog.h"
#include "framework/ui/windows/UWindowManager.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <cctype>
#include <pthread.h>

// Set in construct and cleared at the end of the destructor of the same object. A copy never takes
// it over.
UApplication* UApplication::global = nullptr;

namespace {

UTranslatableString applicationText{"Application", false};
UTranslatableString initializingText{"Initializing: ", false};

constexpr const char* kApplicationSection = "UApplication";
// Written by loadSkinFile after a skin is accepted and read by loadSkin at the next start. Under a
// changed key, the choice users have already stored would no longer be found.
constexpr const char* kLastSkinKey = "LastSkinfile";

// Null when the global pool does not exist, so callers test the result before reading or writing.
FDefaults* applicationDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(kApplicationSection, 0, true) : nullptr;
}

// One row of the menus the application builds: a separator without title.
struct MenuRow {
    const char* title;
    int32 tag;
    // A row with neither key nor virtualKey gets no shortcut. "Delete" has key 0 and virtualKey 22
    // and so gets one; "Save As..." has 0 for both and gets none.
    char key;
    uint8 virtualKey;
    uint8 modifiers;
    uint32 flags;
};

constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr uint8 kDeleteKey = 22;
// Passed on to the menu item like every row flag, and also read in buildMenu, where it makes Undo
// and Redo start disabled.
constexpr uint32 kUndoFlag = 0x40;
constexpr uint32 kEditMenuFlag = 0x80;

constexpr MenuRow kFileRows[] = {
    {"New", 1, 'N', 0, kCommand, 0},   {"Open...", 2, 'O', 0, kCommand, 0},
    {"Close", 3, 'W', 0, kCommand, 0}, {nullptr, 0, 0, 0, 0, 0},
    {"Save", 4, 'S', 0, kCommand, 0},  {"Save As...", 5, 0, 0, 0, 0},
    {"Revert", 6, 0, 0, 0, 0},         {nullptr, 0, 0, 0, 0, 0},
    {"Quit", 7, 'Q', 0, kCommand, 0},
};
constexpr MenuRow kEditRows[] = {
    {"Undo", 8, 'Z', 0, kCommand, kUndoFlag},
    {"Redo", 9, 'Y', 0, kCommand, kUndoFlag},
    {nullptr, 0, 0, 0, 0, 0},
    {"Cut", 10, 'X', 0, kCommand, 0},
    {"Copy", 11, 'C', 0, kCommand, 0},
    {"Paste", 12, 'V', 0, kCommand, 0},
    {"Delete", 13, 0, kDeleteKey, 0, 0},
    {nullptr, 0, 0, 0, 0, 0},
    {"Select All", 14, 'A', 0, kCommand, 0},
    {"Select None", 15, 0, 0, 0, 0},
};

// The array is taken by reference so that its length N comes from the table itself; a row added to
// a table needs no count changed elsewhere. The menu is returned to the caller, which has to give
// it an owner.
template <size_t N> UMenu* buildMenu(const char* title, uint32 flags, const MenuRow (&rows)[N], CmObject* target) {
    auto* menu = new UMenu(UTranslator::translate(title), flags);
    for (const MenuRow& row : rows) {
        if (!row.title) {
            menu->addCommand(UMenuItem::kSeparatorTitle);
            continue;
        }
        UCommandMenuItem* item =
            menu->addCommand(UTranslator::translate(row.title), row.tag, target, nullptr, row.flags);
        if (!item) continue;
        if (row.key || row.virtualKey) item->setShortcut(UKeyCode(row.key, row.virtualKey, row.modifiers));
        if (row.flags & kUndoFlag) item->setEnabled(false);
        // The name gives the Quit item an identity that does not depend on its translated title.
        if (row.tag == UApplication::kTagQuit) item->setName("quit item");
    }
    return menu;
}

// Trimmed of surrounding white space, then every double quote taken out.
std::string commandLinePath(const char* text) {
    const std::string line(text);
    const size_t first = line.find_first_not_of(" \t\r\n");
    // White space alone gives an empty path, which notify takes as nothing to open. Trimming comes
    // before the quotes are removed, so blanks inside the quotes survive: a quoted text with one
    // leading blank keeps that blank.
    if (first == std::string::npos) return {};
    const size_t last = line.find_last_not_of(" \t\r\n");
    std::string out;
    for (char c : line.substr(first, last - first + 1))
        if (c != '"') out += c;
    return out;
}

// The command and undo layer's view of the application: the application is asked last and counts
// the commands fired; the front windows are the desktop's.
class ApplicationEditContext : public GEditContext {
public:
    explicit ApplicationEditContext(UApplication& application) : application(application) {}
    CmObject* getApplication() override { return &application; }
    void countUsage(const char* first, const char* second, int32 count) override {
        application.countUsage(first, second, count);
    }

private:
    // A plain reference is enough because the application owns this context and, as the global
    // one, takes it out of GEditContext before it dies.
    UApplication& application;
};

} // namespace

FGUIThread::FGUIThread() {
    setPriority(2);
    // The thread that constructs the application becomes the GUI thread, so the constructor must
    // run on the thread meant to serve the interface.
    adoptCallingThread();
}

UApplication::UApplication() {
    construct(nullptr);
}

UApplication::UApplication(int32 controllerMode, const char* name, bool startupFlag)
    : startupFlag(startupFlag), controllerMode(controllerMode) {
    construct(name);
}

// Copies the state and the texts only. The copy does not pass through construct, so it is not
// global, installs no edit context and has no skin thread or controller of its own; its destructor
// stops at the test against global.
UApplication::UApplication(const UApplication& other)
    : CmObject(other), active(other.active), failed(other.failed), startupFlag(other.startupFlag),
      skinLoading(other.skinLoading.load()), controllerMode(other.controllerMode), name(other.name),
      infoText(other.infoText), infoText2(other.infoText2), setting(other.setting) {}

void UApplication::construct(const char* givenName) {
    guiThread = std::make_unique<FGUIThread>();
    name = givenName ? givenName : applicationText.getText();
    global = this;
    editContext = std::make_unique<ApplicationEditContext>(*this);
    GEditContext::set(editContext.get());
    UController* controller = UController::getController();
    // An existing controller, such as one set up earlier in the same process, is used as it is.
    // Only one created here is marked as owned, and only an owned one is released in the
    // destructor.
    if (!controller) {
        controller = new UController(controllerMode);
        ownsController = true;
    }
    // While the controller is quitting, the application is marked failed and the registration
    // hooks are not run; run makes the same test and returns at once.
    if (controller->isQuitting()) {
        failed = true;
        return;
    }
    FHostClasses::runRegistrationHooks();
    // Dropped once they have run, so that a later application in the same process does not run
    // them again.
    FHostClasses::discardRegistrationHooks();
}

UApplication::~UApplication() {
    // The About item and the standard items of every bar must not reach the application after it.
    UMenuBar::forgetTarget(this);
    if (global != this) return;
    // The command layer finds no application from now on, and nothing posted to it is delivered.
    if (&GEditContext::get() == editContext.get()) GEditContext::set(nullptr);
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(this, nullptr);
    // The copied objects may belong to code unloaded after this; the system clipboard goes too.
    if (UClipboard::instance) UClipboard::instance->removeAll();
    // The worker uses the skin manager and the wizard through loadSkin, so it has to end before
    // either is deleted below.
    if (skinThread) skinThread->join();
    FSkinManager::deleteInstance();
    UIScriptContext::exitScripting();
    UIWizard::deleteInstance();
    UPluginEditor::forgetSkinLoad();
    if (UWindow::windowMover) UWindow::windowMover->release();
    UWindow::windowMover = nullptr;
    // The controller's interface part counts nothing, so the application's one reference goes
    // through the object count.
    if (ownsController) {
        UController* controller = UController::getController();
        if (controller) controller->decRef();
    }
    // The schemes and the font table their theme fonts filled were set up by this application.
    UScheme::releaseSchemes();
    UFontTable::deleteInstance();
    clearStartupHooks();
    FHostClasses::discardRegistrationHooks();
    guiThread.reset();
    // Cleared last: menus that report to unregisterWindow while the parts above are torn down
    // still find the application and have its pointers to them reset.
    global = nullptr;
}

// Each early return sets failed, and those after the splash may have appeared also close it and
// clear the startup hooks, because started, which normally closes the splash, is not reached on
// these paths.
void UApplication::run() {
    UController* controller = UController::getController();
    if (!controller || controller->isQuitting()) {
        failed = true;
        return;
    }
    UTranslator::get().load();
    initSchemes();
    // Taken before the splash and the initializers, so their time counts towards kSplashTime. If
    // they use up 300 ticks, the loop below waits only for the rest, and not at all when they took
    // longer than the whole.
    const uint32 start = UController::getTicks();
    showAbout(true);
    if (splash) controller->flushEvents();
    // The second test catches a failure recorded in the failed flag during preInitialize even
    // though it returned true.
    if (!preInitialize() || failed) {
        failed = true;
        closeSplash();
        clearStartupHooks();
        return;
    }
    if (!FInitializer::runAll()) {
        closeSplash();
        clearStartupHooks();
        failed = true;
        return;
    }
    if (UMenuBar* bar = createMenuBar()) controller->setMenuBar(bar);
    plat::Clock& clock = plat::currentClock();
    // Without a display nobody sees the splash: it is not held.
    const bool shown = !plat::isHeadlessSession();
    while (shown && splash && !isSplashHeld() && UController::getTicks() - start <= uint32(kSplashTime)) {
        // The window system maps and paints windows only in its passes: without them the held
        // splash never reached the screen. What it reads waits in the queue for the loop.
        plat::pollBackend();
        plat::updateWindows();
        clock.waitUntil(clock.now() + 20, -1);
    }
    // A click that ended the hold was meant for the splash, not for what opens after it.
    if (shown && splash) plat::mainQueue().flush({{plat::kClassMouse, plat::kMouseDown}});
    // The old mover is released only when there is a new one; a null result keeps the mover
    // already installed.
    if (UWindowMover* mover = createWindowMover()) {
        if (UWindow::windowMover) UWindow::windowMover->release();
        UWindow::windowMover = mover;
    }
    controller->run(this);
}

UWindowMover* UApplication::createWindowMover() {
    return new UWindowMover;
}

// A true result ends the wait in run: a pressed mouse button or modifier key, or such an event
// still in the queue, lets the start go on early.
bool UApplication::isSplashHeld() const {
    // The live state: nothing updates the controller's stored bits while this waits.
    if (plat::currentButtons() != 0 || UCarbonEventHandler::convertModifiers(plat::currentModifiers()) != 0)
        return true;
    // A window system's press reaches the live state only once the loop takes it: a press
    // waiting in the queue is one made over the splash.
    return plat::mainQueue().find({{plat::kClassMouse, plat::kMouseDown},
                                   {plat::kClassKeyboard, plat::kRawKeyModifiersChanged}}) != nullptr;
}

// The skin wait comes before closeSplash, so the splash stays up until the worker has finished.
// The startup hook comes last and is called only in standalone mode with startupFlag set.
void UApplication::started() {
    FPostInitializer::runAll();
    // Inside a host the process and its current folder are the host's: relative paths the host
    // opens after loading the plug-in must still mean what they meant.
    if (controllerMode != kControllerInHost) {
        FNPath contents(UController::getContentsPath());
        FNFileSystem::getNative().setCurrentFolder(&contents);
    }
    // The value -2 skips both the wait and the check of the result. Otherwise 1 means loading, 0
    // loaded and -1 failed, and a failed load asks the controller to quit.
    if (skinLoading.load(std::memory_order_acquire) != -2) {
        while (skinLoading.load(std::memory_order_acquire) == 1)
            UController::sleep(100);
        if (skinLoading.load(std::memory_order_acquire) == -1)
            if (UController* controller = UController::getController()) controller->quit();
    }
    closeSplash();
    UController* controller = UController::getController();
    if (controller && startupFlag && controller->getMode() == kControllerStandalone) controller->startedHook();
}

// Runs on the worker thread, with error reports off so that loadSkinFile raises no alerts from
// there. The release stores pair with the acquire loads in started: once that sees 0, it also sees
// everything loadSkin wrote.
int32 SkinLoadThread::run() {
    state->store(1, std::memory_order_release);
    const bool loaded = application->loadSkin(false);
    state->store(loaded ? 0 : -1, std::memory_order_release);
    return loaded ? 0 : -1;
}

bool UApplication::startSkinLoading() {
    // The thread object stays after its work is done, so a second call returns false even when the
    // first load has long finished. Only a thread that could not be started is dropped, which
    // permits another try.
    if (skinThread) return false;
    skinThread = std::make_unique<SkinLoadThread>(this, &skinLoading);
    // Set before the thread starts. Stored afterwards, it could overwrite the 0 or -1 of a worker
    // that had already finished, and started would wait forever.
    skinLoading.store(1, std::memory_order_release);
    if (skinThread->start("FThread")) return true;
    // Without a worker nothing would ever change the 1, so the failure is recorded here and
    // started does not hang.
    skinLoading.store(-1, std::memory_order_release);
    skinThread.reset();
    return false;
}

bool UApplication::preInitialize() {
    return FPreInitializer::runAll();
}

UMenuBar* UApplication::createMenuBar() {
    auto* bar = new UMenuBar;
    fileMenu = buildMenu("File", 0, kFileRows, this);
    editMenu = buildMenu("Edit", kEditMenuFlag, kEditRows, this);
    bar->addMenu(fileMenu);
    bar->addMenu(editMenu);
    return bar;
}

// The About item is looked up through the controller's menu bar, in the About menu if the bar has
// one and else in the application menu. Other tags are found in the two menus kept from
// createMenuBar.
UMenuItem* UApplication::findMenuItem(int32 tag) {
    if (tag == kTagAbout) {
        UController* controller = UController::getController();
        UMenuBar* bar = controller ? controller->getMenuBar() : nullptr;
        UMenu* menu = bar ? (bar->getAboutMenu() ? bar->getAboutMenu() : bar->getApplicationMenu()) : nullptr;
        return menu ? menu->findItemByTag(tag) : nullptr;
    }
    UMenu* menu = tag >= 1 && tag < kTagFirstEdit ? fileMenu : tag <= kTagLastEdit ? editMenu : nullptr;
    // A tag of 0 or less fails the File test above and falls into the Edit branch, so the lower
    // bound is tested again here; without it, tag 0 would be searched for in the Edit menu.
    return menu && tag >= 1 ? menu->findItemByTag(tag) : nullptr;
}

// Resets the unretained pointers to an object that is going away. If the application's own
// forgetObject claims the object, nothing else is looked at; the window manager is told even when
// there is no global application.
void UApplication::unregisterWindow(CmObject* object) {
    if (global && global->forgetObject(object)) return;
    // The application keeps its File and Edit menus unretained: the bar owns them.
    if (global && object == global->fileMenu) global->fileMenu = nullptr;
    if (global && object == global->editMenu) global->editMenu = nullptr;
    // The window manager keeps its workspace menus unretained.
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny())
        if (object && object->isKindOf("UMenu")) manager->removeMenu(static_cast<UMenu*>(object));
}

void UApplication::setInfoTexts(const char* first, const char* second) {
    // A std::string must not be assigned a null pointer, so null is stored as empty text.
    infoText = first ? first : "";
    infoText2 = second ? second : "";
}

void UApplication::showAbout(bool atStartup) {
    if (!atStartup) UAlert::inform(getName());
}

void UApplication::closeSplash() {
    UWindow* window = splash;
    if (!window) return;
    // Cleared before the close, so that a call coming back here while the window closes finds no
    // splash and does not close it twice.
    splash = nullptr;
    // Closing releases a window, a modal dialog too.
    window->close();
}

// Has an effect only while the splash is a UAboutDialog. As a splash it shows the prefix plus the
// text, "Fonts" becoming "Initializing: Fonts", and null leaves the prefix alone; otherwise an
// empty text keeps the previous status.
void UApplication::setStartupStatus(const char* text) {
    auto* about = dynamic_cast<UAboutDialog*>(splash);
    if (!about) return;
    const std::string before = about->getStatusText();
    if (about->isSplash())
        about->setStatusText((std::string(initializingText.getText()) + (text ? text : "")).c_str());
    else if (text && *text)
        about->setStatusText(text);
    // The idle step lets the new text appear while startup blocks the normal loop; an unchanged
    // text does not cost one.
    if (about->getStatusText() != before)
        if (UController* controller = UController::getController()) controller->idle();
}

// The path must exist, pass validation and be known to the skin manager before the wizard parses
// it. Without a manager the last two tests are skipped. With reportErrors false, this function
// shows no alert of its own and only returns false.
bool UApplication::loadSkinFile(FPath* path, bool reportErrors) {
    UIWizard* wizard = UIWizard::getInstance();
    if (!path || !FNFileSystem::getNative().exists(path)) {
        if (reportErrors) {
            const std::string text = "Skin file '" + FPath::fullTextOf(path) + "' not found!";
            UAlert::inform(text.c_str());
        }
        return false;
    }
    FSkinManager* manager = FSkinManager::getInstance();
    if (manager) {
        if (!manager->validate(path, reportErrors)) return false;
        if (!manager->contains(path)) {
            if (reportErrors) FSkinManager::showInvalid(path);
            return false;
        }
    }
    if (!wizard->loadSkin(path)) {
        if (reportErrors) {
            std::string text = "Skin parsing failed";
            if (!wizard->getErrorText().empty()) text += ": " + wizard->getErrorText();
            if (!wizard->getContextText().empty()) text += "\nContext: " + wizard->getContextText();
            UAlert::inform(text.c_str());
        }
        return false;
    }
    UIDescription& description = wizard->getDescription();
    FTypes::String skinName;
    // Selected before the resources are preloaded and the change is announced, so whoever is
    // notified already finds the skin's theme in place.
    if (description.getInfo("Skin-Name", skinName)) UColorThemeManager::get().selectTheme(skinName.str());
    description.preloadResources();
    wizard->notifySkinChanged();
    // A refused skin is neither made current nor remembered for the next start, although the
    // wizard has loaded it by now.
    if (!acceptSkin()) return false;
    if (manager) manager->setCurrent(path, &description);
    if (FDefaults* defaults = applicationDefaults()) defaults->setObject(kLastSkinKey, path->clone());
    return true;
}

// Tries the skin remembered from the last run, then the manager's default, then the first pack,
// and stops at the first that loads. No path is tried twice: if the remembered skin is also the
// default and fails, the first pack is next.
bool UApplication::loadSkin(bool reportErrors) {
    std::vector<std::unique_ptr<FPath>> tried;
    auto wasTried = [&tried](const FPath* path) {
        for (const auto& each : tried)
            if (each->isEqual(path)) return true;
        return false;
    };
    auto attempt = [&](const FPath* path) {
        // Works on its own copy, because loadSkinFile takes a path it may change and, on success,
        // replaces the defaults entry that the remembered path came from.
        tried.emplace_back(static_cast<FPath*>(path->clone()));
        return loadSkinFile(tried.back().get(), reportErrors);
    };
    FSkinManager* manager = FSkinManager::getInstance();
    if (!manager) return false;
    FDefaults* defaults = applicationDefaults();
    auto* stored = defaults ? dynamic_cast<FNPath*>(defaults->getObject(kLastSkinKey)) : nullptr;
    if (stored && manager->contains(stored)) {
        if (FNFileSystem::getNative().exists(stored)) {
            if (attempt(stored)) return true;
        } else {
            // A remembered file that is gone counts as tried, so the same path is not attempted
            // again as the default or the first pack.
            tried.emplace_back(static_cast<FPath*>(stored->clone()));
        }
    }
    if (const FPath* path = manager->getDefaultSkinPath(); path && !wasTried(path))
        if (attempt(path)) return true;
    const FSkinPack* firstPack = manager->at(0);
    const FPath* first = firstPack ? firstPack->getPath() : nullptr;
    if (first && first->isKindOf("FNPath") && !wasTried(first)) return attempt(first);
    return false;
}

// Every path in the list is attempted, even after one fails; entries that are not paths are
// skipped. The result is true as soon as one document opened, and false for a null or empty list.
bool UApplication::openDocuments(CmLinkedList* paths) {
    if (!paths) return false;
    bool opened = false;
    for (int32 i = 0; i < paths->getCount(); ++i)
        if (auto* path = dynamic_cast<FPath*>(paths->at(i))) opened |= openDocument(path, false);
    return opened;
}

bool UApplication::openDocumentNamed(const char* text) {
    if (!text) return false;
    FNPath path(text, FPath::kFile);
    return openDocument(&path, false);
}

// Returns 1 for a message dealt with and 0 for one left to others. Quit gives 1 even when canQuit
// refuses, since the command has still been answered.
int32 UApplication::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        const int64 tag = message->getInt("Tag");
        if (tag == kTagQuit) {
            if (canQuit())
                if (UController* controller = UController::getController()) controller->quit();
            return 1;
        }
        if (tag == kTagAbout) {
            showAbout(false);
            return 1;
        }
        return 0;
    }
    if (message->hasName("MenuCanSelect")) {
        const int64 tag = message->getInt("Tag");
        // Only Quit and About are enabled from here; the remaining File and Edit commands get 0,
        // as they do on selection.
        return tag == kTagQuit || tag == kTagAbout ? 1 : 0;
    }
    if (message->hasName("AppStartedTwice")) {
        if (auto* line = dynamic_cast<CmString*>(message->getObject("CommandLine"))) {
            const std::string path = commandLinePath(line->str());
            if (!path.empty()) openDocumentNamed(path.c_str());
        }
        return 1;
    }
    return 0;
}

// One scheme serves as application, selector and current scheme. It must exist before the dialog
// scheme, which is built on it, and each release gives up only the reference held since creation.
bool UApplication::createSchemes() {
    auto* scheme = new UScheme;
    UScheme::setApplicationScheme(scheme);
    // Dialogs share the system scheme's look with their own background and label font.
    auto* dialog = new UDialogScheme(scheme);
    UScheme::setDialogScheme(dialog);
    dialog->release();
    UScheme::setSelectorScheme(scheme);
    UScheme::setCurrentScheme(scheme);
    scheme->release();
    return true;
}

void UApplication::initSchemes() {
    createSchemes();
    UScheme* schemes[] = {UScheme::getApplicationScheme(), UScheme::getDialogScheme(), UScheme::getSelectorScheme()};
    for (int32 i = 0; i < 3; ++i) {
        UScheme* scheme = schemes[i];
        // Loads each distinct scheme once. After createSchemes above, the selector is the
        // application scheme, so index 2 is skipped and only indexes 0 and 1 load colors and
        // fonts.
        if (!scheme || (i > 0 && scheme == schemes[0]) || (i == 2 && scheme == schemes[1])) continue;
        scheme->loadThemeColors();
        scheme->loadThemeFonts();
    }
}

bool UApplication::handleKey(const UKeyCode& key) {
    UController* controller = UController::getController();
    UMenuBar* bar = controller ? controller->getMenuBar() : nullptr;
    // A key without a character is refused before the menu bar is asked, so a purely virtual key
    // never triggers a menu shortcut through this path.
    return key.character && bar && bar->performShortcut(key);
}
