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
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmLinkedList::~CmLinkedList() {
    removeAll();
}

CmLinkedListNode* CmLinkedList::findNode(const CmObject* obj, CmLinkedListNode** predecessor) const {
    CmLinkedListNode* before = nullptr;
    for (CmLinkedListNode* n = head; n; before = n, n = n->next)
        if (n->element == obj) {
            if (predecessor) *predecessor = before;
            return n;
        }
    return nullptr;
}

CmLinkedListNode* CmLinkedList::findEqualNode(CmObject* key, CmLinkedListNode** predecessor) const {
    CmLinkedListNode* before = nullptr;
    for (CmLinkedListNode* n = head; n; before = n, n = n->next)
        if (n->element->isEqual(key)) {
            if (predecessor) *predecessor = before;
            return n;
        }
    return nullptr;
}

CmLinkedListNode* CmLinkedList::nodeAt(int32 index) const {
    if (index < 0 || index >= size) return nullptr;
    CmLinkedListNode* n = head;
    while (n && index-- > 0)
        n = n->next;
    return n;
}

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
    if (!obj) return false;
    CmLinkedListNode* before = nullptr;
    CmLinkedListNode* node = findNode(obj, &before);
    if (!node) return false;
    releaseElement(unlink(node, before));
    return true;
}

bool CmLinkedList::remove(CmObject* obj) {
    return removeElement(obj);
}

bool CmLinkedList::removeCurrent(CmIterator& iterator) {
    CmObject* obj = iterator.current();
    if (!obj) return false;
    CmLinkedListNode* before = nullptr;
    CmLinkedListNode* node = findNode(obj, &before);
    if (!node) return false;
    // The iterator must not be left on a freed node.
    auto* own = dynamic_cast<CmLinkedListIterator*>(&iterator);
    if (own && own->list == this && own->node == node) own->node = node->next;
    releaseElement(unlink(node, before));
    return true;
}

bool CmLinkedList::removeAt(int32 index) {
    return removeElement(at(index));
}

void CmLinkedList::removeAll() {
    // Detached first, so that releasing an element never meets a half-freed chain.
    CmLinkedListNode* n = head;
    head = tail = nullptr;
    size = 0;
    while (n) {
        CmLinkedListNode* following = n->next;
        CmObject* element = n->element;
        delete n;
        releaseElement(element);
        n = following;
    }
}

CmObject* CmLinkedList::at(int32 index) const {
    CmLinkedListNode* n = nodeAt(index);
    return n ? n->element : nullptr;
}

CmObject* CmLinkedList::find(CmObject* obj) const {
    if (!obj) return nullptr;
    CmLinkedListNode* n = findEqualNode(obj, nullptr);
    return n ? n->element : nullptr;
}

bool CmLinkedList::contains(CmObject* obj) const {
    return find(obj) != nullptr;
}

bool CmLinkedList::containsPointer(CmObject* obj) const {
    return obj && findNode(obj, nullptr);
}

int32 CmLinkedList::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        for (CmLinkedListNode* node = head; node; node = node->next)
            if (node->element->isEqual(obj)) n++;
    return n;
}

CmIterator* CmLinkedList::newIterator() const {
    return new CmLinkedListIterator(*this);
}

bool CmLinkedList::insertAt(int32 index, CmObject* obj) {
    if (!obj || index < 0 || index > size) return false;
    if (index == size) return add(obj);
    if (index == 0) return addFirst(obj);
    CmLinkedListIterator it(*this);
    it.node = nodeAt(index);
    return insertBefore(it, obj);
}

bool CmLinkedList::insertBefore(CmIterator& iterator, CmObject* obj) {
    CmObject* cur = iterator.current();
    if (!cur || !obj || size == 0) return false;
    CmLinkedListNode* before = nullptr;
    return findNode(cur, &before) && linkAfter(before, obj);
}

bool CmLinkedList::insertAfter(CmIterator& iterator, CmObject* obj) {
    CmObject* cur = iterator.current();
    if (!cur || !obj || size == 0) return false;
    CmLinkedListNode* node = findNode(cur, nullptr);
    return node && linkAfter(node, obj);
}

bool CmLinkedList::insertBefore(CmObject* key, CmObject* obj) {
    if (!key || !obj) return false;
    CmLinkedListNode* before = nullptr;
    return findEqualNode(key, &before) && linkAfter(before, obj);
}

bool CmLinkedList::insertAfter(CmObject* key, CmObject* obj) {
    if (!key || !obj) return false;
    CmLinkedListNode* node = findEqualNode(key, nullptr);
    return node && linkAfter(node, obj);
}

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
    CmLinkedListNode* n = nodeAt(index);
    if (!n || !obj) return false;
    // Retained before the old one is released, so replacing an element by itself keeps it alive.
    CmObject* old = n->element;
    retainElement(obj);
    n->element = obj;
    releaseElement(old);
    return true;
}

CmObject* CmLinkedList::removeFirst() {
    return head ? unlink(head, nullptr) : nullptr;
}

CmObject* CmLinkedList::removeLast() {
    if (!tail) return nullptr;
    CmLinkedListNode* before = nullptr;
    for (CmLinkedListNode* n = head; n != tail; n = n->next)
        before = n;
    return unlink(tail, before);
}

int32 CmLinkedList::indexOfEqual(CmObject* obj) const {
    if (!obj) return -1;
    int32 i = 0;
    for (CmLinkedListNode* n = head; n; n = n->next, i++)
        if (n->element->isEqual(obj)) return i;
    return -1;
}

int32 CmLinkedList::indexOfCurrent(CmIterator& iterator) const {
    CmObject* cur = iterator.current();
    if (!cur) return -1;
    int32 i = 0;
    for (CmLinkedListNode* n = head; n; n = n->next, i++)
        if (n->element == cur) return i;
    return -1;
}

bool CmLinkedList::appendAll(const CmContainer& source) {
    // A snapshot of the count, so that appending a list to itself ends.
    const int32 count = source.getCount();
    std::unique_ptr<CmIterator> it(source.newIterator());
    for (int32 i = 0; it && i < count && !it->isDone(); i++)
        add(it->next());
    return true;
}

CmObject* CmLinkedListIterator::next() {
    if (!node) return nullptr;
    CmObject* element = node->element;
    node = node->next;
    return element;
}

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
