/*
 * Fills the auto-browse database by walking disks and mounted archives, and builds the browser
 * tree that shows the result. A scan begins in start(), which gathers the folders on the main
 * thread, locks the dialog's inputs and hands the walk to a thread, or runs it in place when there
 * is no event loop. The walk writes to the database and reports through posted messages only;
 * finish() then unlocks and closes the dialog. Cancelling sets a flag that the walk polls.
 * Separately, scanNewArchives() keeps the database in step with the known archives, and
 * revealPath() and fillRoot() insert rows into the tree.
 */
#include "sampler/editor/browser/AutoBrowseController.h"

#include "framework/files/FFileArchive.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNFileSystem.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FNotifiyInThread.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UPathController.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UProgressBar.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatVolume.h"
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/AutoBrowseNode.h"
#include "framework/ui/application/UWaitCursor.h"
#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstProgramFile.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

// The order matters: scanFolder treats the first entry specially and walks one folder below it,
// while the others are left out entirely.
constexpr const char* kSkipFolders[] = {"/Network", "/Servers", "/automount"};
// File systems with nothing a musician keeps, and those of other machines.
constexpr const char* kPseudoTypes[] = {"proc",    "sysfs",   "devtmpfs", "cgroup", "cgroup2", "devpts",   "securityfs",
                                        "debugfs", "tracefs", "pstore",   "bpf",    "mqueue",  "hugetlbfs"};
constexpr const char* kScanMessage = "scanFolder";
constexpr const char* kTextMessage = "autoBrowseText";
// The walk names one file found in every this many: a message for each would cost the walk more
// than the file's own row, and the dialog cannot show them faster than the eye reads.
constexpr int64_t kFoundTextBatch = 256;
// Shared by all controllers, so the search for vanished archives runs once per process.
bool archivesChecked = false;

// A local static is built on first use, so the list is ready even when another file's static
// initializer asks for it first.
CmLinkedList& skipList() {
    static CmLinkedList list;
    return list;
}

// Can be called repeatedly: the folders are added only while the list is empty. The initializer,
// the constructor and getSkipList all rely on that.
bool makeSkipList() {
    CmLinkedList& list = skipList();
    list.setOwnership(CmContainer::kOwning);
    if (list.getCount() == 0)
        for (const char* folder : kSkipFolders)
            list.add(new FNPath(folder, FPath::kFile));
    return true;
}
FInitializer skipListInitializer(makeSkipList, "AutoBrowseController", nullptr);

std::string textOf(const FPath& path) {
    return FPath::fullTextOf(&path);
}

// Ignores case and treats null as an empty string.
bool sameText(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// The native text of a path for the system's calls.
std::string nativeOf(const FPath& path) {
    // The stat calls need the path as the file system spells it; the display text is only the
    // fallback for other path classes or a failed conversion.
    if (const auto* native = dynamic_cast<const FNPath*>(&path)) {
        FTypes::String text;
        if (native->getNativeText(text) && text.str()) return text.str();
    }
    return textOf(path);
}

} // namespace

const CmLinkedList& AutoBrowseController::getSkipList() {
    makeSkipList();
    return skipList();
}

// Builds the dialog's values, lists the volumes, restores the last start folder and notes which
// mounts the walk must stay out of. The tree may be null when the controller only scans.
AutoBrowseController::AutoBrowseController(GTree* browserTree)
    : UDialogController("autoBrowseUser"), db(AutoBrowseDB::instance()), tree(browserTree) {
    makeSkipList();
    volumes.setOwnership(CmContainer::kOwning);
    scanList.setOwnership(CmContainer::kOwning);
    drives = static_cast<UStringListValue*>(values.addStringListValue(nullptr, 0, "drives"));
    UValue* startValue = values.addBoolValue(this, kStartTag, "start");
    values.addBoolValue(this, kCancelTag, "cancel");
    values.addStringValue(nullptr, 0, "titleString");
    values.addStringValue(nullptr, 0, "folderInfo");
    values.addStringValue(nullptr, 0, "fileInfo");
    progress = values.addIntValue(0, 100, nullptr, 0, "progress");
    if (progress) progress->setEnabled(false);

    // The path controller and this dialog share one "pathString" value, so a change made through
    // either is seen by both. It is retained before it is added here as well.
    startFolder = new UPathController(true);
    if (UValue* path = startFolder->getValue("pathString")) {
        path->addRef();
        values.addValue(path, nullptr, path->getTag(), "pathString");
    }
    // These are the inputs that start() disables for the length of a scan and finish() restores.
    if (drives) activator.add(drives);
    if (startValue) activator.add(startValue);
    activator.addAll(*startFolder);

    FNFileSystem& native = FNFileSystem::getNative();
    native.collectVolumes(&volumes, 10);
    if (drives) {
        // This entry comes first, so the drive at list index i is the volume at index i - 1.
        // collectFolders depends on that offset.
        drives->addString(kAllDrives);
        for (int32 i = 0; i < volumes.getCount(); ++i) {
            auto* volume = static_cast<FPath*>(volumes.at(i));
            // A volume at "/data" named "Samples" is listed as "/data (Samples)"; without a name
            // the path stands alone.
            FTypes::String name, entry;
            if (native.getVolumeName(volume, name) && name.str() && *name.str())
                entry.format("%s (%s)", volume->getFolder().str() ? volume->getFolder().str() : "", name.str());
            else
                entry.assign(textOf(*volume).c_str());
            drives->addString(entry.str());
        }
    }
    FDefaults* group =
        FDefaultPool::getGlobal() ? FDefaultPool::getGlobal()->getDefaults(kDefaultsGroup, 0, false) : nullptr;
    // With no stored folder the dialog starts on the entry for all drives.
    if (!group || !values.restoreValue("pathString", group, "pathString")) {
        auto* all = new FNPath(kAllDrives, FPath::kFolder);
        startFolder->setPath(all);
        all->release();
    }
    for (const plat::MountEntry& mount : plat::readMountTable()) {
        bool pseudo = plat::classifyVolume(mount) == FNFileSystem::kVolumeNetwork;
        for (const char* type : kPseudoTypes)
            pseudo = pseudo || mount.type == type;
        // The root is never put in this set, whatever its type: scanFolder turns back at each
        // mount listed here, so a scan from "/" would otherwise end at once.
        if (pseudo && mount.mountPoint != "/") pseudoMounts.insert(mount.mountPoint);
    }
}

AutoBrowseController::~AutoBrowseController() {
    // The texts the walk posted name this controller.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    storeStartFolder();
    if (startFolder) startFolder->release();
}

// Stores a clone, so the caller keeps its own path and may pass a temporary.
void AutoBrowseController::addFolder(const FPath& path) {
    scanList.add(static_cast<FPath*>(path.clone()));
}

void AutoBrowseController::storeStartFolder() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (FDefaults* group = pool->getDefaults(kDefaultsGroup, 0, true))
            values.storeValue("pathString", group, "pathString");
}

// Works in two ways. With folders added beforehand the scan starts by itself under a plain
// progress template; without them the user picks a folder and presses start. Returns false only
// when the scan was cancelled.
bool AutoBrowseController::run() {
    const bool given = scanList.getCount() > 0;
    setTemplateName(given ? "autoBrowseScan" : "autoBrowseUser");
    if (given && scanList.getCount() == 1) {
        auto* only = static_cast<FPath*>(scanList.at(0));
        // Archive URLs get no title here: scanAll sets one from the archive's description.
        if (!dynamic_cast<FUrl*>(only))
            if (UValue* title = static_cast<UValue*>(values.getValue("titleString")))
                title->fromString(("Scanning folder: " + textOf(*only)).c_str());
    }
    if (!UController::getController()) {
        // Without an event loop there is no dialog to run: the walk runs here.
        if (given) start(false);
        storeStartFolder();
        return !cancelRequested.load();
    }
    // Posted instead of calling start() directly, so that the scan begins from the dialog's
    // message handling, when viewCreated has had the chance to collect the progress bars.
    if (given && FMessenger::instance) FMessenger::instance->post(this, new FMessage(kScanMessage));
    runModal(0x20FF, "Auto Browse");
    storeStartFolder();
    return !cancelRequested.load();
}

// --- the controller ---

CmObject* AutoBrowseController::findValue(const char* name, int32 tag) {
    return name ? values.getValue(name) : values.findValue(tag);
}

IController* AutoBrowseController::getController(const char* name) {
    return name && std::strcmp(name, "startFolder") == 0 ? startFolder : nullptr;
}

UView* AutoBrowseController::viewCreated(UView* view, FViewNode* description) {
    auto* bar = dynamic_cast<UProgressBar*>(view);
    if (!bar) return view;
    // Named by its skin element ("progress", the value it shows) or by the view itself.
    const char* name = description ? description->getName().str() : nullptr;
    if (!name || !*name) name = bar->getName().str();
    if (name && std::strcmp(name, "progress") == 0) progressBars.add(bar);
    return view;
}

// Receives the scan's whole life cycle: the request to start, the thread's entry, the texts it
// posts and its end. Only "threadEntry" runs on the worker; everything else here may touch values
// and views.
int32 AutoBrowseController::notify(FMessage* message) {
    if (!message) return 0;
    // The dialog refuses to close during a scan, since the worker is still using this controller.
    if (message->hasName("MsgCloseRequest")) return running ? -1 : 1;
    if (message->hasName("threadEntry")) {
        scanAll();
        return 1;
    }
    if (message->hasName("threadFinished")) {
        finish();
        return 1;
    }
    if (message->hasName(kScanMessage) || message->hasName("restore")) {
        start();
        return 1;
    }
    if (message->hasName(kTextMessage)) {
        if (auto* value = static_cast<UValue*>(values.getValue(message->getString("Name"))))
            value->fromString(message->getString("Text"));
        return 1;
    }
    return 0;
}

void AutoBrowseController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // Zero is ignored, so resetting the start button to 0 below cannot trigger a second scan.
    if (!value || value->getIntValue() == 0) return;
    if (value->getTag() == kCancelTag) {
        // During a scan the button only raises the flag. The walk stops at its next check, and
        // finish() closes the dialog.
        if (running)
            cancelRequested.store(true);
        else
            closeDialog();
    } else if (value->getTag() == kStartTag) {
        value->setValue(0);
        start();
    }
}

// Does nothing when there is no desktop or no window for this controller, as in a scan without an
// event loop.
void AutoBrowseController::closeDialog() {
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (UWindow* window = desktop->findWindowByController(this))
            if (FMessenger::instance)
                FMessenger::instance->post(static_cast<CmObject*>(window), new FMessage("closeWindow"));
}

void AutoBrowseController::showText(const char* name, const char* text) {
    // The worker never touches values: the change is applied on the main thread, in order.
    auto* message = new FMessage(kTextMessage);
    message->setString("Name", name);
    message->setString("Text", text ? text : "");
    // A posted message belongs to the messenger; without one it is released here and the text is
    // dropped.
    if (FMessenger::instance)
        FMessenger::instance->post(this, message);
    else
        message->release();
}

// --- scanning ---

void AutoBrowseController::collectFolders() {
    // Turns the chosen path text into scan folders: all existing volumes, one volume picked from
    // the list, or the folder typed or chosen. It runs on the main thread because it reads the
    // dialog's values and may show an alert.
    FNFileSystem& native = FNFileSystem::getNative();
    UValue* pathString = static_cast<UValue*>(values.getValue("pathString"));
    FTypes::String text;
    if (pathString) pathString->toString(text);
    const char* t = text.str() ? text.str() : "";
    if (std::strcmp(t, kAllDrives) == 0) {
        for (int32 i = 0; i < volumes.getCount(); ++i) {
            auto* volume = static_cast<FPath*>(volumes.at(i));
            if (native.folderExists(volume)) addFolder(*volume);
        }
        return;
    }
    FPath* folder = startFolder ? startFolder->getPath() : nullptr;
    // A drive entry such as "/data (Samples)" is not a path, so it is matched as text and mapped
    // back to its volume. Index 0, the entry for all drives, was handled above.
    if (drives)
        for (int32 i = 1; i < drives->getCount() && i - 1 < volumes.getCount(); ++i)
            if (const char* entry = drives->getStringAt(i); entry && std::strcmp(entry, t) == 0)
                folder = static_cast<FPath*>(volumes.at(i - 1));
    if (folder && native.folderExists(folder)) {
        addFolder(*folder);
        return;
    }
    FTypes::String message;
    message.format("The Folder %s\n does not exist.", t);
    UAlert::inform(message.str());
}

// A second call during a scan is ignored. All shared state is prepared before the thread exists,
// so the worker finds it complete.
void AutoBrowseController::start(bool onThread) {
    if (running) return;
    if (progress) progress->setEnabled(true);
    // The walk has no known end: its bars run indeterminate.
    for (int32 i = 0; i < progressBars.getCount(); ++i)
        static_cast<UProgressBar*>(progressBars.at(i))->addStyle(UNativeProgressBar::kIndeterminate);
    if (scanList.getCount() == 0) collectFolders();
    cancelRequested.store(false);
    activator.setAllEnabled(false);
    running = true;
    // Cleared once per scan, not per folder, so overlapping scan folders share the record of what
    // has been walked.
    visited.clear();
    filesFound = 0;
    if (!onThread) {
        scanAll();
        finish();
        return;
    }
    // The thread holds the controller while it walks and posts "threadFinished" when it is done.
    new FNotifiyInThread(this, "AutoBrowse", 0);
}

// Compares the full path, so only the listed folder itself matches and not a folder of the same
// name elsewhere.
bool AutoBrowseController::isSkipped(const FPath& folder) const {
    const CmLinkedList& skip = skipList();
    for (int32 i = 0; i < skip.getCount(); ++i)
        if (sameText(textOf(*static_cast<FPath*>(skip.at(i))).c_str(), textOf(folder).c_str())) return true;
    return false;
}

// The body of the scan, on the worker thread or in place. Each scan folder's old rows are replaced
// by what the walk finds, inside one transaction.
void AutoBrowseController::scanAll() {
    showText("folderInfo", "Removing folder from database ...");
    db->beginTransaction();
    // All removals come before the first walk. With "/a" and "/a/b" in the list, removing "/a/b"
    // after walking "/a" would delete rows just written.
    for (int32 i = 0; i < scanList.getCount(); ++i)
        db->removePath(*static_cast<FPath*>(scanList.at(i)));
    for (int32 i = 0; i < scanList.getCount() && !cancelRequested.load(); ++i) {
        auto* item = static_cast<FPath*>(scanList.at(i));
        FFileSystem* files = &FNFileSystem::getNative();
        FPath* folder = item;
        FNPath* inside = nullptr;
        // The URL's host is the archive's token. An archive that is not mounted is passed over.
        if (auto* url = dynamic_cast<FUrl*>(item)) {
            auto* vfs = dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal());
            FFileArchive* archive = vfs ? vfs->getMountedArchive(url->getHost().str()) : nullptr;
            if (!archive) continue;
            if (ArchiveInfo* info = vfs->getArchiveInfo(url->getHost().str())) {
                FString name;
                info->getValue(name, "FriendlyName");
                showText("titleString",
                         ("Scanning new content file: " + std::string(name.str() ? name.str() : "")).c_str());
            }
            // The archive is walked with a plain absolute path: an empty file part gives "/", and
            // both "Kits" and "/Kits" give "/Kits".
            const char* file = url->getFile().str();
            std::string text = "/";
            text += file ? (file[0] == '/' ? file + 1 : file) : "";
            inside = new FNPath(text.c_str(), FPath::kFolder);
            folder = inside;
            files = archive;
        }
        if (files->exists(folder)) {
            int32 mask = 0;
            // The stack is built from the original item, not from the inner path, so an archive's
            // folders are recorded under their URL.
            AutoBrowseDB::FolderStack stack(item);
            scanFolder(*folder, *files, true, &stack, mask);
            // Passes the found types on to the folders above the scanned one, so they show that
            // something lies below. With four levels this touches 1 and 2: level 3 is the scanned
            // folder, which scanFolder has already set, and level 0 is left out.
            if (mask != 0)
                for (int32 level = 1; level < stack.getCount() - 1; ++level)
                    db->addFolderTypes(*stack.at(level).path, mask);
        }
        if (inside) inside->release();
    }
    db->endTransaction();
}

// Walks one folder and, if recursive, those below it. The caller must have pushed the folder on
// the stack already, because files and types are recorded against its top. On return mask also
// holds the types found here and below.
void AutoBrowseController::scanFolder(FPath& folder, FFileSystem& files, bool recursive, void* stackPointer,
                                      int32& mask) {
    auto& stack = *static_cast<AutoBrowseDB::FolderStack*>(stackPointer);
    const bool native = dynamic_cast<FNFileSystem*>(&files) != nullptr;
    if (native) {
        if (isSkipped(folder)) {
            const CmLinkedList& skip = skipList();
            if (!sameText(folder.getName().str(), static_cast<FPath*>(skip.at(0))->getName().str())) return;
            // In the network folder only the one shared folder is walked.
            auto* shared = static_cast<FPath*>(folder.clone());
            shared->descend("Emagic", FPath::kFile);
            stack.push(*shared);
            scanFolder(*shared, files, recursive, &stack, mask);
            stack.pop();
            shared->release();
            return;
        }
        // The root is exempt from the hidden test, so a scan of a whole drive is not turned away
        // at its first folder.
        if (!folder.isRoot() && FNFileSystem::getNative().isHidden(&folder)) return;
        const std::string text = nativeOf(folder);
        if (pseudoMounts.count(text)) return;
        struct stat info {};
        // lstat does not follow links, so a link to a folder fails the directory test, as does a
        // folder that vanished meanwhile.
        if (lstat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
        // Device and inode identify a folder whatever path led to it. If both "/" and "/home" are
        // scanned, the walk from "/" enters "/home" first and the later scan of it returns here; a
        // folder mounted in two places is also walked once.
        if (!visited.insert({static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino)}).second)
            return;
    }
    showText("folderInfo", ("Current Folder: " + textOf(folder)).c_str());
    FFileIterator* items = files.newIterator(&folder, false);
    if (!items) return;
    // The native listing has looked at each entry already and says which are links.
    auto* listing = native ? dynamic_cast<FNFileIterator*>(items) : nullptr;
    auto* archive = dynamic_cast<FFileArchive*>(&files);
    auto* vfs = archive ? dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal()) : nullptr;
    const char* token = vfs ? vfs->getToken(archive) : nullptr;
    // The flag is checked before each entry, so a cancel takes effect within a large folder and at
    // each level of the recursion.
    while (!cancelRequested.load()) {
        FPath* item = items->next();
        if (!item) break;
        // Links are never followed, to files or folders.
        if (listing && listing->isLink()) continue;
        // Without a native listing each entry costs its own lstat to find out whether it is a
        // link.
        if (native && !listing) {
            struct stat info {};
            if (lstat(nativeOf(*item).c_str(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
        }
        if (item->isFile()) {
            // A file whose type the browser does not accept gets no row and adds nothing to the
            // mask.
            const FFileType* type = FileNode::acceptedType(item);
            if (!type) continue;
            // The counter is tested before it is raised, so the 1st, 257th and 513th files are
            // named.
            if (filesFound++ % kFoundTextBatch == 0)
                showText("fileInfo",
                         ("Found: " + std::string(item->getName().str() ? item->getName().str() : "")).c_str());
            FPath* entry = item;
            FUrl* url = nullptr;
            if (archive) {
                const std::string inside = textOf(*item);
                url = new FUrl(("archive://" + std::string(token ? token : "") + "/" +
                                (inside.empty() || inside[0] != '/' ? inside : inside.substr(1)))
                                   .c_str());
                entry = url;
            }
            // Only programs have a category; -1 means none. The two halves are packed into one
            // number, so main 2 and sub 5 give 2 * 65536 + 5 = 131077.
            int32 categ = -1;
            if (type->matches(VstFileTypes::program())) {
                VstPath file(textOf(*entry).c_str());
                VsPatchCategory pair;
                // Both halves, or no category: a sub-category of -1 is no code of its own.
                if (programFileCategory(&file, pair, false, nullptr) && pair.main >= 0 && pair.sub >= 0)
                    categ = int32(pair.main) * 65536 + pair.sub;
            }
            mask |= db->codeForFileType(*type);
            db->addFile(*entry, categ, stack);
            if (url) url->release();
        } else if (recursive && item->isFolder()) {
            // The copy is pushed for the recursion and released only after it has been popped, as
            // the stack refers to it meanwhile.
            auto* below = static_cast<FPath*>(item->clone());
            stack.push(*below);
            // Starts at 0 so that the sub-folder records only its own types. Passing mask directly
            // would credit it with files already found beside it.
            int32 inner = 0;
            scanFolder(*below, files, recursive, &stack, inner);
            mask |= inner;
            stack.pop();
            below->release();
        }
    }
    items->release();
    // Each push above has been popped, so the top is this folder again. A folder with nothing of
    // interest at any depth is left unset.
    if (mask != 0) db->setFolderTypes(*stack.top().path, mask);
}

// Runs after the walk on the main thread, which is why it may set values and views directly.
void AutoBrowseController::finish() {
    activator.restore();
    if (UValue* file = static_cast<UValue*>(values.getValue("fileInfo"))) file->fromString("");
    if (UValue* folder = static_cast<UValue*>(values.getValue("folderInfo"))) folder->fromString("");
    closeDialog();
    running = false;
    if (progress) progress->setEnabled(false);
    // The dialog's views go with it.
    progressBars.removeAll();
}

void AutoBrowseController::forgetArchive(const char* token) {
    // An empty token must stop here: the URL would then name the root above all archives rather
    // than one of them.
    if (!token || !*token) return;
    FUrl root("archive", token, "");
    AutoBrowseDB::instance()->removePath(root);
}

// Drops archives whose file is gone, then scans those the database does not know yet. The scan
// opens its own transaction inside this one, so begin and end calls nest.
void AutoBrowseController::scanNewArchives() {
    AutoBrowseDB* db = AutoBrowseDB::instance();
    db->beginTransaction();
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(false);
    if (!archivesChecked) {
        archivesChecked = true;
        CmLinkedList tokens;
        db->getArchiveTokens(tokens);
        std::vector<std::string> gone;
        for (int32 i = 0; i < tokens.getCount(); ++i) {
            const char* token = static_cast<CmString*>(tokens.at(i))->str();
            ArchiveInfo* info = cache ? cache->findByToken(token) : nullptr;
            FPath* file = info ? info->getPath() : nullptr;
            // An archive counts as gone when its token has no description, the description has no
            // path, or the file no longer exists.
            if (!file || !FNFileSystem::getNative().exists(file)) gone.push_back(token ? token : "");
        }
        for (const std::string& token : gone)
            forgetArchive(token.c_str());
    }
    AutoBrowseController* scan = nullptr;
    if (cache) {
        const CmLinkedList& infos = cache->getDescriptions();
        for (int32 i = 0; i < infos.getCount(); ++i) {
            auto* info = static_cast<ArchiveInfo*>(infos.at(i));
            FString id;
            info->getGuidText(id, false);
            // strspn counts the leading zeros, so an id made of zeros alone matches its full
            // length: "000" is passed over, "0A0" is not.
            if (id.isEmpty() || std::strspn(id.str(), "0") == std::strlen(id.str())) continue;
            if (db->hasArchive(id.str())) continue;
            // Created for the first new archive only, so no dialog appears when there is nothing
            // to scan.
            if (!scan) scan = new AutoBrowseController(nullptr);
            FUrl url("archive", id.str(), "");
            scan->addFolder(url);
        }
        cache->release();
    }
    if (scan) {
        scan->run();
        scan->release();
    }
    db->endTransaction();
}

// --- the tree ---

namespace {

// The text revealing compares: a root's folder text, else the name.
std::string keyOf(const FPath& path) {
    // A root has no name to compare, hence its folder text.
    const char* text = path.isRoot() ? path.getFolder().str() : path.getName().str();
    return text ? text : "";
}

bool isArchivePath(const FPath* path) {
    return dynamic_cast<const FUrl*>(path) != nullptr;
}

// Inserts the node under parent at index; the tree's entries take the node over or retain it.
GTreeEntry* insertNode(GTree* tree, GTreeEntry* parent, BrowserNode* node, int32 index) {
    GTreeEntry* entry = tree->insertObject(parent, node, node->getName().str(), index);
    // The creation reference is left to the tree only if it adopts objects and the insertion
    // worked. Otherwise it is dropped here: the entry holds its own reference, or there is no
    // entry and the node would leak.
    if (!(tree->flags & GTree::kTreeAdoptObjects) || !entry) node->release();
    return entry;
}

} // namespace

void AutoBrowseController::listChildren(BrowserNode* node, CmContainer& out) {
    AutoBrowseNode::listChildren(node, out);
}

// Finds the row for a path, or with create makes it together with the missing rows above it. It
// calls itself for the parent first and then searches that row's children, which must be sorted
// with folders before files and by name without case. Returns null when a row is missing and may
// not be made.
GTreeEntry* AutoBrowseController::revealPath(GTree* tree, const FPath& path, bool create) {
    if (!tree || !tree->root) return nullptr;
    GTreeEntry* parent = nullptr;
    const auto* url = dynamic_cast<const FUrl*>(&path);
    const bool archiveRoot = url && url->isRoot() && !url->getHost().isEmpty();
    if (!path.isRoot()) {
        auto* up = static_cast<FPath*>(path.clone());
        if (up->ascend()) parent = revealPath(tree, *up, create);
        up->release();
    } else if (archiveRoot) {
        // An archive's parent is the row with an empty host, which gathers all archives. That row
        // is a root without a host itself, so the next call places it directly under the tree's
        // root.
        FUrl all("archive", "", "");
        parent = revealPath(tree, all, create);
    } else {
        parent = tree->root;
    }
    if (!parent) return nullptr;
    const std::string key = keyOf(path);
    const bool folder = path.isFolder() || path.isRoot();
    const bool archive = isArchivePath(&path);
    // Ends up as the insertion index if no row matches. Adding "Drums" to "Bass" and "Keys" passes
    // "Bass" and stops at "Keys", so the new row goes in at 1.
    int32 position = 0;
    const int32 count = parent->countSubEntries(false);
    for (; position < count; ++position) {
        GTreeEntry* sub = parent->subEntryAt(position);
        auto* node = sub ? dynamic_cast<BrowserNode*>(sub->dataObject) : nullptr;
        FPath* subPath = node ? node->getPath() : nullptr;
        // A row without a path (the content list that ends an auto-browse tree's top level)
        // is no part of the sorted rows: passed over, not a place to stop.
        if (!subPath) continue;
        const bool subFolder = subPath->isFolder() || subPath->isRoot();
        // A folder that meets the first file has passed all folders and belongs right there; a
        // file skips the folders and goes on.
        if (subFolder != folder) {
            if (folder) break;
            continue;
        }
        const int order = strcasecmp(keyOf(*subPath).c_str(), key.c_str());
        if (order == 0) {
            if (folder && create) tree->setExpanded(sub, true);
            return sub;
        }
        if (order < 0) continue;
        // An archive path does not stop at a disk row that sorts after it, so the archives' row
        // comes behind the disk rows.
        if (!archive || isArchivePath(subPath)) break;
    }
    if (!create) return nullptr;
    BrowserNode* made = nullptr;
    auto* parentNode = dynamic_cast<BrowserNode*>(parent->dataObject);
    if (folder) {
        // The node takes over the clone.
        auto* node = new AutoBrowseNode(parentNode, static_cast<FPath*>(path.clone()));
        // An archive shows the friendly name from its description; without one the node keeps the
        // name its path gave it.
        if (archiveRoot) {
            if (auto* files = dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal()))
                if (ArchiveInfo* info = files->getArchiveInfo(url->getHost().str())) {
                    FString name;
                    info->getValue(name, "FriendlyName");
                    if (!name.isEmpty()) node->setName(name.str());
                }
        } else if (url && url->isRoot()) {
            node->setName("KorvelPlayer Content");
        }
        made = node;
    } else {
        made = FileNode::createNode(parentNode, const_cast<FPath*>(&path));
    }
    // No node could be made for this file, so nothing is inserted.
    if (!made) return nullptr;
    GTreeEntry* entry = insertNode(tree, parent, made, position);
    tree->setExpanded(parent, true);
    return entry;
}

void AutoBrowseController::fillRoot() {
    if (!tree || !tree->root) return;
    UWaitCursor busy;
    auto* rootNode = dynamic_cast<BrowserNode*>(tree->root->dataObject);
    CmArray children(0, 10);
    // The array must not own the nodes, because insertNode passes each one's reference on to the
    // tree or releases it.
    children.setOwnership(CmContainer::kNone);
    listChildren(rootNode, children);
    for (int32 i = 0; i < children.getCount(); ++i)
        insertNode(tree, tree->root, static_cast<BrowserNode*>(children.at(i)), tree->root->countSubEntries(false));
    tree->setExpanded(tree->root, true);
    tree->changed(kChanged);
}
