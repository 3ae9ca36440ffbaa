/*
 * Implements a container as a chain of nodes linked both ways, with head and tail null when it is
 * empty. Single nodes enter through link and leave through unlink, which keep the neighbours,
 * head, tail and size in step; removeAll drops the whole chain at once. link retains the element
 * by the ownership mode, but unlink does not release it: its callers either do so or pass the
 * reference on. Searches by position, pointer or equality are left to CmListWalk.
 */
#include "framework/object/CmDLinkedList.h"

#include <new>

CM_IMPLEMENT_CLASS(CmDLinkedList, CmContainer, 0)

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmContainer() {
    // Takes the mode of other first and then its elements, as clones if that mode is kOwning.
    copyFrom(other);
}

CmDLinkedList::CmDLinkedList(const CmContainer& other) : CmContainer() {
    copyFrom(other);
}

CmDLinkedList& CmDLinkedList::operator=(const CmDLinkedList& other) {
    if (&other != this) {
        // Must come before copyFrom, which replaces the mode: the old elements have to be released
        // under the mode they were stored with.
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmDLinkedList::~CmDLinkedList() {
    // Needed at this level, because removeAll is pure virtual in CmContainer and this override is
    // out of reach once the base destructor runs.
    removeAll();
}

// before and after must be direct neighbours, with null standing for an end of the list. Appending
// passes tail and null, prepending null and head; in an empty list both are null, so the new node
// becomes head and tail.
bool CmDLinkedList::link(CmDLinkedListNode* before, CmDLinkedListNode* after, CmObject* obj) {
    auto* node = new (std::nothrow) CmDLinkedListNode;
    // Nothing has been changed yet, so a failed allocation leaves the list and the reference count
    // of obj as they were.
    if (!node) return false;
    node->element = obj;
    node->previous = before;
    node->next = after;
    if (before)
        before->next = node;
    else
        head = node;
    if (after)
        after->previous = node;
    else
        tail = node;
    size++;
    retainElement(obj);
    return true;
}

// The node must belong to this list, and it is freed here, so no caller may use it afterwards.
// Unlinking the only node sets both head and tail to null.
CmObject* CmDLinkedList::unlink(CmDLinkedListNode* node) {
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    size--;
    CmObject* element = node->element;
    delete node;
    return element;
}

bool CmDLinkedList::add(CmObject* obj) {
    return obj && link(tail, nullptr, obj);
}

bool CmDLinkedList::addFirst(CmObject* obj) {
    return obj && link(nullptr, head, obj);
}

bool CmDLinkedList::remove(CmObject* obj) {
    return removeElement(obj);
}

bool CmDLinkedList::removeElement(CmObject* obj) {
    CmDLinkedListNode* node = CmListWalk::findPointer(head, obj);
    if (!node) return false;
    releaseElement(unlink(node));
    return true;
}

bool CmDLinkedList::removeCurrent(CmIterator& iterator) {
    CmDLinkedListNode* node = CmListWalk::findPointer(head, iterator.current());
    if (!node) return false;
    // The iterator must not be left on a freed node.
    CmDLinkedListIterator::leave(iterator, this, node);
    releaseElement(unlink(node));
    return true;
}

bool CmDLinkedList::removeAt(int32 index) {
    return removeElement(at(index));
}

void CmDLinkedList::removeAll() {
    CmDLinkedListNode* chain = head;
    // The list is already empty when the chain is freed, so code run by an element's release
    // cannot reach a freed node through it.
    head = tail = nullptr;
    size = 0;
    CmListWalk::freeChain(chain, *this);
}

CmObject* CmDLinkedList::at(int32 index) const {
    return CmListWalk::elementOf(CmListWalk::nodeAt(head, size, index));
}

CmObject* CmDLinkedList::find(CmObject* obj) const {
    return CmListWalk::elementOf(CmListWalk::findEqual(head, obj));
}

bool CmDLinkedList::contains(CmObject* obj) const {
    return find(obj) != nullptr;
}

int32 CmDLinkedList::occurrencesOf(CmObject* obj) const {
    return CmListWalk::occurrencesOf(head, obj);
}

CmIterator* CmDLinkedList::newIterator() const {
    return new CmDLinkedListIterator(*this);
}

bool CmDLinkedList::insertAt(int32 index, CmObject* obj) {
    CmDLinkedListNode* n = CmListWalk::nodeAt(head, size, index);
    // Needs a node at index, so index == size cannot append; add does that. In A, B, C, inserting
    // X at 1 links it between A and B and gives A, X, B, C.
    return n && obj && link(n->previous, n, obj);
}

bool CmDLinkedList::insertBefore(CmIterator& iterator, CmObject* obj) {
    CmDLinkedListNode* n = CmDLinkedListIterator::nodeOf(iterator, this);
    return n && obj && link(n->previous, n, obj);
}

bool CmDLinkedList::insertAfter(CmIterator& iterator, CmObject* obj) {
    CmDLinkedListNode* n = CmDLinkedListIterator::nodeOf(iterator, this);
    // After the last node n->next is null, and link then makes the new node the tail.
    return n && obj && link(n, n->next, obj);
}

bool CmDLinkedList::insertBefore(CmObject* key, CmObject* obj) {
    CmDLinkedListNode* n = obj ? CmListWalk::findEqual(head, key) : nullptr;
    return n && link(n->previous, n, obj);
}

bool CmDLinkedList::insertAfter(CmObject* key, CmObject* obj) {
    CmDLinkedListNode* n = obj ? CmListWalk::findEqual(head, key) : nullptr;
    return n && link(n, n->next, obj);
}

bool CmDLinkedList::replaceAt(int32 index, CmObject* obj) {
    return CmListWalk::replace(CmListWalk::nodeAt(head, size, index), obj, *this);
}

CmObject* CmDLinkedList::removeFirst() {
    // Unlike removeAt, this does not release the element: under kOwning and kShared the
    // container's reference passes to the caller, who has to release it. removeLast does the same
    // at the other end.
    return head ? unlink(head) : nullptr;
}

CmObject* CmDLinkedList::removeLast() {
    return tail ? unlink(tail) : nullptr;
}

int32 CmDLinkedList::indexOfEqual(CmObject* obj) const {
    return CmListWalk::indexOfEqual(head, obj);
}

int32 CmDLinkedList::indexOfCurrent(CmIterator& iterator) const {
    return CmListWalk::indexOfPointer(head, iterator.current());
}

CmObject* CmDLinkedListIterator::previous() {
    if (!node) return nullptr;
    CmObject* element = node->element;
    // Stepping back from the head leaves node null. From B in A, B the calls return B, A and then
    // null.
    node = node->previous;
    return element;
}
