#include "framework/ui/application/UFileSelector.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/UScheme.h"
#include "platform/PlatFileDialogs.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatUtf8.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32 kUnknownType = 0x3F3F3F3F; // '????'
constexpr uint32 kAnyType = 0x2A2A2A2A;     // '****'
// The longest name a folder entry may have, in bytes.
constexpr size_t kMaxNameBytes = 255;

UTranslatableString allReadable{"All Readable Documents", false};
UTranslatableString replaceQuestion{"Do you want to replace ", false};

const char* const kEventNames[] = {"NewSelectedPath", "NewSelectedFolder", "NewFileType", "OkClicked", "CancelClicked"};

// The folder every selector restores a type's remembered folder into.
FNPath& rememberedFolder() {
    // Freed at the module's end: a host that unloads a plug-in leaks nothing of it.
    static std::atomic<FNPath*> folder{nullptr};
    return plat::moduleSingleton(
        folder, [] { return new FNPath(FPath::kFolder); }, [](CmObject* gone) { gone->release(); });
}

struct RequestLog {
    std::mutex lock;
    std::vector<UFileSelector::Request> requests;
};

RequestLog& requestLog() {
    static RequestLog log;
    return log;
}

std::string nativeText(FPath* path) {
    FTypes::String text;
    if (!path) return {};
    if (path->isKindOf("FNPath"))
        static_cast<FNPath*>(path)->getNativeText(text);
    else
        path->getFullPath(text);
    return text.str() ? text.str() : "";
}

// The name patterns of a type for dialogs that filter by name.
std::vector<std::string> patternsOf(const FFileType& type) {
    std::vector<std::string> patterns;
    for (const FString* extension : {&type.getExtension(), &type.getUnixExtension()}) {
        if (extension->isEmpty()) continue;
        std::string pattern = std::string("*.") + extension->str();
        bool known = false;
        for (const std::string& p : patterns)
            known = known || p == pattern;
        if (!known) patterns.push_back(pattern);
    }
    return patterns;
}

int32 initFileSelector() {
    return UFileSelector::initDefaults();
}

bool runInitDefaults() {
    return initFileSelector() == 1;
}

FInitializer fileSelectorInitializer(runInitDefaults, "UFileSelector", nullptr);

} // namespace

// --- UAddedWindow ---

UAddedWindow::UAddedWindow(UView* view)
    : UWindow(view ? view->getFrame() : URect(), kTransparentBackground, "AddedWindow"), embedded(view) {
    if (embedded) {
        embedded->addRef();
        embedded->setAttachment(int16(kAttachMask));
        embedded->addRef();
        if (!addView(embedded)) embedded->release();
    }
    setDrawingSuspended(true);
}

UAddedWindow::~UAddedWindow() {
    for (int32 i = 0; i < countChildren(); ++i)
        getChild(i)->removed(this);
    // The native window is the dialog's: it is not this window's to dispose of.
    setNativeWindow(nullptr);
    removeAllViews();
    if (embedded) embedded->release();
}

CmObject* UAddedWindow::clone() const {
    auto* copy = new UAddedWindow(embedded);
    copy->setNativeWindow(getNativeWindow());
    return copy;
}

int32 UAddedWindow::notify(FMessage* message) {
    if (embedded) {
        // Current for the embedded view's handling only: a scheme left current after it could be
        // replaced while parentless views still find it.
        UCurrentSchemeScope scope(getScheme());
        if (embedded->notify(message) == 1) return 1;
    }
    return UWindow::notify(message);
}

bool UAddedWindow::show() {
    if (!getNativeWindow()) return false;
    if (isShown()) return true;
    if (UController* controller = UController::getController()) controller->suspendMouseMoves(false);
    UView::show();
    updateClientRect();
    readNativeBounds();
    return true;
}

UScheme* UAddedWindow::getScheme() const {
    UScheme* scheme = UScheme::getSelectorScheme();
    if (!scheme) scheme = UScheme::getDialogScheme();
    return scheme ? scheme : UWindow::getScheme();
}

// --- UFileSelector: construction ---

UFileSelector::UFileSelector(int32 selectorMode, const char* text, CmLinkedList* list, int16 index, FPath* path)
    : filterIndex(index), mode(selectorMode), title(text ? text : ""), initialPath(path), filters(list) {
    if (filters) {
        filters->addRef();
    } else {
        filters = new CmLinkedList;
        filters->setOwnership(CmContainer::kOwning);
    }
}

UFileSelector::UFileSelector(int32 selectorMode, const char* text, FPath* path)
    : UFileSelector(selectorMode, text, nullptr, 0, path) {}

UFileSelector::UFileSelector(int32 selectorMode, const char* text, const FFileType& type, FPath* path)
    : UFileSelector(selectorMode, text, nullptr, 0, path) {
    filters->add(new FFileType(type));
}

UFileSelector::UFileSelector(const UFileSelector& other)
    : CmObject(other), allowPackages(other.allowPackages), accessoryOption(other.accessoryOption),
      selectedType(other.selectedType), currentFilter(other.currentFilter), filterIndex(other.filterIndex),
      mode(other.mode), title(other.title), initialPath(other.initialPath), filters(other.filters),
      parentWindow(other.parentWindow), customView(other.customView), option(other.option) {
    if (filters) filters->addRef();
    if (customView) customView->addRef();
    results.setOwnership(CmContainer::kShared);
    for (int32 i = 0; i < other.results.getCount(); ++i)
        results.add(other.results.at(i));
}

UFileSelector::~UFileSelector() {
    if (filters) filters->release();
    if (customView) customView->release();
    results.removeAll();
}

void UFileSelector::setCustomView(CmObject* view) {
    UView* given = view && view->isKindOf("UView") ? static_cast<UView*>(view) : nullptr;
    if (given) given->addRef();
    if (customView) customView->release();
    customView = given;
}

// --- filters ---

FFileType* UFileSelector::getFilter(int32 index) const {
    if (!filters || index < 0 || index >= filters->getCount()) return nullptr;
    CmObject* entry = filters->at(index);
    return entry && entry->isKindOf("FFileType") ? static_cast<FFileType*>(entry) : nullptr;
}

int32 UFileSelector::getCurrentFilterIndex() const {
    for (int32 i = 0; currentFilter && i < getFilterCount(); ++i)
        if (getFilter(i) == currentFilter) return i;
    return -1;
}

bool UFileSelector::hasAllReadableEntry() const {
    return getFilterCount() >= 2 && mode != kSave;
}

void UFileSelector::selectFilterAt(int32 entry) {
    if (hasAllReadableEntry()) {
        if (entry == 0) {
            selectedType = kAllReadableType;
            return;
        }
        --entry;
    }
    if (FFileType* filter = getFilter(entry)) {
        currentFilter = filter;
        selectedType = uint32(filter->getMacType());
    }
}

FFileType* UFileSelector::findFilterByType(uint32 typeCode) const {
    for (int32 i = 0; i < getFilterCount(); ++i)
        if (FFileType* filter = getFilter(i); filter && uint32(filter->getMacType()) == typeCode) return filter;
    return nullptr;
}

bool UFileSelector::selectFilterByDescription(const FTypes::String& text) {
    bool found = false;
    for (int32 i = 0; i < getFilterCount(); ++i) {
        FFileType* filter = getFilter(i);
        if (filter && filter->getDescription().compare(text, 0) == 0) {
            currentFilter = filter;
            selectedType = uint32(filter->getMacType());
            found = true;
        }
    }
    return found;
}

void UFileSelector::chooseCurrentFilter() {
    currentFilter = getFilter(filterIndex);
    if (!currentFilter) currentFilter = getFilter(0);
}

std::string UFileSelector::makeFolderKey(uint32 code) {
    std::string key(4, ' ');
    for (int32 i = 0; i < 4; ++i) {
        const char c = char((code >> (8 * i)) & 0xFF);
        key[size_t(i)] = c ? c : ' ';
    }
    return key;
}

// --- defaults ---

void UFileSelector::getStoredPlacement(bool, int* x, int* y, int* width, int* height) {
    FDefaults* group =
        FDefaultPool::getGlobal() ? FDefaultPool::getGlobal()->getDefaults("UFileSelector", 0, false) : nullptr;
    auto* location = group ? static_cast<UPoint*>(group->getObject("Location", "UPoint")) : nullptr;
    auto* size = group ? static_cast<UPoint*>(group->getObject("Size", "UPoint")) : nullptr;
    if (x) *x = location ? location->x : 300;
    if (y) *y = location ? location->y : 200;
    if (width) *width = size ? size->x : -1;
    if (height) *height = size ? size->y : -1;
}

int32 UFileSelector::initDefaults() {
    FDefaults* group =
        FDefaultPool::getGlobal() ? FDefaultPool::getGlobal()->getDefaults("UFileSelector", 0, true) : nullptr;
    if (group && group->getValues().getCount() == 0) group->setObject("Location", new UPoint(300, 200));
    return 1;
}

// --- the scripted answers of the file system's callers ---

void UFileSelector::pushAnswer(const Answer& answer) {
    plat::NavScript script;
    script.cancel = answer.paths.empty();
    script.selection = answer.paths;
    script.option = answer.option;
    plat::pushNavScript(script);
}

void UFileSelector::clearAnswers() {
    plat::clearNavScripts();
}

std::vector<UFileSelector::Request> UFileSelector::getRequests() {
    RequestLog& log = requestLog();
    std::lock_guard<std::mutex> hold(log.lock);
    return log.requests;
}

void UFileSelector::clearRequests() {
    RequestLog& log = requestLog();
    std::lock_guard<std::mutex> hold(log.lock);
    log.requests.clear();
}

bool UFileSelector::makeValidReplyName(const std::string& typed, FTypes::String& out) {
    std::string name;
    for (char c : typed)
        name +=
            (c == '/' || c == '\0' || c == '*' || c == '?' || std::iscntrl(static_cast<unsigned char>(c))) ? '_' : c;
    name.resize(plat::utf8PrefixLength(name.data(), name.size(), kMaxNameBytes));
    if (name.empty() || name == "." || name == "..") return false;
    out.assign(name.c_str());
    return true;
}

// --- running ---

FPath* UFileSelector::choose(int32 mode, const char* title, CmLinkedList* filters, FPath* initialPath,
                             int32* typeIndex) {
    auto* selector = new UFileSelector(mode, title, filters, 0, initialPath);
    FPath* chosen = nullptr;
    if (selector->run() > 0) {
        chosen = selector->getResult(0);
        if (chosen) chosen->addRef();
        if (typeIndex) *typeIndex = selector->getChosenTypeIndex();
    }
    selector->release();
    return chosen;
}

int32 UFileSelector::run() {
    results.setOwnership(CmContainer::kShared);
    FFileType* startFilter = getFilter(filterIndex);
    std::string key;
    if (!initialPath && startFilter) {
        key = makeFolderKey(uint32(startFilter->getMacType()));
        initialPath = &rememberedFolder();
        rememberedFolder().restoreDefaultPath(key.c_str());
    }
    {
        Request request;
        request.mode = mode;
        request.title = title.str() ? title.str() : "";
        request.typeCount = getFilterCount();
        request.typeIndex = int16(filterIndex);
        request.start = nativeText(initialPath);
        RequestLog& log = requestLog();
        std::lock_guard<std::mutex> hold(log.lock);
        log.requests.push_back(request);
    }
    UController* controller = UController::getController();
    const bool waitCursor = controller && controller->isWaitCursor();
    if (waitCursor) controller->setWaitCursor(false);

    if (mode == kOpen || mode == kOpenSeveral)
        runOpenDialog();
    else if (mode == kSave)
        runSaveDialog();
    else if (mode == kExistingFolder || mode == kFolder)
        runFolderDialog();

    if (waitCursor) controller->setWaitCursor(true);
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (UView* panels = desktop->getPanelPlane())
            for (int32 i = 0; i < panels->countChildren(); ++i)
                panels->getChild(i)->setHighlighted(true);
    if ((mode == kOpen || mode == kOpenSeveral) && !key.empty() && results.getCount() > 0) {
        FNPath folder(FPath::kFile);
        folder.assign(*static_cast<FPath*>(results.at(0)));
        folder.ascend();
        folder.storeDefaultPath(key.c_str());
    }
    if (controller) {
        if (parentWindow)
            controller->activateFocus(parentWindow);
        else if (UWindow* active = controller->getActiveWindow())
            controller->activateFocus(active);
    }
    return results.getCount();
}

FPath* UFileSelector::getResult(int32 index) const {
    if (index < 0 || index >= results.getCount()) return nullptr;
    return static_cast<FPath*>(results.at(index));
}

uint32 UFileSelector::buildCommonFlags(uint32 flags) {
    if (allowPackages) flags |= plat::kNavSupportPackages | plat::kNavAllowOpenPackages;
    return flags;
}

namespace {

plat::NavOptions commonOptions(const FTypes::String& title, UWindow*& parentWindow) {
    plat::NavOptions options;
    // The defaults of the platform's dialogs.
    options.flags = plat::kNavAllFilesInPopup | plat::kNavAllowPreviews | plat::kNavSelectAllReadableItem;
    options.title = title.str() ? title.str() : "";
    if (parentWindow && parentWindow->getNativeWindow()) {
        if (parentWindow->getStyle() & UWindow::kNoTitleBar) {
            // A window without title bar takes no sheet: the dialog is application-modal.
            parentWindow = nullptr;
        } else {
            options.parentWindow = parentWindow->getNativeWindow();
            options.modality = 3;
        }
    }
    return options;
}

} // namespace

void UFileSelector::runDialog(FPath* location) {
    std::string start;
    if (location) {
        std::string native = nativeText(location);
        FNPath probe(native.c_str(), location->isFolder() ? FPath::kFolder : FPath::kFile);
        // A location that is not there cannot be given to the dialog.
        if (!native.empty() &&
            (FNFileSystem::getNative().exists(&probe) || FNFileSystem::getNative().folderExists(&probe)))
            start = native;
    }
    // Without a place of its own a dialog starts in the user's documents (else their home), never
    // in the program's working folder, which may lie inside its installed bundle.
    if (start.empty()) start = plat::getSpecialFolder(plat::kDocumentsFolder, false);
    if (start.empty()) start = plat::getSpecialFolder(plat::kUserFolder, false);
    if (!start.empty()) dialog->setLocation(start);
    UController* controller = UController::getController();
    // The idle step keeps running under a blocking dialog.
    const bool blocking = !parentWindow;
    if (blocking) UCarbonEventHandler::startIdleTimer();
    dialog->run();
    if (blocking) UCarbonEventHandler::stopIdleTimer();
    // A sheet returns at once and ends along the program's events.
    for (int32 guard = 0; dialog->userAction() == plat::kNavActionNone && controller && guard < 1000000; ++guard)
        if (!controller->processEvents()) break;
}

void UFileSelector::finishDialog() {
    if (addedWindow) {
        addedWindow->release();
        addedWindow = nullptr;
    }
}

void UFileSelector::runOpenDialog() {
    chooseCurrentFilter();
    if (filterIndex == kAllReadable && hasAllReadableEntry()) selectedType = kAllReadableType;
    plat::NavOptions options = commonOptions(title, parentWindow);
    const int32 count = getFilterCount();
    if (count < 2) {
        options.flags |= plat::kNavNoTypePopup | plat::kNavSupportPackages;
        if (FFileType* only = getFilter(0)) options.popup.push_back({only->getDescription().str(), patternsOf(*only)});
    } else {
        plat::NavPopupItem all{allReadable.getText(), {}};
        for (int32 i = 0; i < count; ++i)
            if (FFileType* filter = getFilter(i))
                for (const std::string& pattern : patternsOf(*filter))
                    all.patterns.push_back(pattern);
        options.popup.push_back(all);
        for (int32 i = 0; i < count; ++i)
            if (FFileType* filter = getFilter(i))
                options.popup.push_back({filter->getDescription().str(), patternsOf(*filter)});
        options.flags &= ~uint32(plat::kNavAllFilesInPopup | plat::kNavSelectAllReadableItem);
        options.flags |= plat::kNavDontConfirmReplacement;
    }
    if (mode == kOpenSeveral)
        options.flags |= plat::kNavAllowMultipleFiles;
    else
        options.flags &= ~uint32(plat::kNavAllowMultipleFiles);
    options.flags = buildCommonFlags(options.flags) & ~uint32(plat::kNavAllowPreviews);

    std::unique_ptr<plat::NavDialog> made = plat::createNavDialog(
        plat::NavKind::kGetFile, options, 0, [this](plat::NavCallback& callback) { navEventProc(callback); },
        [this](const std::string& path, bool isFolder) { return navFilterProc(path, isFolder); });
    if (!made) return;
    dialog = made.get();
    runDialog(initialPath);
    plat::NavReply reply;
    if (dialog->getReply(reply)) {
        option = uint8(reply.option);
        for (const std::string& item : reply.selection) {
            if (item.empty()) continue;
            auto* path = new FNPath(FPath::kFile);
            path->setNativePath(item.c_str());
            results.addSorted(path);
            path->release();
            if (mode != kOpenSeveral) break;
        }
    }
    const int32 found = results.getCount();
    if (found == 0)
        notifyCustomView(kCancelClicked, nullptr);
    else
        notifyCustomView(kOkClicked, found == 1 ? results.at(0) : nullptr);
    finishDialog();
    dialog = nullptr;
}

void UFileSelector::runSaveDialog() {
    chooseCurrentFilter();
    plat::NavOptions options = commonOptions(title, parentWindow);
    for (int32 i = 0; i < getFilterCount(); ++i)
        if (FFileType* filter = getFilter(i))
            options.popup.push_back({filter->getDescription().str(), patternsOf(*filter)});
    options.flags &= ~uint32(plat::kNavAllFilesInPopup | plat::kNavSelectAllReadableItem);
    options.flags |= plat::kNavDontConfirmReplacement;
    options.flags = buildCommonFlags(options.flags);
    if (initialPath && !initialPath->isFolder()) {
        FTypes::String base;
        initialPath->getBaseName(base, false);
        options.saveFileName = base.str() ? base.str() : "";
    }
    const uint32 fileType = currentFilter ? uint32(currentFilter->getMacType()) : kUnknownType;
    std::unique_ptr<plat::NavDialog> made = plat::createNavDialog(
        plat::NavKind::kPutFile, options, fileType ? fileType : kUnknownType,
        [this](plat::NavCallback& callback) { navEventProc(callback); }, nullptr);
    if (!made) return;
    dialog = made.get();
    dialog->setSaveExtensionHidden(true);
    FNPath folder(FPath::kFolder);
    FPath* location = initialPath;
    if (initialPath && !initialPath->isFolder()) {
        folder.setNativePath(nativeText(initialPath).c_str());
        folder.ascend();
        folder.setKind(FPath::kFolder);
        location = &folder;
    }
    runDialog(location);
    plat::NavReply reply;
    FTypes::String name;
    if (dialog->getReply(reply) && !reply.selection.empty() && makeValidReplyName(reply.saveFileName, name)) {
        option = uint8(reply.option);
        auto* path = new FNPath(reply.selection.front().c_str(), FPath::kFolder);
        path->descend(name.str(), FPath::kFile);
        if (currentFilter) path->setFileType(*currentFilter);
        FTypes::String extension;
        if (!path->getExtension(extension)) path->appendExtension(true);
        bool accepted = !FNFileSystem::getNative().exists(path);
        if (!accepted) {
            std::string question = replaceQuestion.getText();
            question += path->getName().str();
            question += "?";
            accepted =
                UAlert::ask(question.c_str(), UStandardTexts::replace.getText(), UStandardTexts::cancel.getText()) == 1;
        }
        if (accepted) results.add(path);
        path->release();
    }
    if (results.getCount() > 0)
        notifyCustomView(kOkClicked, results.at(0));
    else
        notifyCustomView(kCancelClicked, nullptr);
    finishDialog();
    dialog = nullptr;
}

void UFileSelector::runFolderDialog() {
    plat::NavOptions options = commonOptions(title, parentWindow);
    options.flags = buildCommonFlags(options.flags);
    std::unique_ptr<plat::NavDialog> made = plat::createNavDialog(
        plat::NavKind::kChooseFolder, options, 0, [this](plat::NavCallback& callback) { navEventProc(callback); },
        nullptr);
    if (!made) return;
    dialog = made.get();
    runDialog(initialPath);
    plat::NavReply reply;
    if (dialog->getReply(reply) && !reply.selection.empty() && !reply.selection.front().empty()) {
        auto* path = new FNPath(reply.selection.front().c_str(), FPath::kFolder);
        results.add(path);
        path->release();
    }
    if (results.getCount() == 0)
        notifyCustomView(kCancelClicked, nullptr);
    else
        notifyCustomView(kOkClicked, results.getCount() == 1 ? results.at(0) : nullptr);
    finishDialog();
    dialog = nullptr;
}

// --- callbacks ---

bool UFileSelector::navFilterProc(const std::string& item, bool isFolder) {
    if (isFolder) return true;
    const size_t slash = item.find_last_of('/');
    const std::string name = slash == std::string::npos ? item : item.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // No type code on this platform: an item without extension has nothing to filter by.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return true;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    FFileType type;
    type.setDosType(extension.c_str());
    type.setUnixType(extension.c_str());
    if (selectedType == kAllReadableType || selectedType == kAnyType) {
        for (int32 i = 0; i < getFilterCount(); ++i)
            if (FFileType* filter = getFilter(i); filter && filter->matches(type)) return true;
        return false;
    }
    return !currentFilter || currentFilter->matches(type);
}

void UFileSelector::createAddedWindow(void* dialogWindow, int32 left, int32 top) {
    if (!customView || addedWindow) return;
    URect frame = customView->getFrame();
    frame.offsetBy(left, top);
    customView->setFrame(frame, true);
    addedWindow = new UAddedWindow(customView);
    addedWindow->setNativeWindow(dialogWindow);
    addedWindow->show();
}

int32 UFileSelector::notifyCustomView(int32 event, CmObject* object) {
    if (!addedWindow || event < 0 || event > kCancelClicked) return -1;
    FMessage message("FileSelector");
    message.setObject("Type", new CmString(kEventNames[event]), 1);
    if (object) message.setObject(event == kNewFileType ? "FileType" : "SelectedPath", object, 0);
    return addedWindow->notify(&message);
}

void UFileSelector::notifyQuietly(int32 event, CmObject* object) {
    if (!addedWindow) return;
    const bool suspended = addedWindow->isDrawingSuspended();
    addedWindow->setDrawingSuspended(true);
    notifyCustomView(event, object);
    addedWindow->setDrawingSuspended(suspended);
}

void UFileSelector::navEventProc(plat::NavCallback& callback) {
    UController* controller = UController::getController();
    switch (callback.message) {
    case plat::kNavCBEvent:
        if (callback.eventKind == plat::kNavEventNull) {
            if (controller) controller->runIdle();
        } else if (callback.eventKind == plat::kNavEventUpdate) {
            if (addedWindow && addedWindow->isNativeWindow(callback.eventWindow)) {
                addedWindow->setDrawingSuspended(false);
                addedWindow->draw(URect(callback.customRect.left, callback.customRect.top, callback.customRect.right,
                                        callback.customRect.bottom));
                addedWindow->setDrawingSuspended(true);
            } else if (UDesktop* desktop = UDesktop::getDesktop()) {
                if (UWindow* window = desktop->findWindowByNativeWindow(callback.eventWindow)) {
                    const bool suspended = window->isDrawingSuspended();
                    window->setDrawingSuspended(false);
                    window->drawContent(window->getClientRect());
                    window->setDrawingSuspended(suspended);
                }
            }
        } else if (callback.eventKind == plat::kNavEventMouseDown && addedWindow) {
            addedWindow->readNativeBounds();
            addedWindow->updateClientRect();
            UPoint where(callback.x - addedWindow->getFrame().left, callback.y - addedWindow->getFrame().top);
            if (controller) {
                controller->setDoubleClickState(-1);
                controller->setLastMousePosition(UPoint(callback.x, callback.y));
                const bool was = controller->suspendMouseMoves(false);
                addedWindow->mouseDown(where);
                controller->suspendMouseMoves(was);
            } else {
                addedWindow->mouseDown(where);
            }
        }
        break;
    case plat::kNavCBCustomize:
        if (!customView) break;
        if (callback.customRect.left < callback.customRect.right) break;
        callback.customRect.right = callback.customRect.left + customView->getWidth();
        callback.customRect.bottom = callback.customRect.top + customView->getHeight();
        if (!addedWindow) createAddedWindow(callback.dialogWindow, callback.customRect.left, callback.customRect.top);
        break;
    case plat::kNavCBStart:
        if (customView && !addedWindow)
            createAddedWindow(callback.dialogWindow, callback.customRect.left, callback.customRect.top);
        if (dialog && currentFilter && filters) {
            int32 entry = -1;
            for (int32 i = 0; i < getFilterCount() && entry < 0; ++i)
                if (FFileType* filter = getFilter(i);
                    filter && filter->getDescription().compare(currentFilter->getDescription(), 0) == 0)
                    entry = i;
            if (entry >= 0 && hasAllReadableEntry()) ++entry;
            if (selectedType == kAllReadableType && hasAllReadableEntry()) entry = 0;
            if (entry >= 0) dialog->selectCustomType(entry, FNFileSystem::getNative().getCreator());
        }
        break;
    case plat::kNavCBAdjustRect:
        if (addedWindow) {
            const bool suspended = addedWindow->isDrawingSuspended();
            addedWindow->setDrawingSuspended(true);
            const URect area(callback.customRect.left, callback.customRect.top, callback.customRect.right,
                             callback.customRect.bottom);
            URect frame = customView->getFrame();
            frame.offsetBy(area.left - frame.left, area.top - frame.top);
            if (customView->getAttachment() & UView::kAttachRight) frame.right = area.right;
            if (customView->getAttachment() & UView::kAttachBottom) frame.bottom = area.bottom;
            customView->setFrame(frame, true);
            addedWindow->readNativeBounds();
            addedWindow->updateClientRect();
            addedWindow->setDrawingSuspended(suspended);
        }
        break;
    case plat::kNavCBNewLocation:
        if (!callback.item.empty()) notifyQuietly(kNewSelectedFolder, nullptr);
        break;
    case plat::kNavCBSelectEntry:
        if (!callback.item.empty()) {
            auto* path = new FNPath(callback.item.c_str(), FPath::kFile);
            notifyQuietly(kNewSelectedPath, path);
            path->release();
        }
        break;
    case plat::kNavCBPopupMenuSelect: {
        selectFilterAt(callback.menuIndex);
        notifyQuietly(kNewFileType, currentFilter);
        break;
    }
    case plat::kNavCBCancel:
        notifyCustomView(kCancelClicked, nullptr);
        break;
    default:
        break;
    }
}
