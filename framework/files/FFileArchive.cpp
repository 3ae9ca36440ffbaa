/*
 * Presents an archive as a file system over a tree of nodes. findNode and makeNode lead from a
 * path to a node, and localPathFor leads from there to a file on disk. An entry's bytes come from
 * a window on the archive stream until its node is flagged local; from then on they come from the
 * disk file. Removing an entry flags its node and leaves the archive itself unchanged. The build,
 * rebuild and createNode given here produce nothing, so a concrete format has to bring its own
 * before nodes can be made.
 */
#include "framework/files/FFileArchive.h"

#include "framework/edit/GTree.h"
#include "framework/files/FConsole.h"
#include "framework/files/FFileArchiveIterator.h"
#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FFileArchiveSubStream.h"
#include "framework/files/FFileStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FRecursiveFileIterator.h"
#include "framework/files/UFileArchiveLocalHook.h"
#include "framework/object/CmString.h"
#include "framework/ui/values/UProgressHook.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

CM_IMPLEMENT_CLASS(FFileArchive, FFileSystem, 0)

namespace {

FFileSystem* native() {
    return FNFileSystem::getGlobal();
}

// The names of an entry path: split at '/', trimmed of white space, empty ones dropped.
std::vector<FString> entryNames(const char* text) {
    // "/docs// a.txt" gives "docs" and "a.txt". The root path gives an empty list, which callers
    // have to expect.
    std::vector<FString> names;
    const char* p = text ? text : "";
    while (*p) {
        const char* end = std::strchr(p, '/');
        int32 n = end ? int32(end - p) : int32(std::strlen(p));
        FString name(p, n);
        name.trim();
        if (!name.isEmpty()) names.push_back(name);
        p += n;
        if (*p == '/') p++;
    }
    return names;
}

std::vector<FString> entryNames(const FPath* path) {
    FString text;
    path->getFullPath(text);
    return entryNames(text.str());
}

// "." and ".." step through the disk's folders; they name no entry.
bool isStepName(const FString& name) {
    return std::strcmp(name.str(), ".") == 0 || std::strcmp(name.str(), "..") == 0;
}

bool hasStepName(const std::vector<FString>& names) {
    for (const FString& name : names)
        if (isStepName(name)) return true;
    return false;
}

FString nameOf(const FFileArchiveNode* node) {
    FString name;
    node->getName(name);
    return name;
}

} // namespace

// The path is cloned, so the caller may change or release its own. An archive made this way opens
// and closes its stream itself.
FFileArchive::FFileArchive(const FPath* path) {
    if (path) archivePath = static_cast<FPath*>(path->clone());
}

// The stream stays the caller's to manage: it is referenced here, open and close leave it alone,
// and the reference is dropped in the destructor.
FFileArchive::FFileArchive(FStream* stream) : archiveStream(stream) {
    if (archiveStream) archiveStream->addRef();
}

FFileArchive::~FFileArchive() {
    closeArchive();
    if (archivePath)
        archivePath->release();
    else
        releaseObject(archiveStream);
    // Deletes the cache folder with all its copies, but only one that chooseCacheFolder made for
    // this object. A folder handed to setCacheFolder, or one meant to outlast the run, stays on
    // disk.
    if (cacheFolder && ownsCacheFolder && !(archiveFlags & persistentCache)) {
        FNFileSystem& disk = FNFileSystem::getNative();
        if (disk.folderExists(cacheFolder)) disk.removeFolder(cacheFolder, true);
    }
    releaseObject(cacheFolder);
}

// --- archive file and tree ---

void FFileArchive::closeArchive() {
    // The archivePath test tells a stream opened here from one supplied by the caller. The
    // supplied one survives, so an archive on a stream can be opened again after close.
    if (archivePath && archiveStream) {
        native()->closeStream(archiveStream);
        archiveStream = nullptr;
    }
    releaseObject(tree);
    tree = nullptr;
    releaseObject(root);
    root = nullptr;
}

bool FFileArchive::build(FPath* sourceFolder, int32 flags, UProgressHook* progress, const FUID* engineClass) {
    return false;
}

bool FFileArchive::open() {
    // Closing first also drops the old nodes, so node pointers fetched earlier must not be used
    // after a reopen. No entries are read here: root stays null until setRoot or makeNode fills
    // it.
    if (archivePath) {
        close();
        archiveStream = native()->openRead(archivePath, kModeRead | kModeAny, nullptr);
    }
    return archiveStream != nullptr;
}

bool FFileArchive::rebuild(int32 flags, FPath* target, UProgressHook* progress) {
    return false;
}

bool FFileArchive::close() {
    closeArchive();
    return true;
}

FFileArchiveNode* FFileArchive::createNode(bool isFolder) {
    return nullptr;
}

// Takes over the caller's reference, as there is no addRef here. The tree goes too, because it was
// built on the old root; getTree makes a new one when next asked.
void FFileArchive::setRoot(FFileArchiveNode* newRoot) {
    releaseObject(tree);
    tree = nullptr;
    releaseObject(root);
    root = newRoot;
}

FFileArchiveNode* FFileArchive::takeRoot() {
    releaseObject(tree);
    tree = nullptr;
    // The reference passes to the caller, and the archive is left without entries.
    FFileArchiveNode* taken = root;
    root = nullptr;
    return taken;
}

GTree* FFileArchive::getTree() {
    if (!root) return nullptr;
    if (!tree) tree = new GTree("", root, GTree::kTreeSortEntries);
    return tree;
}

// Walks down one name at a time and stops at the first that is missing. The removed flag is not
// looked at, so a removed entry is still found and callers that care must test the flag
// themselves.
FFileArchiveNode* FFileArchive::findNode(const FPath* path) const {
    if (!root || !path) return nullptr;
    if (path->isRoot()) return root;
    FFileArchiveNode* node = root;
    for (const FString& name : entryNames(path)) {
        node = node->findChild(name.str(), false);
        if (!node) return nullptr;
    }
    return node;
}

// Creates the missing folders on the way and then the file: "/a/b/c.txt" walks or makes "a" and
// "b" and adds "c.txt". It does not look for an existing file of that name, so call it only after
// findNode has found nothing, or the folder gets a second entry with the same name.
FFileArchiveNode* FFileArchive::makeNode(const FPath* path) {
    if (!path) return nullptr;
    FString text;
    if (path->isFolder())
        path->getFullPath(text);
    else
        path->getFolderText(text);
    std::vector<FString> folders = entryNames(text.str());
    FString fileName(path->getName());
    fileName.trim();
    // Nothing is made for a path that could not name its entry.
    if (hasStepName(folders)) return nullptr;
    if (path->isFile() && !FPath::isPlainName(fileName.str())) return nullptr;

    // An archive without entries gets its root here. When createNode answers null there is nothing
    // to attach to, and the path cannot be made.
    if (!root) root = createNode(true);
    if (!root) return nullptr;
    FFileArchiveNode* node = root;
    for (const FString& name : folders) {
        FFileArchiveNode* child = node->findChild(name.str(), true);
        if (!child) {
            child = createNode(true);
            if (!child) return nullptr;
            child->setName(name.str());
            node->addChild(child);
        }
        node = child;
    }
    if (!path->isFile()) return node;
    FFileArchiveNode* file = createNode(false);
    if (!file) return nullptr;
    file->setName(fileName.str());
    node->addChild(file);
    return file;
}

void FFileArchive::pathOfNode(const FFileArchiveNode* node, FPath& out) {
    if (!node) {
        out = FPath(nullptr, "/", FPath::kFolder);
        return;
    }
    FString folder;
    // Climbs to the root and puts each parent's name in front. For "c.txt" in "a" below a nameless
    // root the text grows from "a/" to "/a/": the leading slash comes from the root's empty name.
    for (const FFileArchiveNode* up = node->getParent(); up; up = up->getParent()) {
        FString step = nameOf(up);
        step.append('/');
        folder.insert(0, step);
    }
    if (folder.isEmpty()) folder.assign("/");
    FString name = node->getParent() ? nameOf(node) : FString();
    out = FPath(name.str(), folder.str(), node->isFolder() ? FPath::kFolder : FPath::kFile);
}

// Sizes are added to totalSize, which is not cleared here, so the caller sets it to 0 first. Sizes
// of zero or less add nothing, so a negative value cannot turn into a huge unsigned one. Files are
// counted whatever countFolders says.
int32 FFileArchive::countNodes(FFileArchiveNode* folder, bool countFolders, bool recursive, uint64* totalSize) {
    if (!folder) return 0;
    int32 count = 0;
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->isFolder()) {
            if (countFolders) count++;
            if (recursive) count += countNodes(child, countFolders, true, totalSize);
        } else {
            count++;
            int64 size = child->getUncompressedSize();
            if (totalSize && size > 0) *totalSize += uint64(size);
        }
    }
    return count;
}

// --- cache folder and local copies ---

void FFileArchive::setCacheFolder(FNPath* folder) {
    // The new folder is referenced before the old one is released, so handing in the folder
    // already set does not destroy it. Clearing ownsCacheFolder keeps the destructor from deleting
    // a folder that belongs to the caller.
    if (folder) folder->addRef();
    releaseObject(cacheFolder);
    cacheFolder = folder;
    ownsCacheFolder = false;
}

FNPath* FFileArchive::getCacheFolder() {
    // Chosen on first need, so an archive that never needs a local copy puts no folder on the
    // disk.
    if (!cacheFolder) cacheFolder = chooseCacheFolder();
    return cacheFolder;
}

FNPath* FFileArchive::chooseCacheFolder() {
    auto* folder = new FNPath(kDefaultCacheName, FNPath::kTemporaryFolder, FPath::kFolder, kCacheFolderName, true);
    const bool persistent = (archiveFlags & persistentCache) != 0;
    if (archivePath) {
        // A persistent folder must be found again in the next run, so its name depends only on the
        // archive's path. The hash of the full path keeps archives with the same name in different
        // folders apart: with a hash of 1A2B, "data.bin" becomes "(1A2B)data.bin". A temporary
        // folder needs no prefix, as makeUnique settles its name.
        FString name(archivePath->getName());
        if (persistent) {
            FString full;
            archivePath->getFullPath(full);
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "(%04X)", unsigned(CmString(full).hash(65535)));
            name.insert(0, prefix);
        }
        folder->setName(name.str());
    }
    folder->makeLegal(0);
    if (!persistent) {
        // Made at once, so that a second archive on the same file cannot choose the same
        // folder and later delete this one's copies with its own.
        folder->makeUnique();
        native()->createFolder(folder);
        ownsCacheFolder = true;
    }
    return folder;
}

// Answers the disk path that stands for an entry, with a reference the caller must release, or
// null when there can be none. A file attached to the node comes first; otherwise the path is put
// together below the cache folder. Nothing is checked or created for the entry itself, so the file
// may not exist yet.
FNPath* FFileArchive::localPathFor(const FPath* entry, const FFileArchiveNode* node) {
    if (node && node->getLocalFile()) {
        node->getLocalFile()->addRef();
        return node->getLocalFile();
    }
    if (!entry) return nullptr;
    // Built from the names the tree holds (the caller's only below the existing folders), so
    // that every spelling that finds an entry finds its copy; none leaves the cache folder.
    std::vector<FString> names = entryNames(entry);
    if (names.empty() || hasStepName(names)) return nullptr;
    if (node && node->getParent()) {
        FPath canonical;
        pathOfNode(node, canonical);
        names = entryNames(&canonical);
    } else if (!node) {
        // For an entry that does not exist yet, the folders that do exist lend their stored names
        // and the rest keeps the caller's spelling. The last name is left out, as it is the entry
        // being looked for.
        const FFileArchiveNode* folder = root;
        for (size_t i = 0; folder && i + 1 < names.size(); i++) {
            folder = folder->findChild(names[i].str(), true);
            if (folder) names[i] = nameOf(folder);
        }
    }
    // Tested a second time because the names may have been replaced by those from the tree, which
    // can themselves be "..".
    if (names.empty() || hasStepName(names)) return nullptr;
    FNPath* cache = getCacheFolder();
    if (!cache) return nullptr;
    FString folder;
    cache->getFullPath(folder);
    // Without an absolute cache folder the result would depend on the current directory, so no
    // path is given.
    if (folder.isEmpty() || folder[0] != '/') return nullptr;
    folder.append('/');
    for (size_t i = 0; i + 1 < names.size(); i++) {
        folder.append(names[i]);
        folder.append('/');
    }
    // Measured on the finished text, before any path object is made from it. The folder text
    // already includes its closing slash.
    if (folder.length() + names.back().length() > kMaxLocalPath) return nullptr;
    auto* path = new FNPath(FPath::kFile);
    path->setFolder(folder.str());
    path->setName(names.back().str());
    return path;
}

// --- FFileSystem ---

FStream* FFileArchive::openWrite(FPath* path, int32 mode, int32* error) {
    if (!path || !path->isFile()) return nullptr;
    FFileArchiveNode* node = findNode(path);
    if (node && node->isFolder()) return nullptr;
    // Worked out before makeNode, so a path that can have no local copy leaves no new entry
    // behind.
    FNPath* localPath = localPathFor(path, node);
    if (!localPath) return nullptr;
    if (!node) node = makeNode(path);
    FStream* stream = nullptr;
    if (node) {
        // From here on the entry is read from the disk file, even when the archive holds bytes for
        // it.
        node->nodeFlags |= FFileArchiveNode::local;
        stream = native()->openWrite(localPath, mode, error);
    }
    localPath->release();
    return stream;
}

// Picks the source of the bytes: a copy left by an earlier run when the tree has no such entry,
// the disk file for a local entry, else the window on the archive. Local entries need the archive
// to be open as well, since a null archiveStream ends the call first.
FStream* FFileArchive::openRead(FPath* path, int32 mode, int32* error) {
    if (!path || !path->isFile() || !archiveStream) return nullptr;
    FFileArchiveNode* node = findNode(path);
    if (!node) {
        // A local copy written in an earlier run reappears as an entry.
        if (!(archiveFlags & persistentCache)) return nullptr;
        FNPath* localPath = localPathFor(path, nullptr);
        FStream* stream = nullptr;
        if (localPath && native()->exists(localPath)) {
            if (FFileArchiveNode* made = makeNode(path)) {
                made->nodeFlags |= FFileArchiveNode::local;
                stream = native()->openRead(localPath, mode, error);
            }
        }
        releaseObject(localPath);
        return stream;
    }
    if (node->hasFlag(FFileArchiveNode::removed)) return nullptr;

    if ((mode & kModeWrite) && !node->hasFlag(FFileArchiveNode::local)) {
        // Written to through the stream: the entry is copied out first.
        FNPath* localPath = localPathFor(path, node);
        if (!localPath) return nullptr;
        FPath entry;
        pathOfNode(node, entry);
        FStream* stream = nullptr;
        bool copied = copyFile(this, &entry, native(), localPath, nullptr, true, nullptr) != nullptr;
        // The flag is set once the copy is complete, because it sends every later read of this
        // entry to the disk file.
        if (copied) {
            node->nodeFlags |= FFileArchiveNode::local;
            stream = native()->openRead(localPath, mode, error);
        }
        localPath->release();
        if (copied) return stream;
    }
    if (node->hasFlag(FFileArchiveNode::local)) {
        FNPath* localPath = localPathFor(path, node);
        if (!localPath) return nullptr;
        FStream* stream = native()->openRead(localPath, node->getLocalFile() ? mode | kModeAny : mode, error);
        localPath->release();
        return stream;
    }
    // An entry of size 0 gets no stream, so null does not always mean that the entry is missing;
    // extractFile handles empty entries itself for that reason.
    if (node->isFolder() || node->getOffset() < 0 || node->getSize() <= 0) return nullptr;
    return openEntryStream(node);
}

FStream* FFileArchive::openEntryStream(FFileArchiveNode* node) {
    // An empty window would run on to the end of the archive.
    if (!node || !archiveStream || node->getOffset() < 0 || node->getSize() <= 0) return nullptr;
    // With separateStreams the window gets its own handle on the archive file, so its reads do not
    // move the position of archiveStream. When that open fails, or the archive was made on a
    // stream, the shared stream serves instead.
    if ((archiveFlags & separateStreams) && archivePath) {
        if (FStream* own = native()->openRead(archivePath, kModeRead | kModeAny, nullptr))
            return new FFileArchiveSubStream(own, node->getOffset(), node->getSize(), 0, true);
    }
    return new FFileArchiveSubStream(archiveStream, node->getOffset(), node->getSize(), 1, false);
}

bool FFileArchive::closeStream(FStream* stream) {
    if (!stream) return false;
    // Undoes what the open methods handed out: disk files go back to the file system that opened
    // them, windows on the archive are just released. A stream of another kind is refused and
    // stays with the caller.
    if (stream->isTypeOf("FFileStream")) return native()->closeStream(stream);
    if (stream->isKindOf("FStreamProxy")) {
        stream->release();
        return true;
    }
    return false;
}

bool FFileArchive::remove(FPath* path) {
    FFileArchiveNode* node = findNode(path);
    if (!node) return false;
    if (node->hasFlag(FFileArchiveNode::local)) {
        FNPath* localPath = localPathFor(path, node);
        if (!localPath) return false;
        native()->remove(localPath);
        localPath->release();
    }
    // The node stays in its folder, so findNode still reaches it, while exists and openRead treat
    // the entry as gone.
    node->nodeFlags |= FFileArchiveNode::removed;
    return true;
}

bool FFileArchive::exists(FPath* path) {
    FFileArchiveNode* node = findNode(path);
    return node && !node->hasFlag(FFileArchiveNode::removed);
}

bool FFileArchive::rename(FPath* path, const char* newName) {
    FFileArchiveNode* node = findNode(path);
    if (!node || node->hasFlag(FFileArchiveNode::removed) || !FPath::isPlainName(newName)) return false;
    if (node == root) return false;
    // A copy in the cache folder is found by the entry's path: it takes the new name too, or the
    // entry would lose its bytes. Attached files belong to others and keep their names.
    const bool movesCopy =
        node->isFolder() ? cacheFolder != nullptr : node->hasFlag(FFileArchiveNode::local) && !node->getLocalFile();
    if (movesCopy) {
        FPath entry;
        pathOfNode(node, entry);
        if (FNPath* copy = localPathFor(&entry, nullptr)) {
            // localPathFor always builds a file path, so it is turned into a folder path before
            // the disk is asked about it.
            if (node->isFolder()) copy->setKind(FPath::kFolder);
            // No copy on the disk is fine. The disk is renamed before the node, so a failure there
            // leaves both under the old name, still matching.
            bool ok = !native()->exists(copy) || native()->rename(copy, newName);
            copy->release();
            if (!ok) return false;
        }
    }
    node->setName(newName);
    return true;
}

bool FFileArchive::getTimes(FPath* path, CmTime* modified, CmTime* created) {
    FFileArchiveNode* node = findNode(path);
    if (!node) return false;
    if (node->hasFlag(FFileArchiveNode::local)) {
        FNPath* localPath = localPathFor(path, node);
        if (!localPath) return false;
        bool ok = native()->getTimes(localPath, modified, created);
        localPath->release();
        return ok;
    }
    // An entry that is not local has no times of its own here and answers those of the archive
    // file. An archive made on a stream has no such file and answers false.
    return archivePath && native()->getTimes(archivePath, modified, created);
}

int64 FFileArchive::getSize(FPath* path) {
    FFileArchiveNode* node = findNode(path);
    if (!node) return 0;
    if (node->hasFlag(FFileArchiveNode::local)) {
        FNPath* localPath = localPathFor(path, node);
        if (!localPath) return 0;
        int64 size = native()->getSize(localPath);
        localPath->release();
        return size;
    }
    return node->isFolder() ? 0 : node->getSize();
}

int64 FFileArchive::getStreamSize(FStream* stream) {
    if (!stream) return 0;
    if (stream->isKindOf("FFileStream")) return native()->getStreamSize(stream);
    if (stream->isKindOf("FStreamProxy")) return static_cast<FStreamProxy*>(stream)->getLength();
    return 0;
}

FFileIterator* FFileArchive::newIterator(FPath* folder, bool resolveAliases) {
    if (!exists(folder)) return nullptr;
    return new FFileArchiveIterator(folder, findNode(folder));
}

bool FFileArchive::setLocalFile(FPath* entry, FNPath* localFile) {
    if (!entry || !entry->isFile()) return false;
    FFileArchiveNode* node = findNode(entry);
    if (node && node->isFolder()) return false;
    if (!node) node = makeNode(entry);
    if (!node) return false;
    // Nothing is copied: the entry now stands for localFile, which localPathFor hands out from
    // then on. An entry that was missing is added to the tree first.
    node->nodeFlags |= FFileArchiveNode::local;
    node->setLocalFile(localFile);
    return true;
}

void FFileArchive::getArchiveName(FTypes::String& out) const {
    if (archivePath)
        out.assign(archivePath->getName());
    else
        out.assign(nullptr);
}

// --- override folder ---

bool FFileArchive::attachOverrideFolder(bool addMissing) {
    if (!archivePath) return false;
    FString folderText, baseName;
    // For "/data/pack.arc" with the base name "pack" the folder is "/data/pack", next to the
    // archive. A file "/data/pack/img/a.png" in it then stands in for the entry "/img/a.png".
    archivePath->getFolderText(folderText);
    archivePath->getBaseName(baseName, false);
    auto* overrideFolder = new FNPath(FPath::kFolder);
    overrideFolder->setFolder(folderText.str());
    overrideFolder->setName(baseName.str());
    if (!FNFileSystem::getNative().folderExists(overrideFolder)) {
        overrideFolder->release();
        return false;
    }
    FString prefix;
    overrideFolder->getFullPath(prefix);
    const int32 cut = prefix.length();

    FRecursiveFileIterator walk(static_cast<FPath*>(overrideFolder->clone()));
    while (FPath* item = walk.next()) {
        if (!item->isFile() || !item->isKindOf("FNPath")) continue;
        FString full;
        item->getFullPath(full);
        // The slash test keeps a name that merely starts alike, such as "/data/pack2/x", from
        // passing as part of "/data/pack".
        if (full.compare(prefix.str(), cut, 1) != 0 || full[cut] != '/') continue;
        FPath entry(full.str() + cut, FPath::kFile);
        FFileArchiveNode* node = findNode(&entry);
        // Without addMissing, files that match no entry are passed over, so the folder can replace
        // entries but not add any.
        if (!node && addMissing) node = makeNode(&entry);
        if (!node || node->isFolder()) continue;
        node->nodeFlags |= FFileArchiveNode::local;
        auto* copy = static_cast<FNPath*>(item->clone());
        node->setLocalFile(copy);
        copy->release();
    }
    overrideFolder->release();
    return true;
}

// --- extraction ---

namespace {

// A link already standing below the extraction target would send the bytes wherever it points:
// what extraction writes through must be a real folder, and a file it replaces a plain file.
bool isOwnItem(FNPath* path, bool folder) {
    FString native;
    if (!path->getNativeText(native)) return false;
    struct stat status {};
    // lstat looks at a link itself instead of following it, so a link is neither a directory nor a
    // regular file and is refused. A missing file is fine, as it is about to be written; a missing
    // folder is not, because makeOwnFolder has just created it.
    if (lstat(native.str(), &status) != 0) return !folder && errno == ENOENT;
    return folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
}

bool makeOwnFolder(FFileSystem* fileSystem, FNPath* folder) {
    return fileSystem->createFolder(folder) && isOwnItem(folder, true);
}

} // namespace

bool FFileArchive::extractFile(FPath* entry, FNPath* targetFolder, UProgressHook* progress) {
    if (!entry || !targetFolder || !targetFolder->isKindOf("FNPath") || !entry->isFile()) return false;
    // The name comes from the archive: it must name a file inside the target, nothing else.
    const FString& name = entry->getName();
    if (!FPath::isPlainName(name.str())) return false;
    auto* destination = new FNPath(name.str(), targetFolder, FPath::kFile);
    // A copy is marked as a folder for the containment test, which leaves the caller's object as
    // it was.
    FNPath inside(*targetFolder);
    inside.setKind(FPath::kFolder);
    bool ok = false;
    if (destination->isInside(&inside) && isOwnItem(destination, false)) {
        FFileArchiveNode* node = findNode(entry);
        if (node && !node->isFolder() && !node->hasFlag(FFileArchiveNode::removed | FFileArchiveNode::local) &&
            node->getSize() == 0) {
            // An empty entry has no bytes to open; its file is made empty.
            if (FStream* out = native()->openWrite(destination, kModeWrite, nullptr)) ok = native()->closeStream(out);
        } else {
            // Reads through this archive, so a local entry is extracted from its disk file and not
            // from the archive's bytes.
            ok = copyFile(this, entry, native(), destination, progress, true, nullptr) != nullptr;
        }
    }
    destination->release();
    return ok;
}

bool FFileArchive::extractFolder(FPath* folder, FNPath* targetFolder, UProgressHook* progress) {
    if (!folder || !targetFolder || !targetFolder->isKindOf("FNPath") || !folder->isFolder()) return false;
    FFileArchiveNode* node = findNode(folder);
    if (!node || !node->isFolder()) return false;

    FNPath* destination = targetFolder;
    const FString& name = folder->getName();
    // A named folder is recreated inside the target. The top folder has no name, so its content
    // goes straight into the target, which is referenced to balance the release at the end.
    if (!name.isEmpty()) {
        if (!FPath::isPlainName(name.str())) return false;
        destination = new FNPath(name.str(), targetFolder, FPath::kFolder);
        if (!makeOwnFolder(native(), destination)) {
            destination->release();
            return false;
        }
    } else {
        destination->addRef();
    }

    bool cancelled = false;
    bool* previousFlag = nullptr;
    if (progress) {
        uint64 total = 0;
        countNodes(node, false, true, &total);
        // Byte totals are 64-bit while progress positions are int32, so they are scaled. The total
        // is capped at INT64_MAX first, since a larger unsigned value would turn negative in the
        // cast.
        progress->setScale(UProgressHook::getScaleFor(total > uint64(INT64_MAX) ? INT64_MAX : int64(total)));
        previousFlag = progress->getCancelFlag();
        progress->setCancelFlag(&cancelled);
        progress->setText("");
        progress->setMinimum(0);
        progress->setMaximum(progress->toPosition(total > uint64(INT64_MAX) ? INT64_MAX : int64(total)));
        progress->setPosition(0);
        progress->beginProgress();
    }
    // A cancel request is not a failure: the answer is then true, and what was written so far
    // stays on the disk.
    bool ok = extractChildren(node, destination, progress, &cancelled);
    if (progress) {
        progress->endProgress();
        // The flag lives only as long as this call.
        progress->setCancelFlag(previousFlag);
    }
    destination->release();
    return ok;
}

bool FFileArchive::extractChildren(FFileArchiveNode* folder, FNPath* destination, UProgressHook* progress,
                                   const bool* cancelFlag) {
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        // Tested before each child, so after a cancel in a subfolder the outer loops end at their
        // next step.
        if (*cancelFlag) return true;
        // Removed entries no longer exist: there is nothing to write for them.
        if (child->hasFlag(FFileArchiveNode::removed)) continue;
        FString name = nameOf(child);
        // One name that cannot be a plain file name ends the whole extraction with false; it is
        // not skipped, and the files already written stay.
        if (!FPath::isPlainName(name.str())) return false;
        if (child->isFolder()) {
            auto* subFolder = new FNPath(name.str(), destination, FPath::kFolder);
            bool ok = makeOwnFolder(native(), subFolder) && extractChildren(child, subFolder, progress, cancelFlag);
            subFolder->release();
            if (!ok) return false;
            continue;
        }
        FPath entry;
        pathOfNode(child, entry);
        bool ok;
        if (progress) {
            progress->setText(name.str());
            UFileArchiveLocalHook hook(progress);
            ok = extractFile(&entry, destination, &hook);
        } else {
            ok = extractFile(&entry, destination, nullptr);
        }
        // A file cut short by a cancel also reports failure, so the flag decides: true when the
        // user stopped it, false for a real error.
        if (!ok) return *cancelFlag;
    }
    return true;
}

bool FFileArchive::extractAll(FNPath* targetFolder, UProgressHook* progress) {
    // An empty name makes extractFolder add no folder of its own.
    FPath top(nullptr, "/", FPath::kFolder);
    return extractFolder(&top, targetFolder, progress);
}

// --- listing ---

namespace {

// Prints a folder and then its children one tab deeper, as in "a.txt" size = 12 Bytes, offset =
// 512. Flags are not looked at, so removed entries are listed too.
void dumpNode(FConsole* console, const FFileArchiveNode* node, int32 depth) {
    FString tabs(depth, '\t');
    FString name = nameOf(node);
    if (node->isFolder()) {
        console->printf("%s<%s>\n", tabs.str(), name.isEmpty() ? "root" : name.str());
        for (FFileArchiveNode* child = node->getFirstChild(); child; child = child->getNextSibling())
            dumpNode(console, child, depth + 1);
    } else {
        console->printf("%s\"%s\" size = %lld Bytes, offset = %lld\n", tabs.str(), name.str(),
                        static_cast<long long>(node->getSize()), static_cast<long long>(node->getOffset()));
    }
}

} // namespace

void FFileArchive::dump(FConsole* console) {
    if (!root || !console) return;
    dumpNode(console, root, 0);
}

// The buffer must hold at least 64 characters, as its size is not passed in. 1536 gives "1.50 KB".
void FFileArchive::formatByteSize(double bytes, char* out) {
    if (!out) return;
    constexpr size_t kSize = 64;
    if (bytes <= 1024) {
        // Casting a double below the int32 range is undefined, so such a value is raised to
        // INT32_MIN. The upper side is already limited to 1024.
        int32 whole = bytes < double(INT32_MIN) ? INT32_MIN : int32(bytes);
        std::snprintf(out, kSize, "%d %s", whole, "Bytes");
        return;
    }
    static const char* const units[] = {"KB", "MB", "GB"};
    double value = bytes / 1024;
    int32 unit = 0;
    // The comparison is strict, so exactly 1048576 bytes print as "1024.00 KB". GB is the last
    // unit, and larger values just grow: 3 * 2^40 bytes give "3072.00 GB".
    while (value > 1024 && unit < 2) {
        value /= 1024;
        unit++;
    }
    std::snprintf(out, kSize, "%.2f %s", value, units[unit]);
}
