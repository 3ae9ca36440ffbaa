/*
 * Gives rows that stand for paths their common behaviour: the info text, the context menu, the
 * disk actions behind it, and the registry that decides which file types become rows. The disk
 * actions need a native path and skip rows without one. A new folder is inserted into the
 * controller's tree, a rename is passed to the tree and to AutoBrowseDB, and a deletion is passed
 * to AutoBrowseDB and reported to the caller. The registry is one list shared by the static
 * FileNode methods and searched from the front, so a type must be registered before its files can
 * become rows.
 */
#include "sampler/editor/browser/FileNode.h"

#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/RootNode.h"

#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FFileArchive.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/drawing/UIconDict.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The list is built on the first call, so node classes may register their types during static
// initialisation, whatever the order. Entries are held by unique_ptr, so a FileTypeDesc keeps its
// address when the vector grows.
std::vector<std::unique_ptr<FileNode::FileTypeDesc>>& registry() {
    static std::vector<std::unique_ptr<FileNode::FileTypeDesc>> entries;
    return entries;
}

// "1024 Bytes", "1.50 KB", "2.00 MB", "3.00 GB".
void formatSizeText(int64 size, FTypes::String& out) {
    char text[64];
    // Exactly 1024 still counts as bytes; 1025 is the first size shown as "1.00 KB". Both callers
    // drop negative sizes beforehand, so the cast to int loses nothing.
    if (size <= 1024) {
        std::snprintf(text, sizeof text, "%d %s", int(size), "Bytes");
    } else {
        static const char* const kUnits[] = {"KB", "MB", "GB"};
        double value = double(size) / 1024.0;
        int unit = 0;
        // Stops at GB, the last unit in the table: 2 TB is divided down to 2048 with unit at 2 and
        // shown as "2048.00 GB".
        while (value >= 1024.0 && unit < 2) {
            value /= 1024.0;
            ++unit;
        }
        std::snprintf(text, sizeof text, "%.2f %s", value, kUnits[unit]);
    }
    out.append(text);
}

// Null when the node is null, has no root, or its root is run by another kind of controller; the
// callers then do nothing.
BrowserController* controllerOf(BrowserNode* node) {
    RootNode* root = node ? node->getRoot() : nullptr;
    return root ? dynamic_cast<BrowserController*>(root->getController()) : nullptr;
}

void newFolder(BrowserNode* node) {
    FNPath* path = BrowserNode::getNativePath(node);
    BrowserController* controller = controllerOf(node);
    if (!path || !controller) return;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    BrowserNode* parent = node;
    auto* folder = static_cast<FNPath*>(path->clone());
    // On a file row the new folder goes beside the file: the path climbs to the containing folder,
    // and the new row belongs under the node's parent. The disk is asked too, because a path may
    // lead to a folder without being marked as one.
    if (!path->isFolder() && !fileSystem.folderExists(path)) {
        folder->ascend();
        parent = node->getParent();
    }
    folder->descend("New Folder", FPath::kFolder);
    // Makes the suggested name a free one before it is shown; the typed name gets the same
    // treatment below, so an entry that already exists is not reused.
    folder->makeUnique();
    FTypes::String answer;
    if (!UCommonDialog::askString("New Folder", "New Folder", folder->getName().str(), answer)) {
        folder->release();
        return;
    }
    // The typed text becomes one entry name of this folder, never a path elsewhere.
    if (!FPath::isPlainName(answer.str())) {
        UAlert::inform("Could not rename this folder.");
        folder->release();
        return;
    }
    folder->setName(answer.str());
    folder->makeUnique();
    if (!fileSystem.createFolder(folder)) {
        folder->release();
        return;
    }
    // The FolderNode adopts the reference on the folder path, and insertNode receives the node.
    // Without a parent there is no row to insert, so the reference is given back here, as on the
    // earlier exits.
    if (parent)
        controller->insertNode(parent, new FolderNode(parent, folder), true);
    else
        folder->release();
}

void renameNode(BrowserNode* node) {
    FNPath* path = BrowserNode::getNativePath(node);
    BrowserController* controller = controllerOf(node);
    // A volume root cannot be renamed here, which matches the menu: addContextMenuItems offers no
    // Rename for it.
    if (!path || !controller || isVolumeRootPath(path)) return;
    FTypes::String answer;
    if (!UCommonDialog::askString("Rename", "New Name:", node->getName().str(), answer)) return;
    if (answer.compare(node->getName().str()) == 0) return;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    const bool isFolder = path->isFolder() || fileSystem.folderExists(path);
    // The clone keeps the old place, because AutoBrowseDB needs both the old and the new path once
    // the rename has gone through.
    auto* old = static_cast<FNPath*>(path->clone());
    if (fileSystem.rename(path, answer.str())) {
        node->setName(answer.str());
        controller->updateNode(node);
        AutoBrowseDB::instance()->renamePath(*old, *path);
    } else {
        UAlert::inform(isFolder ? "Could not rename this folder." : "Could not rename this file.");
    }
    old->release();
}

} // namespace

// --- the shared behaviour ---

// The icon dictionary's icon for the path; none without a dictionary (the viewers then draw their
// folder glyph).
UBitmap* FileNodeOps::iconFor(FPath* path) {
    // The caller owns the returned reference: FileNodeBase stores it without counting it again and
    // releases it in its destructor and in updateIcon.
    return path && UIconDict::getInstance() ? UIconDict::getRetainedIcon(path, 0) : nullptr;
}

const char* FileNodeOps::typeNameOf(FPath* path) {
    return path ? path->getFileType().getDescription().str() : "File";
}

// False means there is nothing to describe: no path, not a file, or an archive that is not
// mounted. True with only the name in the text means that the size could not be found.
bool FileNodeOps::getInfo(FPath* path, FTypes::String& out) {
    if (!path || !path->isFile()) return false;
    if (path->isTypeOf("FNPath")) {
        FileNode::describeFile(path, &FNFileSystem::getNative(), out);
        return true;
    }
    // A file inside a mounted content archive is described by the archive's own file system.
    auto* url = dynamic_cast<FUrl*>(path);
    if (!url || !(url->getProtocol() == "archive")) return false;
    auto* files = dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal());
    FFileArchive* archive = files ? files->getMountedArchive(url->getHost().str()) : nullptr;
    if (!archive) return false;
    // The archive's file system is asked with a path from its own root, so a URL file part
    // "kits/a.wav" becomes "/kits/a.wav".
    std::string inside = "/";
    inside += url->getFile().str() ? url->getFile().str() : "";
    FPath item(inside.c_str(), path->isFolder() ? FPath::kFolder : FPath::kFile);
    out.assign(path->getName().str());
    const int64 size = archive->getSize(&item);
    if (size >= 0) {
        out.append("\n");
        formatSizeText(size, out);
    }
    return true;
}

void FileNodeOps::addContextMenuItems(BrowserNode* node, UContextMenu* menu) {
    FNPath* path = BrowserNode::getNativePath(node);
    if (!path || !menu) return;
    menu->addCommand("New Folder", 101, node);
    // A volume root gets New Folder only. The tags must stay the same as the cases in notify; the
    // entry with tag 0 falls into its default and is not handled.
    if (!isVolumeRootPath(path)) {
        menu->addCommand("Delete from Disk", 100, node);
        menu->addCommand("Rename", 102, node);
    }
    menu->addCommand("~-~", 0, nullptr);
}

int32 FileNodeOps::notify(BrowserNode* node, FMessage* message) {
    if (!message || !message->hasName("MenuSelect")) return 0;
    switch (message->getInt("Tag")) {
    case 100:
        // Fires the general Edit/Delete command and does not touch the node, so what gets deleted
        // is up to whoever handles that command. The message counts as handled even when no
        // command is found.
        if (GCommand* command = GCommandManager::global().findOrCreateCommand("Edit", "Delete", "Delete"))
            command->fire(0);
        return 1;
    case 101:
        newFolder(node);
        return 1;
    case 102:
        renameNode(node);
        return 1;
    default:
        return 0;
    }
}

// Sorts the nodes first: those without a native path go to remaining untouched, the others are
// deleted after one common question. Both result lists may be null. The rows stay in the tree; the
// caller learns from deleted which of them have lost their file.
void FileNodeOps::deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining) {
    if (!nodes) return;
    std::vector<BrowserNode*> native;
    for (int32 i = 0; i < nodes->getCount(); ++i) {
        CmObject* each = nodes->at(i);
        if (BrowserNode::getNativePath(each))
            native.push_back(static_cast<BrowserNode*>(each));
        else if (remaining)
            remaining->add(each);
    }
    if (native.empty()) return;
    char question[1200];
    if (native.size() == 1)
        std::snprintf(question, sizeof question, "Do you really want to delete %s from Disk?",
                      native.front()->getName().str());
    else
        std::snprintf(question, sizeof question, "Do you really want delete %d items from Disk?", int(native.size()));
    // Answer 1 is the first button, Remove. On any other answer the native nodes end up in neither
    // list.
    if (UAlert::ask(question, "Remove", "Cancel") != 1) return;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    for (BrowserNode* node : native) {
        FNPath* path = BrowserNode::getNativePath(node);
        const bool isFolder = path->isFolder() || fileSystem.folderExists(path);
        // The user asked for the deletion: when the trash cannot take the item it goes for good.
        bool done = fileSystem.moveToTrash(path);
        if (!done) done = isFolder ? fileSystem.removeFolder(path, true) : fileSystem.remove(path);
        // An item that could not be deleted is left out of deleted and keeps its AutoBrowseDB
        // entries; the loop goes on with the next one.
        if (!done) continue;
        if (deleted) deleted->add(node);
        AutoBrowseDB::instance()->removePath(*path);
    }
}

// --- the registry ---

void FileNode::registerFileType(FFileType* type, CreateFunction create, AcceptFunction accept) {
    // A null type or create function is ignored, while a null accept function means that every
    // path of the type is taken. Registering a type twice keeps both entries, and the earlier one
    // is asked first.
    if (type && create) registry().push_back(std::make_unique<FileTypeDesc>(type, create, accept));
}

void FileNode::unregisterFileType(FFileType* type) {
    auto& entries = registry();
    // Compares addresses, not type contents, so the caller must pass the same object it
    // registered. All entries of that type go.
    std::erase_if(entries, [type](const std::unique_ptr<FileTypeDesc>& entry) { return entry->type == type; });
}

namespace {

FileNode::FileTypeDesc* findEntry(FPath* path, bool askAccept) {
    if (!path) return nullptr;
    const FFileType& type = path->getFileType();
    for (auto& entry : registry()) {
        if (!entry->type->matches(type)) continue;
        // With askAccept a refusal moves the search on to the next matching entry, so two classes
        // can share a type and divide its files by their accept functions. Without it the first
        // match wins.
        if (!askAccept || !entry->accept || entry->accept(path)) return entry.get();
    }
    return nullptr;
}

BrowserNode* createFrom(FileNode::FileTypeDesc* entry, BrowserNode* parent, FPath* path) {
    if (!entry) return nullptr;
    // The create function adopts the copy only when it returns a node; on null the copy is
    // released here. The caller's own path is left alone either way.
    auto* copy = static_cast<FPath*>(path->clone());
    BrowserNode* node = entry->create(parent, copy);
    if (!node) copy->release();
    return node;
}

} // namespace

BrowserNode* FileNode::createNode(BrowserNode* parent, FPath* path) {
    return createFrom(findEntry(path, true), parent, path);
}

BrowserNode* FileNode::createNodeByType(BrowserNode* parent, FPath* path) {
    return createFrom(findEntry(path, false), parent, path);
}

// Only the first matching entry is asked, unlike in createNode. A null path or an unregistered
// type counts as accepted, so true does not promise that createNode will make a row.
bool FileNode::isAcceptedFile(FPath* path) {
    if (!path) return true;
    const FFileType& type = path->getFileType();
    for (auto& entry : registry())
        if (entry->type->matches(type)) return !entry->accept || entry->accept(path);
    return true;
}

FFileType* FileNode::acceptedType(FPath* path) {
    if (!path) return nullptr;
    const FFileType& type = path->getFileType();
    // The conditional applies to the whole "or" expression: the type is returned when there is no
    // accept function or when it agrees, otherwise null.
    for (auto& entry : registry())
        if (entry->type->matches(type)) return !entry->accept || entry->accept(path) ? entry->type : nullptr;
    return nullptr;
}

void FileNode::getFileTypes(CmContainer& out) {
    for (auto& entry : registry())
        out.add(entry->type);
}

void FileNode::registerFileTypeIcons() {
    UIconDict* icons = UIconDict::getInstance();
    // Nothing is remembered for later, so this has to run once the icon dictionary exists and the
    // types are registered. A type with extension "wav" gets the skin icon "icon.wav".
    if (!icons) return;
    for (auto& entry : registry()) {
        FTypes::String name("icon.");
        name.append(entry->type->getExtension().str());
        icons->setSkinIcon(entry->type, name.str(), 0);
    }
}

void FileNode::describeFile(FPath* path, FFileSystem* fileSystem, FTypes::String& out) {
    out.assign(path ? path->getName().str() : "");
    if (!path || !fileSystem) return;
    const int64 size = fileSystem->getSize(path);
    // A negative size means unknown and leaves the name alone; a size of 1536 gives the name, a
    // newline and "1.50 KB".
    if (size < 0) return;
    out.append("\n");
    formatSizeText(size, out);
}

void appendPathList(FTypes::String& text, CmContainer* paths) {
    if (!paths) return;
    for (int32 i = 0; i < paths->getCount(); ++i) {
        // An entry that is not an FPath reaches fullTextOf as null and still gets its newline, so
        // the text has one line per entry.
        text.append(FPath::fullTextOf(dynamic_cast<FPath*>(paths->at(i))).c_str());
        text.append("\n");
    }
}
