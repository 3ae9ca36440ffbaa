/*
 * Answers what a component asks of its host by passing each question to the application,
 * controller, translator or command manager, with empty text where the application is missing. A
 * request to open a file runs at once on the main thread or travels to the application as a
 * message that owns its paths. queryInterface gives out the parts of one context object that is
 * never deleted.
 */
#include "framework/ui/application/UPluginContext.h"

#include "framework/edit/GCommandManager.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"

#include <cstring>

namespace {

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// The FPath behind a component's path object, or null.
FPath* pathOf(FUnknown* unknown) {
    // The class is tested before the static_cast, which checks nothing itself; an object of
    // another class gives null.
    CmObject* object = unknown ? CmObject::fromUnknown(unknown) : nullptr;
    return object && object->isKindOf("FPath") ? static_cast<FPath*>(object) : nullptr;
}

// "ServiceAction" "OpenFile" to the application; the message owns the paths.
void postOpenFile(FPath* path, FPath* projectFolder) {
    UApplication* application = UApplication::getApplication();
    FMessenger* messenger = FMessenger::instance;
    // With no receiver or no messenger nothing will take the paths over, so both references are
    // given up here.
    if (!application || !messenger) {
        path->release();
        if (projectFolder) projectFolder->release();
        return;
    }
    auto* message = new FMessage("ServiceAction");
    message->setString("Command", "OpenFile");
    message->setObject("Path", path, 1);
    if (projectFolder) message->setObject("ProjectDir", projectFolder, 1);
    messenger->post(application, message, false);
}

} // namespace

int32 doCommand(const char* category, const char* name, bool execute) {
    GCommandManager& manager = GCommandManager::global();
    return execute ? manager.performCommand(category, name) : manager.canPerformCommand(category, name);
}

const char* UHostApplication::getApplicationName() {
    UApplication* application = UApplication::getApplication();
    return application ? orEmpty(application->getName()) : "";
}

const char* UHostApplication::getInfoText() {
    UApplication* application = UApplication::getApplication();
    return application ? orEmpty(application->getInfoText()) : "";
}

const char* UHostApplication::getInfoText2() {
    UApplication* application = UApplication::getApplication();
    return application ? orEmpty(application->getInfoText2()) : "";
}

int32 UHostApplication::getContentsPath(char** buffer) {
    // The caller provides the memory and no size is passed, so it must have room for the whole
    // native path. Without a buffer nothing is written and the answer is still kResultOk.
    if (buffer && *buffer) UController::getContentsPath().getNativePath(*buffer);
    return kResultOk;
}

int32 UHostApplication::getReservedValue(int32* out) {
    if (out) *out = 0;
    return kResultOk;
}

int32 UHostApplication::getLanguageCode(char* out) {
    if (out) {
        // The caller's buffer needs three bytes. An empty code fills all of them with zeros,
        // because strncpy pads.
        const char* code = orEmpty(UTranslator::get().getLanguageCode());
        // Two letters and the terminator.
        std::strncpy(out, code, 2);
        out[2] = 0;
    }
    return kResultOk;
}

int32 UHostApplication::translate(const char* key, char* out, uint32 size) {
    if (!key || !out || size == 0) return kInvalidArgument;
    const char* text = orEmpty(UTranslator::translate(key));
    const size_t length = std::strlen(text);
    // A text that does not fit is dropped, not cut: with size 3, "OK" is copied with its
    // terminator, while "Yes" leaves an empty string. Both answer kResultOk.
    if (length < size)
        std::memcpy(out, text, length + 1);
    else
        out[0] = 0;
    return kResultOk;
}

int32 UHostApplication::doCommand(const char* category, const char* name, bool execute) {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::doCommand(category, name, execute);
}

int32 UHostApplication::openFileByPath(const char* nativePath, const char* projectFolder) {
    auto* path = new FNPath(FPath::kFile);
    path->setNativePath(nativePath);
    FNPath* project = nullptr;
    if (projectFolder) {
        project = new FNPath(FPath::kFile);
        project->setNativePath(projectFolder);
    }
    // kResultOk says only that the request was handed on, not that a document was opened.
    postOpenFile(path, project);
    return kResultOk;
}

int32 UHostApplication::forwardToAttachedObject(int32* value) {
    return kResultFalse;
}

int32 UHostApplication::openFile(FUnknown* pathObject, FUnknown* projectObject) {
    FPath* path = pathOf(pathObject);
    if (!path) return kResultFalse;
    FPath* project = pathOf(projectObject);
    UController* controller = UController::getController();
    // A missing controller counts as being on the main thread, so the path is then opened
    // directly.
    if (!controller || controller->isMainThread()) {
        UApplication* application = UApplication::getApplication();
        return application && application->openDocument(path, false) ? kResultOk : kResultFalse;
    }
    // The message is handled after this call and releases its paths, so it gets clones and the
    // component keeps its own objects.
    postOpenFile(static_cast<FPath*>(path->clone()), project ? static_cast<FPath*>(project->clone()) : nullptr);
    return kResultOk;
}

int32 UHostApplication::showStartupStatus(const char* text) {
    if (UApplication* application = UApplication::getApplication()) application->setStartupStatus(text);
    return kResultOk;
}

UPluginContext& UPluginContext::get() {
    static UPluginContext* context = new UPluginContext;
    return *context;
}

int32 UPluginContext::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    void* part = nullptr;
    // A void pointer carries no type, so each branch casts to the base that was asked for, as the
    // bases can lie at different addresses. FUnknown and both host-application ids give the same
    // pointer. No reference is added, since this object does not count them.
    if (FUnknown::iid == iid || IHostApplication::iid == iid)
        part = static_cast<IHostApplicationObsolete*>(this);
    else if (IHostApplication2::iid == iid)
        part = static_cast<IHostApplication2*>(this);
    else if (ISplashDisplay::iid == iid)
        part = static_cast<ISplashDisplay*>(this);
    else if (IHostApplicationObsolete::iid == iid)
        part = static_cast<IHostApplicationObsolete*>(this);
    else if (IHostClasses::iid == iid)
        part = static_cast<IHostClasses*>(this);
    *obj = part;
    return part ? kResultOk : kNoInterface;
}
