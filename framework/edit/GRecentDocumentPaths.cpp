#include "framework/edit/GRecentDocumentPaths.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GApplication.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"

CM_IMPLEMENT_CLASS(GRecentDocumentPaths, CmObject, 0)

GRecentDocumentPaths recentDocumentPaths;

namespace {

bool isExistingFile(CmObject* object) {
    if (!object || !object->isKindOf("FNPath")) return false;
    return FNPath::getDiskQueries().exists(*static_cast<FNPath*>(object));
}

} // namespace

GRecentDocumentPaths::GRecentDocumentPaths() {
    paths.setOwnership(CmContainer::kOwning);
}

GRecentDocumentPaths::GRecentDocumentPaths(const GRecentDocumentPaths& other)
    : CmObject(other), paths(other.paths), limit(other.limit), target(other.target) {}

bool GRecentDocumentPaths::addPath(FPath* path) {
    if (!path) return false;
    bool changed = false;
    while (paths.getCount() > 0 && paths.getCount() >= limit - 1) {
        if (CmObject* last = paths.removeLast()) last->release();
        changed = true;
    }
    int32 index = 0;
    for (CmLinkedListNode* node = paths.getHead(); node; node = node->next, ++index) {
        if (!node->element || !node->element->isEqual(path)) continue;
        if (index == 0) return changed;
        CmObject* found = node->element;
        found->addRef();
        paths.removeAt(index);
        paths.addFirst(found);
        return true;
    }
    FNPath* copy = new FNPath;
    copy->assign(*path);
    paths.addFirst(copy);
    return true;
}

void GRecentDocumentPaths::setLimit(int32 n) {
    limit = n < 1 ? 1 : n;
    while (paths.getCount() > 0 && paths.getCount() >= limit) {
        if (CmObject* last = paths.removeLast()) last->release();
    }
}

int32 GRecentDocumentPaths::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuCanSelect")) return 1;
    if (!message->hasName("MenuSelect")) return 0;
    const int64 tag = message->getInt("Tag");
    CmObject* path = tag >= 0 && tag < paths.getCount() ? paths.at(int32(tag)) : nullptr;
    if (target && path && path->isKindOf("FPath")) {
        auto* copy = static_cast<FPath*>(path->clone());
        if (GDocument* document = target->openDocumentFile(copy, false)) (void)document;
        copy->release();
    }
    return 1;
}

bool GRecentDocumentPaths::storeAttributes(FAttributes& attributes) {
    for (CmLinkedListNode* node = paths.getHead(); node; node = node->next)
        if (node->element && node->element->isKindOf("FNPath"))
            attributes.queueStoredObject(kPathsMember, node->element, false);
    return true;
}

bool GRecentDocumentPaths::loadAttributes(FAttributes& attributes) {
    paths.removeAll();
    for (;;) {
        auto* path = new FNPath;
        if (!attributes.unqueueStoredObject(kPathsMember, path)) {
            path->release();
            break;
        }
        if (paths.getCount() < limit - 1 && isExistingFile(path))
            paths.add(path);
        else
            path->release();
    }
    return true;
}

bool GRecentDocumentPaths::write(FArchive& archive) {
    return paths.write(archive);
}

bool GRecentDocumentPaths::read(FArchive& archive) {
    paths.removeAll();
    const bool result = paths.read(archive);
    // The list keeps its own elements whatever mode the stored form named.
    paths.setOwnership(CmContainer::kOwning);
    if (result) prune();
    return result;
}

void GRecentDocumentPaths::prune() {
    int32 index = 0;
    for (CmLinkedListNode* node = paths.getHead(); node;) {
        CmLinkedListNode* next = node->next;
        if (index >= limit - 1 || !isExistingFile(node->element))
            paths.removeAt(index);
        else
            ++index;
        node = next;
    }
}
