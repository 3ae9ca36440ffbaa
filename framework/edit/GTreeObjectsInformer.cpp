/*
 * Answers a tree's questions by passing them to a list of sub-informers and combining the replies.
 * Most questions go through first, which stops at the first positive reply, so list order sets the
 * priority; getChildren, hasChildren and canRename ask every sub-informer instead. Texts and icons
 * that no sub-informer supplies fall back to the base class.
 */
#include "framework/edit/GTreeObjectsInformer.h"

CM_IMPLEMENT_CLASS(GTreeObjectsInformer, GTreeInformer, 0)

GTreeObjectsInformer::GTreeObjectsInformer(GTree* tree, int32 informerFlags) : GTreeInformer(tree, informerFlags) {
    // The list must own its elements because addInformer takes over the caller's reference and
    // keeps no other record of it.
    informers.setOwnership(CmContainer::kOwning);
}

GTreeObjectsInformer::GTreeObjectsInformer(const GTreeObjectsInformer& other)
    : GTreeInformer(other), informers(other.informers) {}

GTreeObjectsInformer::~GTreeObjectsInformer() {
    informers.removeAll();
}

// Later sub-informers are not called once ask returns true, and an empty list gives false.
template <class Ask> bool GTreeObjectsInformer::first(Ask ask) const {
    for (CmLinkedListNode* node = informers.getHead(); node; node = node->next)
        if (ask(static_cast<GTreeInformer*>(node->element))) return true;
    return false;
}

bool GTreeObjectsInformer::addInformer(GTreeInformer* informer) {
    return informer && informers.add(informer);
}

const char* GTreeObjectsInformer::getText(CmObject* object) {
    const char* text = nullptr;
    // Only null counts as no answer: an empty string from a sub-informer ends the search and is
    // returned.
    if (object) first([&](GTreeInformer* informer) { return (text = informer->getText(object)) != nullptr; });
    return text ? text : GTreeInformer::getText(object);
}

bool GTreeObjectsInformer::rename(GTreeEntry* entry, const char* newName) {
    return entry && newName && first([&](GTreeInformer* informer) { return informer->rename(entry, newName); });
}

int32 GTreeObjectsInformer::getIcon(CmObject* object, bool open, UBitmap** out) {
    int32 result = 0;
    // A sub-informer's negative answer (no icons for its objects) does not stop the others.
    if (first([&](GTreeInformer* informer) { return (result = informer->getIcon(object, open, out)) > 0; }))
        return result;
    return GTreeInformer::getIcon(object, open, out);
}

bool GTreeObjectsInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out) {
    if (entry && first([&](GTreeInformer* informer) { return informer->getEntryIcon(entry, open, out); })) return true;
    // Clears whatever a sub-informer may have left in out before answering false, so the caller
    // finds no stale icon.
    if (out) *out = nullptr;
    return false;
}

bool GTreeObjectsInformer::drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) {
    return entry && first([&](GTreeInformer* informer) { return informer->drawCell(entry, port, cell, column, row); });
}

bool GTreeObjectsInformer::setupColumns(CmObject* object, UColumnList* columns, bool forFolder) {
    return first([&](GTreeInformer* informer) { return informer->setupColumns(object, columns, forFolder); });
}

bool GTreeObjectsInformer::cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) {
    return entry && viewer &&
           first([&](GTreeInformer* informer) { return informer->cellClicked(entry, cell, column, viewer, kind); });
}

bool GTreeObjectsInformer::cellEdited(GTreeEntry* entry, int32 column, UValue* edited, URect* cell) {
    return entry && first([&](GTreeInformer* informer) { return informer->cellEdited(entry, column, edited, cell); });
}

bool GTreeObjectsInformer::isFolder(CmObject* object, GTreeEntry* parent) {
    return object && first([&](GTreeInformer* informer) { return informer->isFolder(object, parent); });
}

bool GTreeObjectsInformer::accept(GTreeEntry* entry) {
    first([&](GTreeInformer* informer) { return informer->accept(entry); });
    return true;
}

bool GTreeObjectsInformer::getChildren(CmObject* object, CmContainer* out, int32* options) {
    if (!object) return false;
    bool any = false;
    // No early stop here, since several sub-informers may each contribute children to one object.
    // They share one options value, so a later one sees the bits set by an earlier one.
    for (CmLinkedListNode* node = informers.getHead(); node; node = node->next)
        if (static_cast<GTreeInformer*>(node->element)->getChildren(object, out, options)) any = true;
    return any;
}

int32 GTreeObjectsInformer::hasChildren(CmObject* object, bool foldersOnly) {
    if (!object) return 0;
    int32 result = 0;
    for (CmLinkedListNode* node = informers.getHead(); node; node = node->next)
        if (static_cast<GTreeInformer*>(node->element)->hasChildren(object, foldersOnly) > 0) result = 1;
    return result;
}

bool GTreeObjectsInformer::canRename(CmObject* object) {
    if (!object) return false;
    // One consent is enough, and the base consents by default, so a sub-informer that does not
    // override canRename makes every non-null object renamable.
    bool any = false;
    for (CmLinkedListNode* node = informers.getHead(); node; node = node->next)
        if (static_cast<GTreeInformer*>(node->element)->canRename(object)) any = true;
    return any;
}
