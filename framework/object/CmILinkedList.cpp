/*
 * Keeps a singly linked chain whose nodes are the stored objects themselves. A link knows only its
 * follower, so removeLink, removeLast and insertBefore first search from the head for the
 * predecessor, while adding at either end or after a known link needs no search. linkAfter stores
 * and retains, unlink takes out without releasing, and removeLink adds the release. The list field
 * of a link decides whether freeLink lets it in and whether ownLink accepts it for removal or as a
 * position.
 */
#include "framework/object/CmILinkedList.h"

CM_IMPLEMENT_CLASS(CmILinkedList, CmContainer, 0)

namespace {

// obj as a link that stands in no list, or null.
CmILink* freeLink(CmObject* obj) {
    auto* link = dynamic_cast<CmILink*>(obj);
    return link && !link->getList() ? link : nullptr;
}

} // namespace

CmILinkedList::CmILinkedList(const CmILinkedList& other) : CmContainer() {
    copyFrom(other);
}

CmILinkedList::CmILinkedList(const CmContainer& other) : CmContainer() {
    copyFrom(other);
}

CmILinkedList& CmILinkedList::operator=(const CmILinkedList& other) {
    if (&other != this) {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmILinkedList::~CmILinkedList() {
    removeAll();
}

CmILink* CmILinkedList::ownLink(CmObject* obj) const {
    auto* link = dynamic_cast<CmILink*>(obj);
    return link && link->list == this ? link : nullptr;
}

// The return value tells whether link is in the chain. A null predecessor is no failure: it means
// that link is the head, and unlink and linkAfter read it that way.
bool CmILinkedList::findPredecessor(const CmILink* link, CmILink** predecessor) const {
    return CmListWalk::findPointer(head, link, predecessor) != nullptr;
}

// A null after means the front. Adding to an empty list passes the null tail, so the link becomes
// head with no follower, and the test below makes it the tail too.
bool CmILinkedList::linkAfter(CmILink* after, CmILink* link) {
    if (after) {
        link->next = after->next;
        after->next = link;
    } else {
        link->next = head;
        head = link;
    }
    if (!link->next) tail = link;
    link->list = this;
    size++;
    retainElement(link);
    return true;
}

void CmILinkedList::unlink(CmILink* link, CmILink* predecessor) {
    if (predecessor)
        predecessor->next = link->next;
    else
        head = link->next;
    // In a list of one the predecessor is null, so head and tail both end up null.
    if (tail == link) tail = predecessor;
    link->next = nullptr;
    link->list = nullptr;
    size--;
}

// Runs from the link's destructor and therefore releases nothing. The list field is cleared even
// if the search does not find the link.
void CmILinkedList::detach(CmILink* link) {
    CmILink* predecessor = nullptr;
    if (findPredecessor(link, &predecessor)) unlink(link, predecessor);
    link->list = nullptr;
}

bool CmILinkedList::add(CmObject* obj) {
    CmILink* link = freeLink(obj);
    return link && linkAfter(tail, link);
}

bool CmILinkedList::addFirst(CmILink* link) {
    return freeLink(link) && linkAfter(nullptr, link);
}

bool CmILinkedList::remove(CmObject* obj) {
    return removeEqual(obj);
}

bool CmILinkedList::removeLink(CmILink* link) {
    CmILink* predecessor = nullptr;
    if (!ownLink(link) || !findPredecessor(link, &predecessor)) return false;
    // The link is out of the chain before the release, which may destroy it; its null list field
    // then keeps the destructor from calling detach.
    unlink(link, predecessor);
    releaseElement(link);
    return true;
}

bool CmILinkedList::removeEqual(CmObject* obj) {
    return containsEqual(obj) && removeLink(ownLink(obj));
}

bool CmILinkedList::removeCurrent(CmIterator& iterator) {
    CmILink* link = ownLink(iterator.current());
    if (!link) return false;
    // The iterator must not be left on a link that may be destroyed.
    CmILinkedListIterator::leave(iterator, this, link);
    return removeLink(link);
}

bool CmILinkedList::removeAt(int32 index) {
    return removeLink(CmListWalk::nodeAt(head, size, index));
}

void CmILinkedList::removeAll() {
    // Detached first, so that releasing a link never meets a half-emptied list.
    CmILink* l = head;
    head = tail = nullptr;
    size = 0;
    while (l) {
        // Read before the release, which may destroy l together with its next field.
        CmILink* following = l->next;
        l->list = nullptr;
        releaseElement(l);
        l = following;
    }
}

CmObject* CmILinkedList::at(int32 index) const {
    return CmListWalk::nodeAt(head, size, index);
}

CmObject* CmILinkedList::find(CmObject* obj) const {
    return findEqual(obj);
}

bool CmILinkedList::contains(CmObject* obj) const {
    return containsEqual(obj);
}

int32 CmILinkedList::occurrencesOf(CmObject* obj) const {
    return occurrencesOfEqual(obj);
}

CmIterator* CmILinkedList::newIterator() const {
    return new CmILinkedListIterator(*this);
}

bool CmILinkedList::insertAt(int32 index, CmILink* link) {
    if (index < 0 || index >= size || !freeLink(link)) return false;
    // For index 0 no link stands at -1, so linkAfter gets null and puts the link at the front. In
    // A, B, C an index of 2 inserts after B.
    return linkAfter(CmListWalk::nodeAt(head, size, index - 1), link);
}

bool CmILinkedList::insertBefore(CmIterator& iterator, CmILink* link) {
    CmILink* at = ownLink(iterator.current());
    CmILink* predecessor = nullptr;
    // The iterator's link must stand in this list and the new one in none, so the two cannot be
    // the same.
    if (!at || !freeLink(link) || !findPredecessor(at, &predecessor)) return false;
    return linkAfter(predecessor, link);
}

bool CmILinkedList::insertAfter(CmIterator& iterator, CmILink* link) {
    CmILink* at = ownLink(iterator.current());
    return at && freeLink(link) && linkAfter(at, link);
}

bool CmILinkedList::insertBefore(CmObject* key, CmILink* link) {
    CmILink* before = nullptr;
    // before receives the predecessor of the first link equal to key. It stays null when that is
    // the head, which sends the new link to the front; without a match nothing is stored.
    return freeLink(link) && CmListWalk::findEqual(head, key, &before) && linkAfter(before, link);
}

bool CmILinkedList::insertAfter(CmObject* key, CmILink* link) {
    CmILink* at = key && freeLink(link) ? findEqual(key) : nullptr;
    return at && linkAfter(at, link);
}

bool CmILinkedList::replaceAt(int32 index, CmILink* link) {
    if (index < 1 || index >= size || !freeLink(link)) return false;
    // An index of at least 1 guarantees a predecessor, so head does not change here. In A, B, C
    // replacing index 2 by X links B to X and moves the tail to X.
    CmILink* predecessor = CmListWalk::nodeAt(head, size, index - 1);
    CmILink* old = predecessor->next;
    link->next = old->next;
    predecessor->next = link;
    if (tail == old) tail = link;
    link->list = this;
    old->next = nullptr;
    old->list = nullptr;
    // The new link is retained and the old one fully detached before the release, which may
    // destroy old.
    retainElement(link);
    releaseElement(old);
    return true;
}

CmILink* CmILinkedList::removeFirst() {
    CmILink* link = head;
    // The head has no predecessor, so null can be passed without a search.
    if (link) unlink(link, nullptr);
    return link;
}

// Walks the whole chain, as the tail does not know the link before it. With a single link the
// predecessor stays null and the list becomes empty.
CmILink* CmILinkedList::removeLast() {
    CmILink* link = tail;
    CmILink* predecessor = nullptr;
    if (!link || !findPredecessor(link, &predecessor)) return nullptr;
    unlink(link, predecessor);
    return link;
}

CmILink* CmILinkedList::findEqual(CmObject* obj) const {
    return CmListWalk::findEqual(head, obj);
}

int32 CmILinkedList::occurrencesOfEqual(CmObject* obj) const {
    return CmListWalk::occurrencesOf(head, obj);
}

int32 CmILinkedList::indexOfEqual(CmObject* obj) const {
    return CmListWalk::indexOfEqual(head, obj);
}

int32 CmILinkedList::indexOfCurrent(CmIterator& iterator) const {
    return CmListWalk::indexOfPointer(head, iterator.current());
}

CmObject* CmILinkedListIterator::previous() {
    CmILink* link = node;
    if (!link) return nullptr;
    CmILink* before = nullptr;
    // Each step back walks from the head: standing on C in A, B, C, the loop ends with before on
    // B. If link is not in the chain, before ends on the last link, whose null next fails the test
    // below.
    for (CmILink* l = list->getHead(); l && l != link; l = l->getNext())
        before = l;
    // Done after the head, or when the link is no longer in the list.
    node = before && before->getNext() == link ? before : nullptr;
    return link;
}
