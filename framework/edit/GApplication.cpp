/*
 * Ties documents, commands, menus, undo processors, stored defaults and usage counts together in
 * one application object. Commands arrive as messages in notify, which passes File names to
 * interpretFile and Undo and Redo to the current action processor. At start-up the stored defaults
 * are read and checked before a start-up action is chosen; beforeSaveDefaults writes them back,
 * and preferenceCallback moves the same values to and from the preference controls. Menus follow
 * changes of the recent paths and of the current processor. Usage counts can come from other
 * threads, so their list and switch are used under usageLock().
 */
#include "framework/edit/GApplication.h"

#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GDocument.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/GHTMLBrowser.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GMaxUndoValue.h"
#include "framework/edit/GOpenDocumentOptions.h"
#include "framework/edit/GPrefLink.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/GRecentDocumentPaths.h"
#include "framework/edit/UsageProfile.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FScopedLock.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UWindow.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

const char* GApplication::usageProfileAddress = "usage-profile@morvantic.example";
const char* GApplication::usageProfileInfoPage = "https://www.morvantic.example/usage-profile";
bool GApplication::useFileExtensions = true;
// While this is true, neither notify nor showOpenDocumentOptions opens an options dialog.
bool GApplication::openOptionsShowing = false;

// The command layer's view of the application: the application itself, its usage counts, and
// its fallback from a current processor that goes.
class GApplication::EditContext : public GEditContext {
public:
    explicit EditContext(GApplication& application) : application(application) {}
    CmObject* getApplication() override { return &application; }
    void countUsage(const char* first, const char* second, int32 count) override {
        application.countUsage(first, second, count);
    }
    void actionProcessorDestroyed(GActionProcessorBase* processor) override {
        application.processorDestroyed(processor);
    }

private:
    // A plain reference, so the context must not be called once the application is gone; the
    // destructor takes it out of GEditContext for that reason.
    GApplication& application;
};

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr uint8 kShift = UKeyCode::kShift;
constexpr uint8 kOption = UKeyCode::kOption;
// The bit started() tests in the controller's modifiers. The key table uses kCommand instead.
constexpr uint8 kCommandModifier = 4;

// Category, command name and key, the key being a character, a key code and modifier bits. Letters
// are given in lower case as characters, the navigation keys by code with character 0. Entries
// with three zeros, such as Revert, name a command without giving it a key, and a command may
// appear twice to get two keys, as Delete does.
const GKeyCommandEntry kDefaultKeyCommands[] = {
    {"File", "New", {'n', 0, kCommand}},
    {"File", "Open", {'o', 0, kCommand}},
    {"File", "Close", {'w', 0, kCommand}},
    {"File", "Save", {'s', 0, kCommand}},
    {"File", "Save New Version", {'s', 0, uint8(kCommand | kOption)}},
    {"File", "Save As", {'s', 0, uint8(kCommand | kShift)}},
    {"File", "Revert", {0, 0, 0}},
    {"File", "Quit", {'q', 0, kCommand}},
    {"File", "Preferences", {0, 0, 0}},
    {"File", "Key Commands", {0, 0, 0}},
    {"Edit", "Undo", {'z', 0, kCommand}},
    {"Edit", "Redo", {'z', 0, uint8(kCommand | kShift)}},
    {"Edit", "History", {0, 0, 0}},
    {"Edit", "Cut", {'x', 0, kCommand}},
    {"Edit", "Copy", {'c', 0, kCommand}},
    {"Edit", "Paste", {'v', 0, kCommand}},
    {"Edit", "Delete", {0, 22, 0}},
    {"Edit", "Delete", {0, 1, 0}},
    {"Edit", "Select All", {'a', 0, kCommand}},
    {"Edit", "Select None", {'a', 0, uint8(kCommand | kShift)}},
    {"Navigate", "Left", {0, 11, 0}},
    {"Navigate", "Right", {0, 13, 0}},
    {"Navigate", "Up", {0, 12, 0}},
    {"Navigate", "Down", {0, 14, 0}},
    {"Navigate", "Add Left", {0, 11, kShift}},
    {"Navigate", "Add Right", {0, 13, kShift}},
    {"Navigate", "Add Up", {0, 12, kShift}},
    {"Navigate", "Add Down", {0, 14, kShift}},
    {"Navigate", "Top", {0, 10, 0}},
    {"Navigate", "Bottom", {0, 9, 0}},
};

// The File and Edit items of the menu bar and their commands, by tag from 1.
constexpr const char* kFileCommands[] = {"New", "Open", "Close", "Save", "Save As", "Revert", "Quit"};
// Taken by tag - kTagFirstEdit in createMenuBar, so the order is fixed by the tags: a name put in
// the middle would shift the command of each item after it.
constexpr const char* kEditCommands[] = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Select None"};

FInitializer applicationInitializer(GApplication::initializeDefaults, "GApplication", nullptr);

// The constructor of the static object below does the registering, so no start-up code has to call
// it.
struct HookRegistration {
    HookRegistration() { FDefaultPool::addBeforeSaveHook(GApplication::beforeSaveDefaults); }
} hookRegistration;

// Made on first use, so that counting from any thread finds it.
FLock& usageLock() {
    // sendUsageProfile holds this lock while it calls saveUsageProfile, which takes it again, so
    // the lock has to allow the same thread in twice.
    static FLock lock("FLock");
    return lock;
}

FFileSystem* fileSystem() {
    return FNFileSystem::getGlobalOrNative();
}

// The running application if it is of this class, otherwise null; the kind is checked before the
// cast because another UApplication may be the global one.
GApplication* globalApplication() {
    UApplication* application = UApplication::getApplication();
    return application && application->isKindOf("GApplication") ? static_cast<GApplication*>(application) : nullptr;
}

// A path object given in a message, or null when the object is no path with a name.
FPath* messagePath(FMessage* message, const char* key) {
    CmObject* object = message->getObject(key);
    if (!object || !object->isKindOf("FPath")) return nullptr;
    auto* path = static_cast<FPath*>(object);
    // An empty name is accepted for a folder; any other path without a name counts as missing.
    return path->getName().isEmpty() && !path->isFolder() ? nullptr : path;
}

// The chosen path with a reference for the caller, or null when the dialog was cancelled.
FPath* runFileDialog(int32 mode, const char* title, CmLinkedList& types, FPath* start) {
    return UFileSelector::choose(mode, UTranslator::translate(title), &types, start);
}

// The folder of a chosen file, stored as the place the next open dialog starts.
void storeProjectFolder(FPath* chosen) {
    FNPath file;
    file.assign(*chosen);
    FTypes::String text;
    if (!file.getNativeText(text) || !text.str()) return;
    std::string native = text.str();
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) return;
    // Cuts the file name off: "/home/a/song" has its last slash at 7 and becomes "/home/a". For
    // "/song" the slash is at 0, and one character is kept so that the root folder remains instead
    // of an empty text.
    native.resize(slash == 0 ? 1 : slash);
    FNPath(native.c_str(), FPath::kFolder).storeDefaultPath(GApplication::kProjectKey);
}

// Puts off a start-up step until the message comes back to notify, which reads "Type": 0 makes a
// new document, 1 opens "Path", and another number may show the options dialog.
void postStartupAction(CmObject* application, int32 type, FPath* path) {
    FMessenger* messenger = FMessenger::instance;
    if (!messenger || !application) return;
    auto* message = new FMessage(GApplication::kStartupAction);
    message->setInt("Type", type);
    // The message holds its own copy: a borrowed path could go before the message is delivered.
    if (path) {
        CmObject* copy = path->clone();
        message->setObject("Path", copy, 1);
    }
    messenger->post(application, message, false);
    messenger->skipNextDispatch();
}

} // namespace

// Installs the edit context first and then, unless the base class failed, makes the action
// processor. After such a failure there is no processor of its own, and the recent paths do not
// get this object as their target.
GApplication::GApplication(int32 controllerMode, const char* name, bool flag)
    : UApplication(controllerMode, name, flag) {
    // The menus are merely noted here, so one that goes away has to be taken out through
    // forgetObject. The usage entries below belong to their list.
    recentMenus.setOwnership(CmContainer::kNone);
    usageEntries.setOwnership(CmContainer::kOwning);
    editContext = std::make_shared<EditContext>(*this);
    GEditContext::set(editContext.get());
    if (hasFailed()) return;
    auto* processor = new GActionProcessor;
    ownProcessor = processor;
    // Fills the shared place only when it is empty. If a default processor exists already, that
    // one becomes the current processor here and not the one just made.
    if (!GActionProcessor::defaultProcessor) GActionProcessor::defaultProcessor = processor;
    currentActionProcessor = GActionProcessor::defaultProcessor;
    recentDocumentPaths.setTarget(this);
}

// The copy shares the edit context, which still refers to the application it was made for.
// ownProcessor is not carried over, since the destructor takes it as the mark of the object that
// has to clear the shared things. The auxiliary object gets one more reference, because each
// destructor releases one.
GApplication::GApplication(const GApplication& other)
    : UApplication(other), documents(other.documents), recentMenus(other.recentMenus),
      currentActionProcessor(other.currentActionProcessor), overrideActionProcessor(other.overrideActionProcessor),
      autoSave(other.autoSave), autoSaveInterval(other.autoSaveInterval), autoSaveFiles(other.autoSaveFiles),
      startupAction(other.startupAction), usageEntries(other.usageEntries), usageProfiling(other.usageProfiling),
      auxiliaryObject(other.auxiliaryObject), editContext(other.editContext) {
    if (auxiliaryObject) auxiliaryObject->addRef();
}

GApplication::~GApplication() {
    const bool original = ownProcessor != nullptr;
    // Idle calls and waiting messages are stopped first, so that neither reaches an object that is
    // half taken down.
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
    if (original) {
        if (GActionProcessor::defaultProcessor == ownProcessor) GActionProcessor::defaultProcessor = nullptr;
        // Cleared before the processor is released: its end can come back through the edit context
        // to processorDestroyed, which then finds no match and does not pick a new current
        // processor.
        currentActionProcessor = overrideActionProcessor = nullptr;
        releaseAndClear(ownProcessor);
        if (gPreferenceManager) releaseAndClear(gPreferenceManager);
        // The recent paths are shared by the class and outlive this object, so they must not keep
        // it as their target. A target set by someone else is left alone.
        if (recentDocumentPaths.getTarget() == this) recentDocumentPaths.setTarget(nullptr);
    }
    if (editContext && &GEditContext::get() == editContext.get()) GEditContext::set(nullptr);
    if (auxiliaryObject) auxiliaryObject->release();
    documents.removeAll();
    recentMenus.removeAll();
}

// --- documents ---

bool GApplication::addDocument(GDocument* document) {
    return document && documents.add(document);
}

bool GApplication::removeDocument(GDocument* document) {
    return document && documents.remove(document);
}

// Adds a new copy of the document type, so the list passed in should own its elements, as the
// callers here arrange. The first argument makes no difference in this version of the method; a
// null list is accepted.
bool GApplication::getFileTypes(int32, CmContainer* list) {
    if (list) list->add(new FFileType(getDocumentFileType()));
    return true;
}

// One shared object, returned by reference: a change made through it shows up in the lists that
// getFileTypes fills afterwards.
FFileType& GApplication::getDocumentFileType() {
    static FFileType type;
    return type;
}

// Decides by file type alone and does not look whether the file exists or can be read.
bool GApplication::canOpenDocument(FPath* path) {
    if (!path) return false;
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    getFileTypes(1, &types);
    const FFileType& type = path->getFileType();
    for (CmLinkedListNode* node = types.getHead(); node; node = node->next)
        if (static_cast<FFileType*>(node->element)->matches(type)) return true;
    return false;
}

// A path whose type is not in the list is refused before the file is touched. The second argument
// is ignored.
bool GApplication::openDocument(FPath* path, bool) {
    return canOpenDocument(path) && openDocumentFile(path, false) != nullptr;
}

// With a path, reads that file; without one, asks for it in a dialog first. Null means cancelled,
// unreadable, of another kind, or refused by the document's opened(). The caller keeps its own
// reference to the path it passed.
GDocument* GApplication::openDocumentFile(FPath* path, bool reopen) {
    if (path) {
        // After either branch one reference is held here, so the single release further down fits
        // a given path as well as a chosen one.
        path->addRef();
    } else {
        FNPath folder(FPath::kFolder);
        folder.restoreDefaultPath(kProjectKey);
        CmLinkedList types;
        types.setOwnership(CmContainer::kOwning);
        getFileTypes(1, &types);
        path = runFileDialog(UFileSelector::kOpen, "Open", types, &folder);
        if (!path) return nullptr;
        storeProjectFolder(path);
        // Only a path chosen in the dialog is compared with the open documents. A given path is
        // read from disk again even if its document is open, which revert depends on.
        if (!reopen) {
            for (CmLinkedListNode* node = documents.getHead(); node; node = node->next) {
                auto* open = static_cast<GDocument*>(node->element);
                FPath* openPath = open->getPath();
                if (openPath && openPath->isEqual(path)) {
                    path->release();
                    return open;
                }
            }
        }
    }
    GDocument* document = nullptr;
    FFileSystem* files = fileSystem();
    int32 error = 0;
    if (FStream* stream = files->openRead(path, 1, &error)) {
        CmObject* object = nullptr;
        {
            // The inner block ends the archive before its stream is closed.
            FSimpleArchive archive(stream, false);
            object = archive.readObject(kDocumentKind, true);
        }
        // The archive may hold an object of another kind; that one is released below and the call
        // ends with null.
        if (object && object->isKindOf(kDocumentKind)) {
            document = static_cast<GDocument*>(object);
            // The document keeps a path of its own: the caller's may be a temporary one.
            auto* own = static_cast<FPath*>(path->clone());
            document->setPath(own);
            own->release();
        } else if (object) {
            object->release();
        }
        files->closeStream(stream);
    }
    path->release();
    if (!document) return nullptr;
    // A document may still refuse after it was read; it is then released and does not reach the
    // recent list.
    if (!document->opened()) {
        document->release();
        return nullptr;
    }
    // Whatever opening did to the document does not count as an edit. Without this, Save would be
    // offered at once, since interpretFile goes by isModified.
    document->setModified(false);
    if (FPath* own = document->getPath()) addRecentDocument(own);
    return document;
}

// Writes to the given path if it is an FNPath, otherwise to the document's own path; with neither,
// nothing is written. The recent list is extended only when no path was given.
bool GApplication::saveDocument(GDocument* document, FPath* path) {
    if (!document) return false;
    FPath* target = path && path->isKindOf("FNPath") ? path : document->getPath();
    if (!target) return false;
    FFileSystem* files = fileSystem();
    FPath* pending = nullptr;
    int32 error = 0;
    FStream* stream = FFileReplacement::open(files, target, pending, &error);
    if (!stream) return false;
    bool written = false;
    {
        FSimpleArchive archive(stream, true);
        written = archive.writeObject(document, true);
    }
    // closeStream stands first because && skips its right side: the other way round, a failed
    // write would leave the stream open. A failure while closing counts as a failed save as well.
    written = files->closeStream(stream) && written;
    // Called after a failed write too, and told about it through written, so that the replacement
    // is brought to an end in both cases.
    if (!FFileReplacement::finish(files, written, target, pending)) return false;
    if (!path)
        if (FPath* own = document->getPath()) addRecentDocument(own);
    document->markSaved();
    return true;
}

// Three cases: a new version gets a unique name derived from the present path, a document with a
// path keeps it, and one without a path goes through the dialog. Each result is nonzero, so
// interpretFile reports the command as handled. The document must not be null.
int32 GApplication::save(GDocument* document, bool newVersion) {
    FPath* old = document->getPath();
    FPath* path = nullptr;
    if (old && newVersion) {
        path = static_cast<FPath*>(old->clone());
        // Works on the clone, so the document's present path, and with it the earlier file, stays
        // as it is.
        path->makeUnique();
    } else if (old) {
        path = old;
        path->addRef();
    }
    if (!path) {
        FNPath suggested;
        document->suggestPath(suggested);
        CmLinkedList types;
        types.setOwnership(CmContainer::kOwning);
        getFileTypes(0, &types);
        path = runFileDialog(UFileSelector::kSave, "Save As", types, &suggested);
        if (!path) return 1;
    }
    // Kept alive because the document gets another path next, while the old one may be needed
    // again after a failed save.
    if (old) old->addRef();
    // Set before saving, since saveDocument without a path takes its target from the document.
    document->setPath(path);
    const bool saved = saveDocument(document, nullptr);
    // A failed save leaves the document where it was, still modified.
    if (!saved) document->setPath(old);
    if (old) old->release();
    path->release();
    return saved ? 1 : -1;
}

// Asks for a file each time, starting from the present path or, for a document never saved, from
// the document's own suggestion.
int32 GApplication::saveAs(GDocument* document) {
    FPath* old = document->getPath();
    FNPath suggested;
    if (old)
        suggested.assign(*old);
    else
        document->suggestPath(suggested);
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    getFileTypes(0, &types);
    FPath* chosen = runFileDialog(UFileSelector::kSave, "Save As", types, &suggested);
    if (!chosen) return -1;
    if (old) old->addRef();
    document->setPath(chosen);
    // A failed save puts the old path back; for a document never saved that is null, so it again
    // counts as having no file.
    if (!saveDocument(document, nullptr)) document->setPath(old);
    chosen->release();
    if (old) old->release();
    return 1;
}

// Loads the saved file as a second document and closes the edited one only when that worked, so a
// file that cannot be read does not cost the user the open document. The result is -1 on each
// path, after Cancel as well.
int32 GApplication::revert(GDocument* document) {
    const int32 answer = UAlert::ask(UTranslator::translate(kRevertQuestion), UTranslator::translate("Revert"),
                                     UTranslator::translate("Cancel"));
    if (answer != 1) return -1;
    UController* controller = UController::getController();
    if (controller) controller->setWaitCursor(true);
    FPath* path = document->getPath();
    if (path) {
        path->addRef();
        GDocument* reopened = openDocumentFile(path, true);
        path->release();
        if (reopened) document->close();
    }
    if (controller) controller->setWaitCursor(false);
    return -1;
}

// --- commands ---

int32 GApplication::interpretFile(const FString& name, bool checkOnly) {
    // checkOnly asks whether a command could run now and must not change anything. 1 and -1 both
    // mean that the name is known here, -1 among other things that there is nothing to act on; 0
    // means the name is not known, and notify then goes on to the base class.
    auto is = [&](const char* text) { return name.compare(text, 0) == 0; };
    UController* controller = UController::getController();
    if (is("New")) {
        if (!checkOnly) newDocument(0);
        return 1;
    }
    if (is("Open")) {
        if (checkOnly) return 1;
        if (controller) controller->setWaitCursor(true);
        GDocument* document = openDocumentFile(nullptr, false);
        (void)document;
        if (controller) controller->setWaitCursor(false);
        return -1;
    }
    if (is("Close")) {
        UDesktop* desktop = UDesktop::getDesktop();
        UWindow* front = desktop ? desktop->getFrontDocumentWindow() : nullptr;
        // With no document window in front there is nothing to close, so the command answers -1 to
        // a check and to a run alike.
        if (!front) return -1;
        if (checkOnly) return 1;
        // This is a request to the window and not a forced close.
        front->requestClose();
        return -1;
    }
    if (is("Save") || is("Save New Version")) {
        GDocument* document = getActiveDocument();
        // Without changes there is nothing to write, so Save and Save New Version are both turned
        // down for an unmodified document.
        if (!document || !document->isModified()) return -1;
        return checkOnly ? 1 : save(document, is("Save New Version"));
    }
    if (is("Save As")) {
        GDocument* document = getActiveDocument();
        if (!document) return -1;
        return checkOnly ? 1 : saveAs(document);
    }
    if (is("Revert")) {
        GDocument* document = getActiveDocument();
        // A document without a path has no saved state to go back to.
        if (!document || !document->getPath()) return -1;
        return checkOnly ? 1 : revert(document);
    }
    if (is("Preferences")) {
        if (!checkOnly && gPreferenceManager) gPreferenceManager->showEditor(nullptr);
        return 1;
    }
    if (is("Key Commands")) {
        if (!checkOnly) GCommandManager::global().openKeyCommandEditor(false);
        return 1;
    }
    if (is("Quit")) {
        // canQuit comes after !checkOnly, so a mere check for a menu does not start the questions
        // that belong to quitting.
        if (!checkOnly && canQuit() && controller) controller->quit();
        return 1;
    }
    return 0;
}

// Takes the application's own messages first, then commands, and leaves the rest to the base
// class. A result of 0 means not handled.
int32 GApplication::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(GActionProcessorBase::kUpdateEditMenus)) {
        updateEditMenus();
        return 1;
    }
    if (message->hasName(kStartupAction)) {
        const int64 type = message->getInt("Type");
        if (type == 0) {
            newDocument(0);
        } else if (type == 1) {
            FPath* given = messagePath(message, "Path");
            // Opens a copy of its own and not the object inside the message. If the message
            // carries no usable path, the copy is null and openDocumentFile shows the file dialog
            // instead.
            FPath* copy = given ? static_cast<FPath*>(given->clone()) : nullptr;
            GDocument* document = openDocumentFile(copy, false);
            (void)document;
            if (copy) copy->release();
            // A second message follows the attempt to open. In controller mode 1 it brings up the
            // options dialog if no document is open by then, for instance because the file could
            // not be read or the dialog was cancelled.
            postStartupAction(this, 2, nullptr);
        } else if (getControllerMode() == 1 && documents.isEmpty() && !openOptionsShowing) {
            showOpenDocumentOptions();
        }
        return 1;
    }
    if (message->hasName(kServiceAction)) {
        const char* command = message->getString("Command");
        // "OpenFile" is the one service command known here; another name, or none, is answered
        // with 0.
        if (!command || std::strcmp(command, "OpenFile") != 0) return 0;
        if (FPath* path = messagePath(message, "Path")) {
            // Goes through openDocument, so the file type is checked here, unlike with the
            // start-up action above.
            if (UApplication* application = UApplication::getApplication()) application->openDocument(path, false);
        }
        return 1;
    }
    // Running and checking share the code below; a kCanInterpret message leaves interpret false,
    // which becomes checkOnly for interpretFile.
    const bool interpret = message->hasName(GCommandManager::kInterpret);
    if (interpret || message->hasName(GCommandManager::kCanInterpret)) {
        CmObject* object = message->getObject(GAction::kActionArgument);
        if (object && object->isKindOf(GAction::kClassName)) {
            auto* action = static_cast<GAction*>(object);
            const FString& category = action->getCategory();
            const FString& name = action->getName();
            if (category.compare("File", 0) == 0) {
                // An answer of 0 is not returned: such a File command still gets its chance in the
                // base class.
                if (const int32 answer = interpretFile(name, !interpret)) return answer;
            } else if (category.compare("Edit", 0) == 0) {
                const bool undo = name.compare("Undo", 0) == 0;
                if (undo || name.compare("Redo", 0) == 0) {
                    // A check answers 1 even if there is nothing to undo. Whether the menu item is
                    // enabled is settled in updateUndoRedoItems.
                    if (interpret && currentActionProcessor) {
                        if (undo)
                            currentActionProcessor->undo();
                        else
                            currentActionProcessor->redo();
                    }
                    return 1;
                }
            }
        }
    }
    return UApplication::notify(message);
}

// The base class comes first, so a key it uses does not reach the key commands.
bool GApplication::handleKey(const UKeyCode& key) {
    if (UApplication::handleKey(key)) return true;
    return GCommandManager::global().performKey(key);
}

// Takes an object that is going away out of the recent menus or the command handlers, comparing
// pointers. A recent menu left in the list would still be filled by updateRecentDocumentsMenus.
// True when the object was found in either place.
bool GApplication::forgetObject(CmObject* object) {
    if (!object) return false;
    if (recentMenus.containsPointer(object)) {
        recentMenus.remove(object);
        return true;
    }
    GCommandManager& manager = GCommandManager::global();
    if (manager.getHandlers().containsPointer(object)) {
        manager.removeHandler(object);
        return true;
    }
    return false;
}

// --- menus ---

UMenuItem* GApplication::insertCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                           int32 index, UValue*, CmObject* data) {
    if (!menu) return nullptr;
    // A null title is passed on as null and not sent through the translator.
    return menu->addCommandItem(category, name, title ? UTranslator::translate(title) : nullptr, index, 0, data);
}

namespace {

// The key of the command's first key command, shown in the item.
void showFirstKey(UMenuItem* item, const char* category, const char* name) {
    CmArray bindings(0, 4);
    if (GCommandManager::global().findKeyCommands(category, name, bindings) && bindings.getCount() > 0) {
        // A command may have several keys, as Delete does in the default table; the item has room
        // for one.
        UKeyCode key = static_cast<GKeyCommand*>(bindings.at(0))->getKey();
        // Changes a local copy for display, so 'n' is shown as 'N' (110 - 97 + 65 = 78) while the
        // key command keeps its lower-case letter.
        if (key.character >= 'a' && key.character <= 'z') key.character = uint8(key.character - 'a' + 'A');
        item->setShortcut(key);
    }
    bindings.removeAll();
}

} // namespace

// Makes the command the item's target, creating the command if it does not exist yet, so menus can
// be built before the command's handler is there. An item whose command is disabled is hidden,
// whereas attachCommand turns it off but leaves it visible.
void GApplication::setupCommandItem(UMenuItem* item, const char* category, const char* name, const char* title) {
    if (!item) return;
    GCommand* command = GCommandManager::global().findOrCreateCommand(category, name, title);
    if (!command) return;
    item->setTarget(command, false);
    item->setFlag(UMenuItem::kNeverHidden, !command->isStatic());
    if (!command->isEnabled()) item->setHidden(true);
    showFirstKey(item, category, name);
}

// Connects an item that is already laid out: it gets target, enabled state and key, while its
// title, hidden state and flags are left alone.
void GApplication::attachCommand(UMenuItem* item, const char* category, const char* name) {
    if (!item || !category || !name) return;
    GCommand* command = GCommandManager::global().findOrCreateCommand(category, name, nullptr);
    if (!command) return;
    item->setTarget(command, false);
    item->setEnabled(command->isEnabled());
    showFirstKey(item, category, name);
}

// Returns null when the menu is missing or has no item with that tag, so a menu that leaves out
// some standard items is accepted.
UMenuItem* GApplication::setupCommandItemByTag(UMenu* menu, int32 tag, const char* category, const char* name) {
    UMenuItem* item = menu ? menu->findItemByTag(tag) : nullptr;
    if (item) setupCommandItem(item, category, name, nullptr);
    return item;
}

// The base class builds the bar; this adds the commands to its File and Edit items by tag and then
// puts the two settings commands into the File menu.
UMenuBar* GApplication::createMenuBar() {
    UMenuBar* bar = UApplication::createMenuBar();
    UMenu* file = getFileMenu();
    // The bound is the number of names in kFileCommands and has to change together with that
    // table.
    for (int32 tag = 1; tag <= 7; ++tag) {
        UMenuItem* item = setupCommandItemByTag(file, tag, "File", kFileCommands[tag - 1]);
        if (item && tag == kTagQuit) item->setName("quit item");
    }
    UMenu* edit = getEditMenu();
    for (int32 tag = kTagFirstEdit; tag <= kTagLastEdit; ++tag)
        setupCommandItemByTag(edit, tag, "Edit", kEditCommands[tag - kTagFirstEdit]);
    if (file) {
        UMenuItem* revertItem = file->findItemByTag(kTagRevert);
        // Without a Revert item the last one serves as the anchor, so the new items go to the end
        // of the menu.
        const int32 r = revertItem ? file->indexOf(revertItem) : file->getItems().getCount() - 1;
        // Three insertions at the same index, each pushing the earlier ones down, so they are made
        // in reverse. With Revert at 5 the menu then reads separator 6, Preferences 7, Key
        // Commands 8.
        insertCommandItem(file, "File", "Key Commands", "Key Commands...", r + 1, nullptr, nullptr);
        if (UMenuItem* preferences =
                insertCommandItem(file, "File", "Preferences", "Preferences...", r + 1, nullptr, nullptr))
            preferences->setName("preferences item");
        file->insertCommand(r + 1, UMenuItem::kSeparatorTitle);
    }
    return bar;
}

// Makes a menu that updateRecentDocumentsMenus keeps filled from now on. In controller mode 0 it
// is also placed in the File menu; in other modes the caller has to place it.
UMenu* GApplication::createRecentDocumentsMenu(const char* title) {
    auto* menu = new UMenu(title, UMenuItem::kNoTidying);
    recentMenus.add(menu);
    if (getControllerMode() != 0) {
        updateRecentDocumentsMenus(menu);
        return menu;
    }
    UMenu* file = getFileMenu();
    if (file) {
        UMenuItem* quit = file->findItemByTag(kTagQuit);
        // Aims at the item just before Quit. With Quit at 9, q is 8: the menu goes in at 8, then a
        // separator at 8 pushes it to 9, and the former item 8 and Quit follow at 10 and 11. If
        // Quit is missing or comes first, q is -1 and both are added at the end.
        const int32 q = quit ? file->indexOf(quit) - 1 : -1;
        if (q >= 0) {
            file->insertItem(menu, q);
            file->insertCommand(q, UMenuItem::kSeparatorTitle);
        } else {
            file->addCommand(UMenuItem::kSeparatorTitle);
            file->addItem(menu);
        }
        menu->setFlag(UMenuItem::kNoTidying, true);
    }
    updateRecentDocumentsMenus(menu);
    return menu;
}

void GApplication::updateRecentDocumentsMenus(UMenu* menu) {
    // Empties the menu and builds it again from the shared path list. An item's tag is the path's
    // position in that list, and the list object itself is the target.
    auto fill = [](UMenu* target) {
        while (target->getItems().getCount() > 0)
            target->removeItem(static_cast<UMenuItem*>(target->getItems().at(0)));
        int32 index = 0;
        for (CmLinkedListNode* node = recentDocumentPaths.getPaths().getHead(); node; node = node->next, ++index) {
            auto* path = static_cast<FPath*>(node->element);
            char title[512];
            std::snprintf(title, sizeof title, "%d %s", index + 1, path->getName().str() ? path->getName().str() : "");
            if (UMenuItem* item = target->addCommand(title, index, &recentDocumentPaths, nullptr))
                if (index < 9) item->setMnemonic(int16('1' + index));
        }
        // An empty list leaves the menu in place but disabled.
        target->setEnabled(target->getItems().getCount() > 0);
    };
    if (menu) {
        fill(menu);
        return;
    }
    // A null argument stands for all menus noted in recentMenus.
    for (CmLinkedListNode* node = recentMenus.getHead(); node; node = node->next)
        fill(static_cast<UMenu*>(node->element));
}

bool GApplication::addRecentDocument(FPath* path) {
    // The menus are rebuilt only if addPath reports true; the method itself answers true in any
    // case, even for null.
    if (path && recentDocumentPaths.addPath(path)) updateRecentDocumentsMenus(nullptr);
    return true;
}

// --- action processors ---

GActionProcessorBase* GApplication::getActionProcessor() const {
    // The override wins; without one this is the shared default, which can be null.
    return overrideActionProcessor ? overrideActionProcessor : GActionProcessor::defaultProcessor;
}

// Changes the processor at once, but the Undo and Redo items later, when the posted message comes
// back to notify. Setting the same processor again posts nothing.
void GApplication::setCurrentProcessor(GActionProcessorBase* processor) {
    if (processor == currentActionProcessor) return;
    currentActionProcessor = processor;
    if (FMessenger* messenger = FMessenger::instance)
        messenger->post(static_cast<CmObject*>(this), new FMessage(GActionProcessorBase::kUpdateEditMenus), true);
}

// Null means going back to the override or, without one, to the default.
void GApplication::activateActionProcessor(GActionProcessorBase* processor) {
    setCurrentProcessor(processor ? processor : getActionProcessor());
}

// Moves the current processor in two cases only: from the default to a new override, and from a
// removed override back to the default. If some other processor is current, it stays so, and the
// override comes into play at the next fallback through activateActionProcessor(nullptr).
void GApplication::setOverrideActionProcessor(GActionProcessorBase* processor) {
    GActionProcessorBase* old = overrideActionProcessor;
    overrideActionProcessor = processor;
    if (currentActionProcessor == GActionProcessor::defaultProcessor && processor)
        setCurrentProcessor(processor);
    else if (!processor && old && old == currentActionProcessor)
        setCurrentProcessor(GActionProcessor::defaultProcessor);
}

void GApplication::processorDestroyed(GActionProcessorBase* processor) {
    // Cleared before the fallback below, because getActionProcessor prefers the override and would
    // return the processor that is just going.
    if (processor == overrideActionProcessor) overrideActionProcessor = nullptr;
    if (processor == currentActionProcessor) {
        // Set to null first, so that no pointer to the dead processor remains when there is
        // nothing to fall back to.
        currentActionProcessor = nullptr;
        activateActionProcessor(nullptr);
    }
}

// In controller mode 1 each window can have a menu bar with its own processor behind it, so the
// windows are gone through one by one. In other modes there is the controller's one bar, which
// shows the current processor.
void GApplication::updateEditMenus() {
    UController* controller = UController::getController();
    if (getControllerMode() != 1) {
        if (controller) updateUndoRedoItems(controller->getMenuBar(), currentActionProcessor);
        return;
    }
    UDesktop* desktop = UDesktop::getDesktop();
    if (!desktop) return;
    CmArray windows(0, 8);
    desktop->collectWindows("UWindow", &windows);
    for (int32 i = 0; i < windows.getCount(); ++i) {
        auto* window = static_cast<UWindow*>(windows.at(i));
        IController* owner = window->getController();
        CmObject* object = owner ? owner->getObject() : nullptr;
        // Passes over windows without a menu bar and those not run by an edit controller; the kind
        // has to be known before the cast below.
        if (!window->getMenuBar() || !object || !object->isKindOf("GEditController")) continue;
        if (GActionProcessorBase* processor = static_cast<GEditController*>(object)->getActionProcessor())
            updateUndoRedoItems(window->getMenuBar(), processor);
    }
    windows.removeAll();
}

void GApplication::updateUndoRedoItems(UMenuBar* bar, GActionProcessorBase* processor) {
    if (!bar || !processor) return;
    const std::string undoText = UTranslator::translate("Undo");
    const std::string redoText = UTranslator::translate("Redo");
    bool undoFound = false, redoFound = false;
    auto retitle = [&](UMenuItem* item, const std::string& text, GAction* action) {
        const char* title = item->getTitle();
        // A matching tag is not enough: the title must also begin with the translated word, so an
        // unrelated item with the same tag is left alone and the search goes on in the next menu.
        // Titles set below keep that word in front, so the item is found again next time.
        if (!title || std::strncmp(title, text.c_str(), text.size()) != 0) return false;
        // A locked processor is treated like one with nothing to undo: the plain word, disabled.
        if (!action || processor->isLocked()) {
            item->setTitle(text.c_str());
            item->setEnabled(false);
        } else {
            // An action titled "Move" turns "Undo" into "Undo Move".
            const std::string full = text + " " + (action->getTitle().str() ? action->getTitle().str() : "");
            item->setTitle(full.c_str());
            item->setEnabled(true);
        }
        return true;
    };
    // The two items may sit in different menus; the search ends as soon as both were found.
    for (int32 i = 0; i < bar->countMenus() && !(undoFound && redoFound); ++i) {
        UMenu* menu = bar->getMenu(i);
        if (!menu) continue;
        if (!undoFound)
            if (UMenuItem* item = menu->findItemByTag(kTagUndo))
                undoFound = retitle(item, undoText, processor->getUndoAction());
        if (!redoFound)
            if (UMenuItem* item = menu->findItemByTag(kTagRedo))
                redoFound = retitle(item, redoText, processor->getRedoAction());
    }
}

// --- start-up ---

bool GApplication::initializeDefaults() {
    UController* controller = UController::getController();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!controller || !pool) return true;
    pool->addAutoSaver(&recentDocumentPaths);
    if (FDefaults* group = pool->getDefaults(kGroup, 0, true)) {
        group->initInt(kAutoSaveStateKey, 0);
        // In milliseconds: 600000 is ten minutes, the same value started() falls back to.
        group->initInt(kAutoSaveIntervalKey, 600000);
        // The starting choice depends on the controller mode: the options dialog in mode 1,
        // nothing in the others.
        group->initInt(kStartupActionKey, controller->getMode() == 1 ? kStartOptionsDialog : kStartDoNothing);
        group->initInt(kUsageProfileKey, 0);
    }
    return true;
}

// Runs as a hook before the defaults are saved and copies the live settings into their group. It
// is registered without regard to any application, so it does nothing when there is none of this
// class.
void GApplication::beforeSaveDefaults() {
    GApplication* application = globalApplication();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!application || !pool) return;
    if (FDefaults* group = pool->getDefaults(kGroup, 0, true)) {
        group->setInt(kAutoSaveStateKey, application->autoSave ? 1 : 0);
        group->setInt(kAutoSaveIntervalKey, application->autoSaveInterval);
        group->setInt(kAutoSaveFilesKey, application->autoSaveFiles);
        group->setInt(kStartupActionKey, application->startupAction);
        group->setInt(kUsageProfileKey, application->isUsageProfiling() ? 1 : 0);
    }
    // The usage counts are written along with the defaults, provided that profiling is on.
    application->saveUsageProfile();
}

bool GApplication::preInitialize() {
    return UApplication::preInitialize();
}

void GApplication::started() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    // These start at 0, so without a defaults pool auto save and profiling stay off.
    int32 autoSaveState = 0, profiling = 0;
    if (pool) {
        pool->getInt(kGroup, kAutoSaveStateKey, autoSaveState);
        pool->getInt(kGroup, kAutoSaveIntervalKey, autoSaveInterval);
        pool->getInt(kGroup, kAutoSaveFilesKey, autoSaveFiles);
        pool->getInt(kGroup, kStartupActionKey, startupAction);
        pool->getInt(kGroup, kUsageProfileKey, profiling);
    }
    // A stored interval outside what the preference offers would make the auto save run
    // constantly or never: it is held to 30 s .. 60 min.
    if (autoSaveInterval < 30000 || autoSaveInterval > 3600000) autoSaveInterval = 600000;
    // Held to the range of the "Maximum Backup Files" preference, 1 to 25; a value outside it
    // becomes 1.
    if (autoSaveFiles < 1 || autoSaveFiles > 25) autoSaveFiles = 1;
    // Goes through the setter, because that is what registers the application for idle calls.
    setAutoSave(autoSaveState != 0);
    // Has to come before loadUsageProfile, which returns at once while profiling is off.
    setUsageProfiling(profiling != 0);
    loadUsageProfile();
    UApplication::started();
    updateRecentDocumentsMenus(nullptr);
    // If a document is open by now, no start-up action is wanted.
    if (!documents.isEmpty()) return;
    UController* controller = UController::getController();
    // Holding the command key at start-up brings up the options dialog whatever action is stored.
    const bool commandHeld = controller && (controller->updateModifiers() & kCommandModifier);
    if (commandHeld) {
        showOpenDocumentOptions();
        return;
    }
    // In mode 1 the preference list has no "Do Nothing", so its positions are one lower than the
    // actions. Adding 1 evens that out: position 0, "Open Last Project", becomes 1, its place in
    // the full list.
    runStartupAction(uint32(startupAction) + (getControllerMode() == 1 ? 1u : 0u));
}

void GApplication::runStartupAction(uint32 entry) {
    switch (entry) {
    case kStartDoNothing:
        return;
    case kStartOpenLast:
        // With an empty recent list nothing is opened. A clone is passed because openDocumentFile
        // adds the opened path to this same list.
        if (CmObject* first = recentDocumentPaths.getPaths().at(0)) {
            auto* copy = static_cast<FPath*>(first->clone());
            openDocumentFile(copy, false);
            copy->release();
        }
        return;
    case kStartOpenDefault:
        openDocumentFile(nullptr, true);
        return;
    case kStartOpenDialog:
        openDocumentFile(nullptr, false);
        return;
    case kStartTemplateDialog:
        newDocument(0);
        return;
    default:
        // Also catches numbers outside the known actions: a stored -5, for instance, turns into a
        // huge unsigned number and ends here.
        showOpenDocumentOptions();
        return;
    }
}

void GApplication::showOpenDocumentOptions() {
    if (openOptionsShowing) return;
    auto* dialog = new GOpenDocumentOptions;
    // The extra reference keeps the dialog alive until runModal has returned, even if closing
    // gives up the first one.
    dialog->addRef();
    dialog->runModal();
    dialog->release();
}

GRecentDocumentPaths* GApplication::getRecentDocumentPaths() {
    return &recentDocumentPaths;
}

CmLinkedList* GApplication::getRecentDocumentList() {
    return &recentDocumentPaths.getPaths();
}

void GApplication::setAutoSave(bool state) {
    // Without this test, switching on twice would register the application for idle calls a second
    // time.
    if (state == autoSave) return;
    autoSave = state;
    if (UController* controller = UController::getController()) {
        if (state)
            controller->addIdleReceiver(this);
        else
            controller->removeIdleReceiver(this);
    }
}

void GApplication::setAuxiliaryObject(CmObject* object) {
    // The new object is retained before the old one is released: if both are the same, the release
    // could otherwise destroy it first. Null clears the place.
    if (object) object->addRef();
    if (auxiliaryObject) auxiliaryObject->release();
    auxiliaryObject = object;
}

// --- usage profile ---

void GApplication::setUsageProfiling(bool state) {
    FScopedLock hold(usageLock());
    usageProfiling = state;
}

// Entries are told apart by key and name together. Calls with a missing text or a count below 1
// are dropped, as are all calls while profiling is off; the switch is read under the lock because
// another thread may be changing it.
void GApplication::countUsage(const char* key, const char* name, int32 count) {
    FScopedLock hold(usageLock());
    if (!usageProfiling || !key || !name || count <= 0) return;
    for (CmLinkedListNode* node = usageEntries.getHead(); node; node = node->next) {
        auto* entry = static_cast<UsageProfile*>(node->element);
        if (entry->name.compare(name, 0) != 0 || entry->key.compare(key, 0) != 0) continue;
        // Compares without adding, so the sum cannot overflow. With 2147483642 counted and 10 more
        // to come, the entry stays as it is instead of wrapping to a negative number.
        if (entry->count <= INT32_MAX - count) entry->count += count;
        return;
    }
    // The entry takes the name first and the key second, the reverse of this method's own order.
    usageEntries.add(new UsageProfile(name, key, count));
}

// Returns copies in the form "key/name", such as "File/Save", so the caller can use them without
// holding the lock.
std::vector<std::pair<std::string, int32>> GApplication::getUsageCounts() const {
    FScopedLock hold(usageLock());
    std::vector<std::pair<std::string, int32>> counts;
    for (CmLinkedListNode* node = usageEntries.getHead(); node; node = node->next) {
        auto* entry = static_cast<UsageProfile*>(node->element);
        counts.emplace_back(std::string(entry->key.str() ? entry->key.str() : "") + "/" +
                                (entry->name.str() ? entry->name.str() : ""),
                            entry->count);
    }
    return counts;
}

void GApplication::loadUsageProfile() {
    FScopedLock hold(usageLock());
    if (!usageProfiling) return;
    // The profiler is given the address of the live list, so the lock stays held until the file
    // has been read.
    auto* profiler = new UsageProfiler(&usageEntries);
    loadObjectFromXmlFile(UsageProfiler::kFileName, UsageProfiler::kRoot, profiler);
    profiler->release();
}

void GApplication::saveUsageProfile() {
    FScopedLock hold(usageLock());
    // With profiling off nothing is written, and a file from an earlier time stays as it is.
    if (!usageProfiling) return;
    auto* profiler = new UsageProfiler(&usageEntries);
    saveObjectToXmlFile(UsageProfiler::kFileName, UsageProfiler::kRoot, profiler, false);
    profiler->release();
}

void GApplication::sendUsageProfile() {
    if (!gHTMLBrowser) return;
    // 64 bits wide, since two entries near the 32-bit limit would already overflow an int32 sum.
    int64 sum = 0;
    int32 entries = 0;
    {
        // Held for the counting alone: the message below waits for the user, and other threads
        // must not be stuck in countUsage meanwhile.
        FScopedLock hold(usageLock());
        for (CmLinkedListNode* node = usageEntries.getHead(); node; node = node->next, ++entries)
            sum += static_cast<UsageProfile*>(node->element)->count;
    }
    // Both limits have to be reached: many actions of a few kinds are turned down as well as many
    // kinds used rarely.
    if (entries < kMinimumEntriesToSend || sum < kMinimumActionsToSend) {
        char text[512];
        std::snprintf(text, sizeof text, UTranslator::translate(kTooFewActions), int(kMinimumActionsToSend));
        UAlert::inform(text);
        return;
    }
    // Held from the writing to the emptying, so no count can slip in between, where it would be
    // missing from the file and then be cleared from the list.
    FScopedLock hold(usageLock());
    saveUsageProfile();
    FFileSystem* files = fileSystem();
    char fileName[64], sentName[64];
    std::snprintf(fileName, sizeof fileName, "%s.xml", UsageProfiler::kFileName);
    std::snprintf(sentName, sizeof sentName, "%s.xml", UsageProfiler::kSentFileName);
    FNPath profile(fileName, FNPath::kPreferencesFolder, FPath::kFile, nullptr, true);
    FNPath sent(sentName, FNPath::kPreferencesFolder, FPath::kFile, nullptr, true);
    // Frees the name for the rename below; a profile kept from an earlier sending is given up for
    // it.
    if (files->exists(&sent)) files->remove(&sent);
    // Counting starts again from nothing, so what was sent is not counted a second time. This must
    // come after the saving above.
    usageEntries.removeAll();
    files->rename(&profile, sentName);
    const char* name = getName();
    gHTMLBrowser->mailTo(usageProfileAddress, name ? name : "", "");
}

// --- preferences ---

void GApplication::registerDefaultKeyCommands() {
    // The number of entries is worked out from the table, so new commands need no change here.
    GCommandManager::global().addKeyCommandTable(kDefaultKeyCommands,
                                                 int32(sizeof kDefaultKeyCommands / sizeof kDefaultKeyCommands[0]));
}

// Builds the preference items chosen by flags and places them in the manager. Each item gets a
// tag, and preferenceCallback uses that tag to tell which setting a control stands for. Without a
// manager nothing is added.
void GApplication::addPreferences(uint32 flags) {
    GPreferenceManager* manager = gPreferenceManager;
    if (!manager) return;
    // The path arrays below point into these strings, so they have to live until the last item has
    // been added. Each path ends with a null pointer.
    const std::string general = UTranslator::translate("General");
    const std::string editing = UTranslator::translate("Editing");
    const std::string controls = UTranslator::translate("Controls");
    const char* generalPath[] = {general.c_str(), nullptr};
    const char* editingPath[] = {editing.c_str(), nullptr};
    const char* controlsPath[] = {editing.c_str(), controls.c_str(), nullptr};
    auto tr = [](const char* text) { return UTranslator::translate(text); };
    // Makes one item and adds it. With a group, key names a place in the defaults; with a key
    // alone it becomes the preset key; with neither, as for the button, the item gets no key. The
    // item is returned so that a unit can be set on it.
    auto add = [&](const char* const* path, int32 kind, const char* title, int32 tag, UValue* value, const char* group,
                   const char* key, const char* sortKey) {
        auto* item = new GPreferenceValue(kind, tr(title), preferenceCallback, tag, value);
        if (sortKey) item->setSortKey(sortKey);
        if (group)
            item->setDefaultsKey(group, key);
        else if (key)
            item->setPresetKey(key);
        manager->addPreference(path, item, sortKey);
        return item;
    };
    // The value of such a preference is a position in the list, and the callback stores that
    // number as the mode, so the order of the texts is part of their meaning.
    auto list = [&](std::initializer_list<const char*> texts) {
        auto* value = new UStringListValue;
        for (const char* text : texts)
            value->addString(tr(text));
        return value;
    };
    if (flags & kAppPrefKnobMode)
        add(controlsPath, GPreferenceValue::kPrefList, "Knob Mode", kTagKnobMode,
            list({"Circular", "Relative Circular", "Linear"}), kGroup, "Knob Mode", "z Controls");
    if (flags & kAppPrefSliderMode)
        add(controlsPath, GPreferenceValue::kPrefList, "Slider Mode", kTagSliderMode,
            list({"Jump", "Touch", "Ramp", "Relative"}), kGroup, "Slider Mode", "z Controls");
    if (flags & kAppPrefShowTips)
        add(generalPath, GPreferenceValue::kPrefSwitch, "Show Tips", kTagShowTips, nullptr, kGroup, "Show Tips",
            nullptr);
    if (flags & kAppPrefDragDelay) {
        // Offering this preference also sets the delay to 200 ms at once, within the 0 to 500 that
        // the field allows.
        if (UController* controller = UController::getController()) controller->setDragDelay(200);
        add(editingPath, GPreferenceValue::kPrefNumber, "Drag Delay", kTagDragDelay, new UIntValue(0, 500), kGroup,
            "Drag Delay", nullptr)
            ->setUnit("ms");
    }
    if (flags & kAppPrefFileExtensionMask)
        add(generalPath, GPreferenceValue::kPrefSwitch, "Use File Extension in File Dialog", kTagFileExtension, nullptr,
            kGroup, "FileSelector Extension", nullptr);
    if (flags & kAppPrefLiveResizeMask)
        add(generalPath, GPreferenceValue::kPrefSwitch, "Live Window Resize", kTagLiveResize, nullptr, kGroup,
            "Window Live Resize", nullptr);
    if (flags & kAppPrefMaxUndo)
        add(generalPath, GPreferenceValue::kPrefNumber, "Maximum Undo", kTagMaxUndo, new GMaxUndoValue(1, 100000),
            kGroup, "Maximum Undo", nullptr);
    if (flags & kAppPrefAutoSave) {
        add(generalPath, GPreferenceValue::kPrefSwitch, "Auto Save", kTagAutoSave, nullptr, nullptr,
            "GApplication - AutosaveOnOff", "autoSave");
        // Shown in minutes but kept in milliseconds: 0.5 and 60 correspond to 30000 and 3600000,
        // the limits that started() checks.
        auto* interval = new UFloatValue(0.5f, 60.f);
        interval->setPrecision(1);
        add(generalPath, GPreferenceValue::kPrefNumber, "Auto Save Interval", kTagAutoSaveInterval, interval, nullptr,
            "GApplication - AutosaveInterval", "autoSave")
            ->setUnit("min");
        // Nested on purpose of the flags' logic: the number of backup files is offered only
        // together with auto save.
        if (flags & kAppPrefAutoSaveVersions)
            add(generalPath, GPreferenceValue::kPrefNumber, "Maximum Backup Files", kTagAutoSaveFiles,
                new UIntValue(1, 25), nullptr, "GApplication - AutosaveVersions", "autoSave");
    }
    if (flags & kAppPrefStartup) {
        UController* controller = UController::getController();
        const bool modeOne = controller && controller->getMode() == 1;
        auto* value = new UStringListValue;
        // Leaving this entry out in mode 1 shifts the other positions down by one, which started()
        // makes up for.
        if (!modeOne) value->addString(tr("Do Nothing"));
        for (const char* text : {"Open Last Project", "Open 'Default' Template", "Show Open Dialog",
                                 "Show Template Dialog", "Show Open Options Dialog"})
            value->addString(tr(text));
        add(generalPath, GPreferenceValue::kPrefList, "On Startup", kTagStartup, value, nullptr,
            "GApplication - StartupAction", nullptr);
    }
    if (flags & kAppPrefUsageProfile) {
        add(generalPath, GPreferenceValue::kPrefSwitch, "Usage Profile", kTagUsageProfile, nullptr, kGroup,
            "Usage Profile", nullptr);
        add(generalPath, GPreferenceValue::kPrefButton, "Send Usage Profile to Morvantic", kTagSendUsageProfile,
            nullptr, nullptr, nullptr, nullptr);
        manager->addPreference(generalPath, new GPrefLink(tr("Usage Profiling Info"), usageProfileInfoPage));
    }
}

// Works in both directions: with apply set, the control's value goes to the setting, otherwise the
// setting is read back into the control. It is called without an object, so the application and
// the controller are looked up each time, and cases that need a missing one return without effect.
// Unknown tags are ignored.
void GApplication::preferenceCallback(UValue* value, bool apply) {
    if (!value) return;
    GApplication* application = globalApplication();
    UController* controller = UController::getController();
    const int32 v = value->getValue();
    switch (value->getTag()) {
    case kTagShowTips:
        if (!controller) return;
        if (apply)
            controller->setShowToolTips(v != 0);
        else
            value->setValue(controller->getShowToolTips() ? 1 : 0);
        return;
    case kTagMaxUndo:
        // The top of the range is stored as -1, and a negative limit is shown as the top again.
        // With a maximum of 100000, choosing 100000 gives -1 and reads back as 100000, while 500
        // stays 500.
        if (apply)
            GActionProcessor::historyLimit = v >= value->getMax() ? -1 : v;
        else
            value->setValue(GActionProcessor::historyLimit < 0 ? value->getMax() : GActionProcessor::historyLimit);
        return;
    case kTagAutoSave:
        if (!application) return;
        if (apply)
            application->setAutoSave(v != 0);
        else
            value->setValue(application->autoSave ? 1 : 0);
        return;
    case kTagAutoSaveInterval:
        if (!application) return;
        if (apply) {
            // Minutes to whole milliseconds: 2.5 becomes 150000. The limits are tested on the
            // double, because converting one that does not fit into an int32 is undefined in C++.
            const double ms = std::trunc(double(value->getFloatValue()) * 60000.0);
            application->autoSaveInterval = ms > double(INT32_MAX) ? INT32_MAX : ms < 0 ? 0 : int32(ms);
        } else {
            // The way back: 600000 ms are shown as 10 minutes.
            value->setFloatValue(float(application->autoSaveInterval / 60000.0), false);
        }
        return;
    case kTagAutoSaveFiles:
        if (!application) return;
        if (apply)
            application->autoSaveFiles = v;
        else
            value->setValue(application->autoSaveFiles);
        return;
    case kTagStartup:
        if (!application) return;
        // Stores the position in the list as shown, which in mode 1 begins with "Open Last
        // Project"; the shift is left to started().
        if (apply)
            application->startupAction = v;
        else
            value->setValue(application->startupAction);
        return;
    case kTagKnobMode:
        if (apply) {
            // The mode is shared by all knobs and is stored even when there is no application to
            // be told about the change.
            UKnob::knobMode.store(int16(v));
            if (application) application->knobModeChanged(v);
        } else {
            value->setValue(UKnob::knobMode.load());
        }
        return;
    case kTagDragDelay:
        if (!controller) return;
        if (apply)
            controller->setDragDelay(v);
        else
            value->setValue(controller->getDragDelay());
        return;
    case kTagSliderMode:
        // Like the knob mode, one value for all sliders, but without telling the application.
        if (apply)
            USlider::sliderMode.store(int16(v));
        else
            value->setValue(USlider::sliderMode.load());
        return;
    case kTagFileExtension:
        if (apply)
            useFileExtensions = v != 0;
        else
            value->setValue(useFileExtensions ? 1 : 0);
        return;
    case kTagUsageProfile:
        if (!application) return;
        if (apply)
            application->setUsageProfiling(v != 0);
        else
            value->setValue(application->isUsageProfiling() ? 1 : 0);
        return;
    case kTagLiveResize:
        if (apply)
            UWindow::setLiveResize(v != 0);
        else
            value->setValue(UWindow::getLiveResize() ? 1 : 0);
        return;
    case kTagSendUsageProfile:
        if (apply && application) application->sendUsageProfile();
        // Puts the button back to 0 after a press, so that the next press is a change again.
        value->setValue(0);
        return;
    default:
        return;
    }
}
