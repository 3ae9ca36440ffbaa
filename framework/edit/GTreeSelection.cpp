/*
 * Keeps the selected rows of a tree viewer in a list, while its normal iterator hands out the data
 * objects behind them. Each successful change updates the list first, then size, then calls
 * announce, so listeners find both in agreement. The owning viewer's informer may substitute
 * another object for a row's data object during iteration.
 */
#include "framework/edit/GTreeSelection.h"

#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeViewerBase.h"

CM_IMPLEMENT_ABSTRACT_CLASS(GTreeSelection, GSelection, 0)

namespace {
// Hands out the data objects of the selected entries, as the owning viewer's informer sees them.
class GTreeSelectionIterator : public CmIterator {
public:
    // Takes ownership of items, which the destructor deletes. The selection is only borrowed and
    // must outlive the iterator.
    GTreeSelectionIterator(const GTreeSelection* selection, CmIterator* items) : selection(selection), items(items) {}
    GTreeSelectionIterator(const GTreeSelectionIterator&) = delete;
    GTreeSelectionIterator& operator=(const GTreeSelectionIterator&) = delete;
    ~GTreeSelectionIterator() override { delete items; }

    bool isDone() override { return items->isDone(); }
    CmObject* next() override {
        // The object has to be resolved before the step, because current reads the position of
        // items.
        CmObject* here = current();
        items->next();
        return here;
    }
    CmObject* previous() override {
        CmObject* here = current();
        items->previous();
        return here;
    }
    CmObject* current() override { return objectOf(static_cast<GTreeEntry*>(items->current())); }
    void toFirst() override { items->toFirst(); }
    void toLast() override { items->toLast(); }

private:
    CmObject* objectOf(GTreeEntry* entry) const {
        // A row without a data object stands for itself, so callers may receive a GTreeEntry among
        // the data objects.
        if (!entry || !entry->dataObject) return entry;
        // The cast gives null for a missing owner or one of another kind, and the plain data
        // object is then used.
        auto* viewer = dynamic_cast<GTreeViewerBase*>(selection->getOwner());
        if (GTreeInformer* informer = viewer ? viewer->getInformer() : nullptr)
            if (CmObject* object = informer->getSelectionObject(entry->dataObject)) return object;
        return entry->dataObject;
    }
    const GTreeSelection* selection;
    CmIterator* items;
};
} // namespace

GTreeSelection::GTreeSelection(const GTreeSelection& other) : GSelection(other), entries(other.entries) {
    // Taken from the copied list so that the count matches it.
    size = entries.getCount();
}

GTreeSelection::~GTreeSelection() = default;

bool GTreeSelection::add(CmObject* entry) {
    // The search for duplicates runs only while notifying. With notification off, the caller must
    // not add a row twice, as it would be listed and counted twice. Only GTreeEntry objects may be
    // added, since other methods cast the elements unchecked.
    if (!entry || (isNotifying() && entries.containsPointer(entry))) return false;
    entries.add(entry);
    size++;
    announce();
    return true;
}

bool GTreeSelection::remove(CmObject* entry) {
    if (!entries.remove(entry)) return false;
    size--;
    announce();
    return true;
}

bool GTreeSelection::removeCurrent(CmIterator& iterator) {
    return remove(iterator.current());
}

void GTreeSelection::removeAll() {
    // Clearing an empty selection announces nothing.
    if (size == 0) return;
    entries.removeAll();
    size = 0;
    announce();
}

bool GTreeSelection::contains(CmObject* object) const {
    if (!object) return false;
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next)
        if (node->element == object || static_cast<GTreeEntry*>(node->element)->dataObject == object) return true;
    return false;
}

bool GTreeSelection::holdsEntry(const GTreeEntry* entry) const {
    return entry && entries.containsPointer(const_cast<GTreeEntry*>(entry));
}

GTreeEntry* GTreeSelection::firstEntry() const {
    CmLinkedListNode* head = entries.getHead();
    return head ? static_cast<GTreeEntry*>(head->element) : nullptr;
}

GTreeEntry* GTreeSelection::lastEntry() const {
    CmLinkedListNode* last = nullptr;
    // Walks the whole list, so the cost grows with the number of selected rows.
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next)
        last = node;
    return last ? static_cast<GTreeEntry*>(last->element) : nullptr;
}

CmIterator* GTreeSelection::newIterator() const {
    return new GTreeSelectionIterator(this, entries.newIterator());
}

CmIterator* GTreeSelection::newItemIterator() const {
    // Yields the rows themselves, without the translation to data objects that newIterator adds.
    return entries.newIterator();
}
