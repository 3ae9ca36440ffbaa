/*
 * Lists a folder's contents as rows and carries out drops onto it by moving or copying on disk.
 * getChildren turns each visible entry into a FolderNode or, through the FileNode registry, a file
 * row. acceptDrop first collects the native sources and settles on move or copy for the whole
 * drop, then asks the user, and then treats the items one by one, keeping the disk, AutoBrowseDB
 * and the controller's tree in step. Volume roots are special throughout: they take the volume's
 * name, and DriveNode makes rows of them.
 */
#include "sampler/editor/browser/FolderNode.h"

#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/FFullPathString.h"

#include "framework/files/FFileIterator.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"

#include <cstring>
#include <vector>

namespace {

// Without a controller the answer is no, and canAcceptDrop then refuses the drop.
bool shiftHeld() {
    UController* controller = UController::getController();
    return controller && (controller->getModifiers() & 1);
}

bool sameVolume(const FNPath* a, const FNPath* b) {
    return a->getFolderText().compare(b->getFolderText(), 2) == 0 && a->getName().compare(b->getName(), 2) == 0;
}

} // namespace

FolderNode::FolderNode(BrowserNode* parentNode, FPath* ownPath, UBitmap* ownIcon)
    : FileNode(parentNode, ownPath, ownIcon) {
    // The base class has already named the row after its path; this replaces the name when the
    // path is a volume root.
    updateName();
}

FolderNode::FolderNode(BrowserNode* parentNode, FPath* ownPath) : FileNode(parentNode, ownPath) {
    updateName();
}

bool FolderNode::isExcludedFolder(const FPath* path) {
    const FString text = path ? path->getFolderText() : FString();
    // An exact comparison: only these two folders are left out, not others below them. A null path
    // gives an empty text and is not excluded.
    return text == "/automount" || text == "/automount/static";
}

bool isVolumeRootPath(FPath* path) {
    if (!path) return false;
    if (path->isRoot()) return true;
    if (!path->isTypeOf("FNPath")) return false;
    // getVolumeRoot hands over a reference, or null, so it is released after the comparison. The
    // cast is valid because the type was checked on the line before.
    FNPath* root = FNFileSystem::getNative().getVolumeRoot(static_cast<FNPath*>(path));
    const bool same = root && root->getFolderText() == path->getFolderText();
    releaseObject(root);
    return same;
}

void FolderNode::updateName() {
    if (!isVolumeRootPath(path)) return;
    FTypes::String volume;
    // A volume without a name, or one whose name cannot be read, shows its folder text, so the row
    // is not left blank.
    if (FNFileSystem::getNative().getVolumeName(path, volume) && !volume.isEmpty())
        name.assign(volume.str());
    else
        name.assign(path->getFolderText().str());
}

void FolderNode::getChildren(CmContainer& out) {
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    if (!path || !(path->isFolder() || fileSystem.folderExists(path))) return;
    FFileIterator* iterator = fileSystem.newIterator(path, true);
    if (!iterator) return;
    // The native iterator answers null for an entry it cannot describe (a broken link, an item
    // gone since the folder was read) and goes on; its end is asked separately.
    auto* native = dynamic_cast<FNFileIterator*>(iterator);
    // A null item does not end a native listing, so isAtEnd decides there; for other iterators a
    // null current() is the end.
    while (native ? !native->isAtEnd() : iterator->current() != nullptr) {
        FPath* item = iterator->next();
        if (!item) continue;
        if (!item->isVisible() || item->getName().str()[0] == '.' || isExcludedFolder(item)) continue;
        BrowserNode* node = nullptr;
        // A link to a folder is shown as the folder; the walks that open whole branches never
        // enter it.
        if (item->isFolder() || (item->isLink() && fileSystem.folderExists(item))) {
            // The item stays the iterator's; the row gets its own clone. Setting the kind makes
            // the clone of a link count as a folder from here on.
            auto* copy = static_cast<FPath*>(item->clone());
            copy->setKind(FPath::kFolder);
            node = new FolderNode(this, copy);
        } else {
            // Null for a file whose type is not registered or is refused by its accept functions;
            // such files get no row.
            node = FileNode::createNode(this, item);
        }
        if (node) out.add(node);
    }
    iterator->release();
}

bool FolderNode::canAcceptDrop(CmObject* dragged) {
    // Drops are taken only while shift is held. A null object asks whether this folder can be a
    // target at all; otherwise the dragged object must have a native path.
    if (!shiftHeld()) return false;
    if (!dragged) return getNativePath(this) != nullptr;
    return getNativePath(dragged) != nullptr;
}

// Returns true on every path, also after Cancel or when items failed; failures reach the user
// through the message at the end.
bool FolderNode::acceptDrop(CmContainer* nodes) {
    FNPath* target = getNativePath(this);
    if (!target || !nodes) return true;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    FNPath* targetVolume = fileSystem.getVolumeRoot(target);
    std::vector<BrowserNode*> sources;
    CmLinkedList sourcePaths;
    bool copy = false;
    for (int32 i = 0; i < nodes->getCount(); ++i) {
        FNPath* source = getNativePath(nodes->at(i));
        if (!source) continue;
        sources.push_back(static_cast<BrowserNode*>(nodes->at(i)));
        sourcePaths.add(source);
        FNPath* volume = fileSystem.getVolumeRoot(source);
        // One source from another volume turns the whole drop into a copy: with three files from
        // the target's volume and one from elsewhere, all four are copied. A volume that cannot be
        // found does not count as different.
        if (targetVolume && volume && !sameVolume(targetVolume, volume)) copy = true;
        releaseObject(volume);
    }
    releaseObject(targetVolume);
    if (sources.empty()) return true;

    FDefaultPool* pool = FDefaultPool::getGlobal();
    int32 dontAsk = 0;
    if (pool) pool->getInt("browser", "DontAskForMove", dontAsk);
    bool ticked = dontAsk == 1;
    if (dontAsk != 1) {
        FTypes::String question(copy ? "Do you want to copy this file(s)/folder(s) to\n"
                                     : "Do you want to move this file(s)/folder(s) into\n");
        question.append(FFullPathString(*target));
        question.append(":\n\n");
        appendPathList(question, &sourcePaths);
        // Cancel returns before the setting is written, so a box ticked in a cancelled question
        // has no effect.
        if (UAlert::ask(question.str(), copy ? "Copy" : "Move", "Cancel", nullptr, &ticked) != 1) return true;
    }
    if (pool) pool->setInt("browser", "DontAskForMove", ticked ? 1 : 0);

    RootNode* rootNode = getRoot();
    auto* controller = rootNode ? dynamic_cast<BrowserController*>(rootNode->getController()) : nullptr;
    // Read before the loop, because inserting rows may change the answer. A folder whose children
    // were not loaded is updated as a whole at the end.
    const bool hadChildren = controller && controller->hasLoadedChildren(this);
    CmLinkedList failed;
    for (BrowserNode* node : sources) {
        FNPath* source = getNativePath(node);
        // A source may have gone in the meantime, for example a file dragged along with its
        // folder, which an earlier turn has already moved. It is skipped and not listed as failed.
        if (!fileSystem.exists(source) && !fileSystem.folderExists(source)) continue;
        const bool isFolder = source->isFolder() || fileSystem.folderExists(source);
        auto* destination = static_cast<FNPath*>(target->clone());
        destination->setKind(FPath::kFolder);
        destination->descend(source->getName().str(), isFolder ? FPath::kFolder : FPath::kFile);
        // An item of that name in the folder is never replaced, nor copied into.
        if (fileSystem.exists(destination) || fileSystem.folderExists(destination)) {
            failed.add(source);
        } else if (copy) {
            FPath* made = isFolder ? nullptr : fileSystem.copy(source, destination, nullptr, nullptr);
            if (isFolder && fileSystem.createFolder(destination)) {
                fileSystem.copyFolderContents(source, destination, 64);
                // For a folder, made is the destination itself, whose reference is released at the
                // end of the turn; only a path returned by copy needs its own release below.
                made = destination;
            }
            if (!made) {
                failed.add(source);
            } else if (controller) {
                // FolderNode adopts the reference it is given and so needs a clone, while
                // createNode clones for itself. A copied file without a registered type simply
                // gets no row.
                BrowserNode* copyNode = isFolder ? new FolderNode(this, static_cast<FPath*>(made->clone()))
                                                 : FileNode::createNode(this, made);
                if (copyNode) controller->insertNode(this, copyNode, false);
            }
            if (made && made != destination) made->release();
        } else if (fileSystem.move(source, destination, false)) {
            // The extra reference keeps the node alive while removeNode takes it out of the tree.
            // With a controller it passes to insertNode, like that of a new node; without one it
            // is released below.
            node->incRef();
            // source is the node's own path, so AutoBrowseDB has to be told before assign
            // overwrites the old place.
            AutoBrowseDB::instance()->renamePath(*source, *destination);
            if (controller) controller->removeNode(node, false);
            source->assign(*destination);
            if (controller) {
                controller->insertNode(this, node, false);
                controller->updateNode(node);
            } else {
                node->release();
            }
        } else {
            failed.add(source);
        }
        destination->release();
    }
    if (controller && !hadChildren) controller->updateNode(this);
    if (!failed.isEmpty()) {
        FTypes::String message(copy ? "These file(s) or folder(s) could not be copied to \n%s:\n\n"
                                    : "These file(s) or folder(s) could not be moved into\n%s:\n\n");
        // The target is put in by cutting the text at "%s" and not by formatting, so a percent
        // sign in a folder name stays as it is.
        const int32 at = message.find("%s");
        FTypes::String text(message.str(), at);
        text.append(FFullPathString(*target));
        text.append(message.str() + at + 2);
        appendPathList(text, &failed);
        UAlert::inform(text.str());
    }
    return true;
}

void DriveNode::getChildren(CmContainer& out) {
    FolderNode::getChildren(out);
    // Name and icon are fetched anew with each listing, so a volume renamed since the last one
    // shows its present name.
    updateName();
    updateIcon();
}

void DriveNode::addVolumes(BrowserNode* parent, CmContainer& out) {
    CmLinkedList volumes;
    FNFileSystem::getNative().collectVolumes(&volumes, FNFileSystem::kVolumeHardDisk | FNFileSystem::kVolumeRemovable |
                                                           FNFileSystem::kVolumeNetwork);
    // Takes volumes from the front until the list is empty. Each DriveNode adopts the reference on
    // its path, so nothing is released here.
    while (CmObject* volume = volumes.at(0)) {
        volumes.remove(volume);
        out.add(new DriveNode(parent, static_cast<FPath*>(volume)));
    }
}
