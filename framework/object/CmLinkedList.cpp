/*
 * Keeps object pointers in a chain of separately allocated nodes. Single insertions all end in
 * linkAfter and single removals in unlink, and these two keep head, tail and size in step.
 * linkAfter retains what it stores, while unlink gives the element back unreleased, so its caller
 * either releases it or passes the reference on. Positions and matches come from CmListWalk, whose
 * predecessor result is what a singly linked chain needs to insert before a node or take one out.
 */
#include "framework/object/CmLinkedList.h"

#include <memory>
#include <new>

CM_IMPLEMENT_CLASS(CmLinkedList, CmContainer, 0)

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmContainer() {
    copyFrom(other);
}

CmLinkedList::CmLinkedList(const CmContainer& other) : CmContainer() {
    copyFrom(other);
}

CmLinkedList& CmLinkedList::operator=(const CmLinkedList& other) {
    if (&other != this) {
        // The old elements are released first, while the mode they were stored under still
        // applies; copyFrom then takes over the other's mode.
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmLinkedList::~CmLinkedList() {
    removeAll();
}

// Allocation comes before any change, so a failure leaves the chain, the count and obj as they
// were. On an empty list add passes a null tail, which leads to the head branch and makes the new
// node both ends.
bool CmLinkedList::linkAfter(CmLinkedListNode* after, CmObject* obj) {
    auto* node = new (std::nothrow) CmLinkedListNode;
    if (!node) return false;
    node->element = obj;
    if (after) {
        node->next = after->next;
        after->next = node;
        if (after == tail) tail = node;
    } else {
        node->next = head;
        head = node;
        if (!tail) tail = node;
    }
    size++;
    retainElement(obj);
    return true;
}

// The predecessor must be the node directly before this one, or null for the head. Taking out the
// only node sets head to its null next and tail to the null predecessor, so both ends empty
// together.
CmObject* CmLinkedList::unlink(CmLinkedListNode* node, CmLinkedListNode* predecessor) {
    if (predecessor)
        predecessor->next = node->next;
    else
        head = node->next;
    if (node == tail) tail = predecessor;
    size--;
    CmObject* element = node->element;
    delete node;
    return element;
}

bool CmLinkedList::add(CmObject* obj) {
    return obj && linkAfter(tail, obj);
}

bool CmLinkedList::addFirst(CmObject* obj) {
    return obj && linkAfter(nullptr, obj);
}

bool CmLinkedList::removeElement(CmObject* obj) {
    CmLinkedListNode* before = nullptr;
    CmLinkedListNode* node = CmListWalk::findPointer(head, obj, &before);
    if (!node) return false;
    // The node is gone and the count lowered before the release, so an object destroyed by it
    // never sits in the chain.
    releaseElement(unlink(node, before));
    return true;
}

bool CmLinkedList::remove(CmObject* obj) {
    return removeElement(obj);
}

// With A, B, A and the iterator on the last A, the first A is removed and the iterator stays put,
// because it stands on a different node.
bool CmLinkedList::removeCurrent(CmIterator& iterator) {
    CmLinkedListNode* before = nullptr;
    CmLinkedListNode* node = CmListWalk::findPointer(head, iterator.current(), &before);
    if (!node) return false;
    // The iterator must not be left on a freed node.
    CmLinkedListIterator::leave(iterator, this, node);
    releaseElement(unlink(node, before));
    return true;
}

bool CmLinkedList::removeAt(int32 index) {
    // An index out of range yields null, which removeElement answers with false. The pointer is
    // searched again from the head: removeAt(2) on A, B, A leaves B, A.
    return removeElement(at(index));
}

void CmLinkedList::removeAll() {
    // The list is already empty when the first element is released, so code run by that release
    // can't reach the nodes being freed.
    CmLinkedListNode* chain = head;
    head = tail = nullptr;
    size = 0;
    CmListWalk::freeChain(chain, *this);
}

CmObject* CmLinkedList::at(int32 index) const {
    return CmListWalk::elementOf(CmListWalk::nodeAt(head, size, index));
}

CmObject* CmLinkedList::find(CmObject* obj) const {
    return CmListWalk::elementOf(CmListWalk::findEqual(head, obj));
}

bool CmLinkedList::contains(CmObject* obj) const {
    return find(obj) != nullptr;
}

bool CmLinkedList::containsPointer(CmObject* obj) const {
    return CmListWalk::findPointer(head, obj) != nullptr;
}

int32 CmLinkedList::occurrencesOf(CmObject* obj) const {
    return CmListWalk::occurrencesOf(head, obj);
}

CmIterator* CmLinkedList::newIterator() const {
    return new CmLinkedListIterator(*this);
}

bool CmLinkedList::insertAt(int32 index, CmObject* obj) {
    if (!obj || index < 0 || index > size) return false;
    // The end has no node to search for, so it is handled before at(index) is used.
    if (index == size) return add(obj);
    if (index == 0) return addFirst(obj);
    CmLinkedListNode* before = nullptr;
    // When the match is the head, before stays null and linkAfter puts the new node at the front.
    return CmListWalk::findPointer(head, at(index), &before) && linkAfter(before, obj);
}

bool CmLinkedList::insertBefore(CmIterator& iterator, CmObject* obj) {
    CmObject* cur = iterator.current();
    if (!cur || !obj || size == 0) return false;
    CmLinkedListNode* before = nullptr;
    return CmListWalk::findPointer(head, cur, &before) && linkAfter(before, obj);
}

bool CmLinkedList::insertAfter(CmIterator& iterator, CmObject* obj) {
    CmObject* cur = iterator.current();
    if (!cur || !obj || size == 0) return false;
    CmLinkedListNode* node = CmListWalk::findPointer(head, cur);
    return node && linkAfter(node, obj);
}

bool CmLinkedList::insertBefore(CmObject* key, CmObject* obj) {
    if (!key || !obj) return false;
    CmLinkedListNode* before = nullptr;
    return CmListWalk::findEqual(head, key, &before) && linkAfter(before, obj);
}

bool CmLinkedList::insertAfter(CmObject* key, CmObject* obj) {
    if (!key || !obj) return false;
    CmLinkedListNode* node = CmListWalk::findEqual(head, key);
    return node && linkAfter(node, obj);
}

// Relies on the list already ascending by compare. Adding 20 to 10, 20, 30 passes both end checks,
// walks past the stored 20 and stops before 30, giving 10, 20, new 20, 30. Adding 10 instead meets
// the head check and goes in front of the equal head.
bool CmLinkedList::addSorted(CmObject* obj) {
    if (!obj) return false;
    if (!head) return add(obj);
    if (obj->compare(tail->element) >= 0) return linkAfter(tail, obj);
    if (obj->compare(head->element) <= 0) return linkAfter(nullptr, obj);
    // The tail compares greater, so the walk ends before it.
    CmLinkedListNode* before = head;
    while (before->next && obj->compare(before->next->element) >= 0)
        before = before->next;
    return linkAfter(before, obj);
}

bool CmLinkedList::replaceAt(int32 index, CmObject* obj) {
    // Works on the node at index itself, so a pointer stored twice is replaced at exactly that
    // position, unlike in removeAt.
    return CmListWalk::replace(CmListWalk::nodeAt(head, size, index), obj, *this);
}

CmObject* CmLinkedList::removeFirst() {
    return head ? unlink(head, nullptr) : nullptr;
}

CmObject* CmLinkedList::removeLast() {
    if (!tail) return nullptr;
    CmLinkedListNode* before = nullptr;
    // Nodes have no back link, so the new tail is found by walking the whole chain. With one node
    // the loop never runs and before stays null.
    for (CmLinkedListNode* n = head; n != tail; n = n->next)
        before = n;
    return unlink(tail, before);
}

int32 CmLinkedList::indexOfEqual(CmObject* obj) const {
    return CmListWalk::indexOfEqual(head, obj);
}

int32 CmLinkedList::indexOfCurrent(CmIterator& iterator) const {
    return CmListWalk::indexOfPointer(head, iterator.current());
}

bool CmLinkedList::appendAll(const CmContainer& source) {
    // A snapshot of the count, so that appending a list to itself ends.
    const int32 count = source.getCount();
    std::unique_ptr<CmIterator> it(source.newIterator());
    // Appending a list of three to itself stops after three steps, though the iterator would go on
    // into the new nodes. A null iterator adds nothing.
    for (int32 i = 0; it && i < count && !it->isDone(); i++)
        add(it->next());
    return true;
}

// Returns the element stood on, then steps back. From the tail of A, B, C it answers C, B, A and
// is then done; once done it answers null until toFirst or toLast places it again.
CmObject* CmLinkedListIterator::previous() {
    if (!node) return nullptr;
    CmObject* element = node->element;
    CmLinkedListNode* before = list->getHead();
    if (before == node)
        before = nullptr;
    else
        while (before && before->next != node)
            before = before->next;
    node = before;
    return element;
}
