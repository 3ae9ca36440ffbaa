/*
 * Runs the stand-alone program around one plug-in: start-up, menus and keys, settings, and an
 * ordered end. Start-up first tries ReWire, then loads the plug-in and opens its editor; after
 * that a slave leaves the playing to the mixer, while a normal start makes its own MIDI input and
 * audio engine. Menu choices, File menu keys and the message that a file has played all go through
 * notify, which handles them or passes them to the framework. The destructor takes things down so
 * that whatever calls the plug-in stops before the plug-in is unloaded.
 */
#include "host/app/WendelbarApplication.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GHTMLBrowser.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FTypesString.h"
#include "framework/ui/windows/UAboutDialog.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "host/app/VstPlug.h"
#include "host/app/VstPlugEditorWind.h"
#include "host/app/VstPlugTable.h"
#include "host/app/WendelbarAudio.h"
#include "host/app/WendelbarConsole.h"
#include "host/app/WendelbarFilePlayer.h"
#include "host/app/WendelbarMidi.h"
#include "host/app/WendelbarSetupDialog.h"
#include "host/audio/AsioSetup.h"
#include "host/devices/studio/PStudio.h"
#include "host/rewire/WendelbarRewireEngine.h"
#include "platform/PlatLibrary.h"

#include <cstdio>
#include <string>

CM_IMPLEMENT_CLASS(WendelbarApplication, GApplication, 1)

const char* WendelbarApplication::homePageAddress = "https://www.morvantic.example/";
const char* WendelbarApplication::forumAddress = "https://www.morvantic.example/forum/";
const char* WendelbarApplication::updatesAddress = "https://www.morvantic.example/updates/";

namespace {

constexpr const char* kSlaveSuffix = " (ReWire Slave Mode)";
constexpr const char* kHybridSuffix = " (Hybrid ReWire Slave Mode)";

// The result of getInt is ignored: the value starts as the fallback and relies on staying so when
// the key is missing. Without a pool the fallback is returned too.
int32 readInt(const char* key, int32 fallback) {
    int32 value = fallback;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->getInt(WendelbarApplication::kGroup, key, value);
    return value;
}

// Tells a key that is missing from one stored as 0, which readInt cannot do.
bool hasKey(const char* key) {
    int32 value = 0;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool && pool->getInt(WendelbarApplication::kGroup, key, value);
}

// A letter with the Command key, coded as the framework codes letters.
UKeyCode commandKey(char letter) {
    return UKeyCode(letter, uint8(letter + UKeyCode::kCharacterKeyOffset), UKeyCode::kCommand);
}

} // namespace

// The ReWire engine is only made here; startup opens it and so decides the mode. The preference
// manager replaces an existing one, while an HTML browser that is already there is kept.
WendelbarApplication::WendelbarApplication(const char* name) : GApplication(1, name, false) {
    if (gPreferenceManager) gPreferenceManager->release();
    gPreferenceManager = new GPreferenceManager;
    if (UIWizard* wizard = UIWizard::getInstance()) wizard->setDescription(new UIDescription);
    studio = new PStudio;
    if (!gHTMLBrowser) gHTMLBrowser = new GHTMLBrowser(1);
    rewire = std::make_unique<WendelbarRewireEngine>();
}

// Takes over the two flags but none of the objects: the destructor releases or deletes those, so
// sharing the pointers would end them twice.
WendelbarApplication::WendelbarApplication(const WendelbarApplication& other)
    : GApplication(other), quitConfirmed(other.quitConfirmed), slaveMode(other.slaveMode) {}

WendelbarApplication::~WendelbarApplication() {
    // The player's thread tells this object when it is done: it ends first.
    if (filePlayer) filePlayer->stop();
    // Comes after the player has stopped, since its thread could otherwise post another message to
    // this object after the cancelling.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    // Without a table, start-up never got as far as the plug-in, and there is no playing to stop.
    // Otherwise the side that drives the plug-in ends first: the ReWire connection for a slave,
    // the audio engine for a normal start.
    if (table) {
        if (slaveMode) {
            if (rewire) rewire->close();
        } else {
            stopAudio();
        }
    }
    // The engine must let go of the MIDI object before it is released just below.
    if (rewire) rewire->setMidiSource(nullptr);
    if (midi) {
        // A played file's source is not the user's port.
        midi->saveAndDisconnect(filePlayer == nullptr);
        midi->release();
        midi = nullptr;
    }
    // The program's panels go with it: nothing else would close them.
    if (preferences) {
        // This object stops listening and clears its pointer before closing, so the panel's
        // kDestroyed message does not come back to update during the teardown.
        preferences->removeDependent(this);
        UWindow* panel = preferences;
        preferences = nullptr;
        panel->close();
    }
    if (console) {
        console->closeWindows();
        console->release();
        console = nullptr;
    }
    if (studio) {
        PStudio::shutDown(studio);
        studio = nullptr;
    }
    if (table) {
        // Audio, ReWire and MIDI have let go by now, so nothing still plays through the plug-in.
        // The table owns the plug; this object's pointer was borrowed and is cleared along with
        // it.
        table->unloadAll();
        delete table;
        table = nullptr;
        plug = nullptr;
    }
    // Saved after MIDI and the panels have closed, so that a setting stored by those steps still
    // reaches the file.
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->save(true);
    GHTMLBrowser::terminate();
    rewire.reset();
    VstPlugTable::setSlaveMode(false);
}

// When the user closes the preferences panel, its pointer is cleared here, and the next
// openPreferences makes a new panel instead of activating one that is gone.
void WendelbarApplication::update(CmObject* sender, int32 message) {
    if (message == kDestroyed && sender && sender == static_cast<CmObject*>(preferences)) {
        preferences->removeDependent(this);
        preferences = nullptr;
        return;
    }
    GApplication::update(sender, message);
}

// Sends a four-letter code as the value of a vendor call. The menu code uses it in pairs: "?Hel"
// with 0 asks whether the plug-in has help, "SHel" with 1 shows it. An answer of 1 means yes or
// done; a missing plug or a call that threw counts as 0.
VstIntPtr WendelbarApplication::askPlugIn(const char (&value)[5], float opt) {
    if (!plug) return 0;
    const VstIntPtr answer =
        plug->dispatch(effVendorSpecific, VstPlug::kVendorIndex, plat::vstFourCC(value), nullptr, opt);
    return plug->lastCallThrew() ? 0 : answer;
}

// A case that ends with break still reaches GApplication::notify at the bottom, which is also how
// Quit gets handled. Returning 1 keeps the message from the framework.
int32 WendelbarApplication::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        const int64 tag = message->getInt("Tag");
        switch (tag) {
        case kTagPreferences:
            openPreferences();
            break;
        case kTagSaveProgram:
            if (plug) plug->saveProgram();
            break;
        case kTagLoadProgram:
            if (plug) plug->loadProgram();
            break;
        case kTagSaveBank:
            if (plug) plug->saveBank();
            break;
        case kTagLoadBank:
            if (plug) plug->loadBank();
            break;
        case kTagConsole:
            openConsole();
            break;
        case kTagResetMidi:
            if (midi) midi->resetMidi();
            break;
        case kTagHomePage:
        case kTagForum:
        case kTagUpdates:
            if (gHTMLBrowser)
                gHTMLBrowser->openURL(tag == kTagHomePage ? homePageAddress
                                      : tag == kTagForum  ? forumAddress
                                                          : updatesAddress);
            break;
        case kTagHelp:
            // If the plug-in does not answer 1, the message goes on to the framework, as it does
            // for About.
            if (askPlugIn("SHel", 1.0f) == 1) return 1;
            break;
        case UApplication::kTagAbout:
            if (askPlugIn("SAbo", 1.0f) == 1) return 1;
            break;
        default:
            break;
        }
    } else if (message->hasName(kFilePlayedMessage)) {
        // The file has played: the program ends as after Quit, without asking.
        quitConfirmed = true;
        // quitConfirmed has to be set before this call, or canQuit would put its question while
        // the editor is open.
        if (UController* controller = UController::getController()) controller->quit();
        return 1;
    } else if (message->hasName(GCommandManager::kInterpret)) {
        // Commands arrive here as an action with a category and a name. Matching File /
        // Preferences makes the command open the same panel as the menu item.
        CmObject* object = message->getObject(GAction::kActionArgument);
        if (object && object->isKindOf(GAction::kClassName)) {
            auto* action = static_cast<GAction*>(object);
            // The program's own panel stands in for the generic preferences editor.
            if (action->getCategory().compare("File", 0) == 0 && action->getName().compare("Preferences", 0) == 0) {
                openPreferences();
                return 1;
            }
        }
    }
    return GApplication::notify(message);
}

// The stored settings are read before start-up, which finishes the load with finishLoad before it
// reads a value.
bool WendelbarApplication::preInitialize() {
    if (!GApplication::preInitialize()) return false;
    // A first start has no file yet: it starts with the defaults.
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->load();
    return true;
}

// Leaves the failure flag that runProgram turns into the exit code. The text goes to stderr before
// the alert, so it is there even while the alert waits for the user. Callers must return right
// after this call, since quit is only asked for here.
void WendelbarApplication::failStartup(const char* text) {
    startupFailed = true;
    std::fprintf(stderr, "wendelbar: %s\n", text);
    UAlert::inform(text);
    if (UController* controller = UController::getController()) controller->quit();
}

void WendelbarApplication::started() {
    startup();
    // Also runs after a failed start-up, because startup reports failure by returning normally.
    if (afterStartup) afterStartup();
}

void WendelbarApplication::startup() {
    UApplication::started();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->finishLoad();
    // The mode has to be known before the plug-in is loaded: it may ask the host about slave mode
    // from its very first call.
    slaveMode = rewire && rewire->open();
    VstPlugTable::setSlaveMode(slaveMode);
    table = new VstPlugTable(nullptr, true);
    {
        // The block ends the wait cursor before an alert about a missing plug-in can appear.
        UWaitCursor wait;
        plug = table->load(0);
    }
    if (!plug) {
        char text[4200];
        std::snprintf(text, sizeof text, "Plugin \"%s\" not found!", VstPlugTable::getBundleModulePath().c_str());
        if (rewire) rewire->close();
        closeSplash();
        failStartup(text);
        return;
    }
    closeSplash();
    // On failure the plug stays loaded; the destructor unloads it with the table.
    if (!table->openEditor(plug)) {
        failStartup("Failed to open Plugin Editor!");
        return;
    }
    UWaitCursor wait;
    // Has to follow the load, because the plug-in itself is asked which help items it offers.
    addHelpItems();
    if (slaveMode) {
        // Plain slave mode makes no MIDI object, and hybrid mode adds the program's own input to
        // what the mixer sends.
        const bool hybrid = readInt(kHybridKey, 0) != 0;
        if (hybrid) createMidi();
        rewire->setPlugin(plug);
        // Hybrid mode: the batches also play the program's own MIDI input.
        if (hybrid && midi) rewire->setMidiSource(midi);
        if (plug->editorWindow) {
            const std::string title =
                std::string(plug->editorWindow->getName().str()) + (hybrid ? kHybridSuffix : kSlaveSuffix);
            plug->editorWindow->setName(title.c_str());
        }
        // A slave stops here: it has no audio engine, no first-start panel and no stored tempo,
        // and it does not start the file player.
        return;
    }
    // No mixer took the connection, so the engine goes; later code tests the pointer before using
    // it.
    if (rewire) rewire->close();
    rewire.reset();
    // Made before the audio engine, which is handed the MIDI object when it starts.
    createMidi();
    audio = WendelbarAudio::start(plug, midi);
    if (!audio) {
        failStartup("Audio Engine could not be started !");
        return;
    }
    // The key's mere presence marks a later start. On the first one the preferences open through
    // the command, the key is stored, and the editor is brought to the front again.
    if (!hasKey(kFirstStartKey)) {
        GCommandManager& commands = GCommandManager::global();
        GCommand* command = commands.findCommand("File", "Preferences");
        if (!command) command = commands.findOrCreateCommand("File", "Preferences", nullptr);
        if (command) command->fire(0);
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(kGroup, kFirstStartKey, 1);
        if (plug->editorWindow) plug->editorWindow->activate();
    }
    // Missing keys give 120 beats a minute in 4/4. A stored value outside the table's limits, such
    // as a tempo of 5, leaves the table's previous one in place.
    if (FDefaultPool::getGlobal() && audio->getSetup())
        table->setTempoAndSignature(audio->getSetup()->getSampleRate(), readInt("Tempo", 120),
                                    readInt("SigNumerator", 4), readInt("SigDenominator", 4));
    if (filePlayer)
        filePlayer->start([this] {
            // Runs on the player's thread, so it only posts a message; notify then ends the
            // program.
            if (FMessenger::instance)
                FMessenger::instance->post(static_cast<CmObject*>(this), new FMessage(kFilePlayedMessage));
        });
}

// Does nothing when MIDI already exists. A normal start reconnects the user's stored port; with a
// file player the file's port is used instead.
void WendelbarApplication::createMidi() {
    if (midi) return;
    midi = new WendelbarMidi;
    if (!filePlayer) {
        midi->connectStoredPort();
        return;
    }
    // The studio's devices are activated before the file's port is looked up among them. If the
    // port is missing, that is only reported and the program runs on.
    if (PStudio* devices = PStudio::getStudio()) devices->activate();
    if (!midi->connectPort(WendelbarFilePlayer::getPortName().c_str()))
        std::fprintf(stderr, "wendelbar: the MIDI file's source is not in the studio\n");
}

// The console is made at the first opening and kept until the destructor. Its display is attached
// only if an audio engine exists, so in slave mode it gets none.
void WendelbarApplication::openConsole() {
    if (!console) {
        console = new WendelbarConsole;
        if (audio) audio->attachDisplay(console);
    }
    console->openWindow();
}

void WendelbarApplication::stopAudio() {
    if (!audio) return;
    // The device stops first, so the audio side is quiet before its display is detached and the
    // engine released. Clearing the pointer makes a second call harmless.
    if (AsioSetup* setup = audio->getSetup()) setup->stop();
    if (console) audio->detachDisplay(console);
    audio->release();
    audio = nullptr;
}

namespace {

// A null title makes a separator, an empty key means no shortcut, and a null name leaves the
// item's name as it is.
struct FileRow {
    const char* title;
    int32 tag;
    UKeyCode key;
    const char* name;
};

// Read twice: createMenuBar builds the menu in this order and handleFileKey searches the same
// rows, so a shortcut added here works in both.
const FileRow kFileRows[] = {
    {"Preferences...", WendelbarApplication::kTagPreferences, UKeyCode(0, 40, UKeyCode::kCommand), "preferences item"},
    {nullptr, 0, {}, nullptr},
    {"Save Program", WendelbarApplication::kTagSaveProgram, commandKey('S'), nullptr},
    {"Load Program", WendelbarApplication::kTagLoadProgram, commandKey('O'), nullptr},
    {"Save Bank", WendelbarApplication::kTagSaveBank, {}, nullptr},
    {"Load Bank", WendelbarApplication::kTagLoadBank, {}, nullptr},
    {nullptr, 0, {}, nullptr},
    {"Reset MIDI", WendelbarApplication::kTagResetMidi, commandKey('R'), nullptr},
    {"VU Meters", WendelbarApplication::kTagConsole, {}, nullptr},
    {nullptr, 0, {}, nullptr},
    {"Quit", UApplication::kTagQuit, commandKey('Q'), "quit item"},
};

} // namespace

UMenuBar* WendelbarApplication::createMenuBar() {
    GCommandManager::global().findOrCreateCommand("File", "Preferences...", nullptr);
    auto* bar = new UMenuBar;
    // The menu pointers kept here are borrowed from the bar; forgetObject clears them when a menu
    // goes.
    fileMenu = new UMenu("File", UMenuItem::kFixedState);
    const auto& rows = kFileRows;
    for (const FileRow& row : rows) {
        if (!row.title) {
            fileMenu->addCommand(UMenuItem::kSeparatorTitle);
            continue;
        }
        UCommandMenuItem* item = fileMenu->addCommand(row.title, row.tag, this);
        if (!item) continue;
        if (!row.key.isZero()) item->setShortcut(row.key);
        if (row.name) item->setName(row.name);
    }
    bar->addMenu(fileMenu);
    // Stays empty until startup has loaded the plug-in and calls addHelpItems.
    helpMenu = new UMenu("Help");
    helpMenu->setName("Help");
    bar->setHelpMenu(helpMenu);
    return bar;
}

bool WendelbarApplication::handleFileKey(const UKeyCode& key) {
    // The installed bar hands its preferences and quit items to the system's menu, which has no
    // keys of its own: the File menu's keys are answered here.
    for (const FileRow& row : kFileRows)
        if (row.title && !row.key.isZero() && row.key.normalized().getPackedKey() == key.normalized().getPackedKey()) {
            // Builds the message a menu choice would send, so keys and menu share one path:
            // Command-S finds the Save Program row, and notify calls saveProgram. The key counts
            // as handled even if there is no plug to act on it.
            FMessage message("MenuSelect");
            message.setInt("Tag", row.tag);
            notify(&message);
            return true;
        }
    return false;
}

// The File menu's keys win over the framework's handling of the same key.
bool WendelbarApplication::handleKey(const UKeyCode& key) {
    return handleFileKey(key) || GApplication::handleKey(key);
}

void WendelbarApplication::addHelpItems() {
    if (!helpMenu) return;
    // An item is offered only if the plug-in answers 1. With no plug the answer is 0, which leaves
    // just the three web pages.
    if (askPlugIn("?Hel", 0.0f) == 1) {
        helpMenu->addCommand("Help...", kTagHelp, this);
        helpMenu->addCommand(UMenuItem::kSeparatorTitle);
    }
    helpMenu->addCommand("Morvantic Home Page", kTagHomePage, this);
    helpMenu->addCommand("Users Forum", kTagForum, this);
    helpMenu->addCommand("Product Updates", kTagUpdates, this);
    if (askPlugIn("?Abo", 0.0f) == 1) {
        helpMenu->addCommand(UMenuItem::kSeparatorTitle);
        char title[400];
        std::snprintf(title, sizeof title, "About %s", plug ? plug->getName() : "");
        if (UCommandMenuItem* item = helpMenu->addCommand(title, UApplication::kTagAbout, this))
            item->setName(UMenuBar::kAboutItem);
    }
}

// Asks at most until the first yes, which is remembered for later calls. With no plug or no editor
// window open the program may end without a question.
bool WendelbarApplication::canQuit() {
    // The mixer that drives the program decides when it ends.
    if (slaveMode && rewire && rewire->wasQuitAsked()) quitConfirmed = true;
    if (quitConfirmed || !plug || !plug->editorWindow) return true;
    char question[512];
    std::snprintf(question, sizeof question, "Do you want to quit %s?", getName());
    // Only an answer of 1, the Quit button, goes on; anything else keeps the program running.
    if (UAlert::ask(question, "Quit", "Cancel") != 1) return false;
    quitConfirmed = true;
    return true;
}

// One about window at a time. Kept open, it serves as the splash window and its pointer stays
// until closeSplash; otherwise the pointer is cleared as soon as showDialog returns.
void WendelbarApplication::showAbout(bool keptOpen) {
    if (aboutWindow) return;
    auto* about = new UAboutDialog(keptOpen, getName(), 1000, true);
    if (plug) {
        // The plug-in's name across the whole width of the bottom 25 pixels.
        constexpr int32 kNameThemeFont = 4, kNameSize = 12, kNameHeight = 25;
        const URect& frame = about->getFrame();
        // Coordinates are relative to the dialog: in one 200 high, the label runs from 175 to 200.
        auto* name = new ULabel(URect(0, frame.getHeight() - kNameHeight, frame.getWidth(), frame.getHeight()),
                                plug->getName(), 0);
        UFont font(kNameThemeFont, kNameSize, UFont::kBold, UFont::kTransparent, 1.0f);
        font.setColor(UColor(0xFFFF, 0xFFFF, 0xFFFF));
        name->setFont(font);
        about->addView(name);
    }
    aboutWindow = about;
    if (keptOpen) {
        setSplashWindow(about);
        about->showDialog();
        return;
    }
    about->showDialog();
    aboutWindow = nullptr;
}

void WendelbarApplication::closeSplash() {
    // Until startup has made the table, a call is ignored, so the splash stays up until the
    // plug-in's load has been tried.
    if (!table) return;
    // The pointer is dropped only if the about window is the splash; it would otherwise keep
    // showAbout from opening another.
    if (getSplashWindow() == aboutWindow) aboutWindow = nullptr;
    UApplication::closeSplash();
}

bool WendelbarApplication::forgetObject(CmObject* object) {
    // The bar owns the menus; a menu that goes is forgotten here.
    if (object && object == static_cast<CmObject*>(fileMenu)) fileMenu = nullptr;
    if (object && object == static_cast<CmObject*>(helpMenu)) helpMenu = nullptr;
    return GApplication::forgetObject(object);
}

// Keeps to one panel: a second call brings the open one forward. Registering as a dependent is
// what lets update clear the pointer when the user closes it.
void WendelbarApplication::openPreferences() {
    if (preferences) {
        preferences->activate();
        return;
    }
    preferences = new WendelbarSetupDialog;
    if (slaveMode) {
        const std::string title =
            std::string(preferences->getName().str()) + (readInt(kHybridKey, 0) != 0 ? kHybridSuffix : kSlaveSuffix);
        preferences->setName(title.c_str());
    }
    preferences->addDependent(this);
    preferences->show();
}

// Reads CFBundleName from Info.plist in the contents folder and falls back to a fixed name if that
// gives nothing. Trailing slashes are removed first, except for a path that is just "/".
std::string WendelbarApplication::getBundleDisplayName() {
    FTypes::String contents;
    UController::getContentsPath().getNativeText(contents);
    std::string plist = contents.str() ? contents.str() : "";
    while (plist.size() > 1 && plist.back() == '/')
        plist.pop_back();
    const std::string name = plat::readInfoPlistString((plist + "/Info.plist").c_str(), "CFBundleName");
    return name.empty() ? "Wendelbar" : name;
}

int32 WendelbarApplication::runProgram() {
    auto* application = new WendelbarApplication((getBundleDisplayName() + " Standalone").c_str());
    application->run();
    // A start-up that failed ends the program with a failure, not with success.
    const bool failed = application->startupFailed || application->hasFailed();
    // The failure state was read before this line because the object may be gone after it.
    application->release();
    return failed ? 1 : 0;
}
