#include "framework/object/CmDLinkedList.h"

#include <new>

CM_IMPLEMENT_CLASS(CmDLinkedList, CmContainer, 0)

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmContainer() {
    copyFrom(other);
}

CmDLinkedList::CmDLinkedList(const CmContainer& other) : CmContainer() {
    copyFrom(other);
}

CmDLinkedList& CmDLinkedList::operator=(const CmDLinkedList& other) {
    if (&other != this) {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmDLinkedList::~CmDLinkedList() {
    removeAll();
}

CmDLinkedListNode* CmDLinkedList::findNode(const CmObject* obj) const {
    for (CmDLinkedListNode* n = head; n; n = n->next)
        if (n->element == obj) return n;
    return nullptr;
}

CmDLinkedListNode* CmDLinkedList::findEqualNode(CmObject* key) const {
    for (CmDLinkedListNode* n = head; n; n = n->next)
        if (n->element->isEqual(key)) return n;
    return nullptr;
}

CmDLinkedListNode* CmDLinkedList::nodeAt(int32 index) const {
    if (index < 0 || index >= size) return nullptr;
    CmDLinkedListNode* n = head;
    while (n && index-- > 0)
        n = n->next;
    return n;
}

CmDLinkedListNode* CmDLinkedList::nodeOf(CmIterator& iterator) const {
    auto* own = dynamic_cast<CmDLinkedListIterator*>(&iterator);
    return own && own->list == this ? own->node : nullptr;
}

bool CmDLinkedList::link(CmDLinkedListNode* before, CmDLinkedListNode* after, CmObject* obj) {
    auto* node = new (std::nothrow) CmDLinkedListNode;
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
    CmDLinkedListNode* node = obj ? findNode(obj) : nullptr;
    if (!node) return false;
    releaseElement(unlink(node));
    return true;
}

bool CmDLinkedList::removeCurrent(CmIterator& iterator) {
    CmObject* obj = iterator.current();
    CmDLinkedListNode* node = obj ? findNode(obj) : nullptr;
    if (!node) return false;
    // The iterator must not be left on a freed node.
    auto* own = dynamic_cast<CmDLinkedListIterator*>(&iterator);
    if (own && own->list == this && own->node == node) own->node = node->next;
    releaseElement(unlink(node));
    return true;
}

bool CmDLinkedList::removeAt(int32 index) {
    return removeElement(at(index));
}

void CmDLinkedList::removeAll() {
    // Detached first, so that releasing an element never meets a half-freed chain.
    CmDLinkedListNode* n = head;
    head = tail = nullptr;
    size = 0;
    while (n) {
        CmDLinkedListNode* following = n->next;
        CmObject* element = n->element;
        delete n;
        releaseElement(element);
        n = following;
    }
}

CmObject* CmDLinkedList::at(int32 index) const {
    CmDLinkedListNode* n = nodeAt(index);
    return n ? n->element : nullptr;
}

CmObject* CmDLinkedList::find(CmObject* obj) const {
    CmDLinkedListNode* n = obj ? findEqualNode(obj) : nullptr;
    return n ? n->element : nullptr;
}

bool CmDLinkedList::contains(CmObject* obj) const {
    return find(obj) != nullptr;
}

int32 CmDLinkedList::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        for (CmDLinkedListNode* node = head; node; node = node->next)
            if (node->element->isEqual(obj)) n++;
    return n;
}

CmIterator* CmDLinkedList::newIterator() const {
    return new CmDLinkedListIterator(*this);
}

bool CmDLinkedList::insertAt(int32 index, CmObject* obj) {
    CmDLinkedListNode* n = nodeAt(index);
    return n && obj && link(n->previous, n, obj);
}

bool CmDLinkedList::insertBefore(CmIterator& iterator, CmObject* obj) {
    CmDLinkedListNode* n = nodeOf(iterator);
    return n && obj && link(n->previous, n, obj);
}

bool CmDLinkedList::insertAfter(CmIterator& iterator, CmObject* obj) {
    CmDLinkedListNode* n = nodeOf(iterator);
    return n && obj && link(n, n->next, obj);
}

bool CmDLinkedList::insertBefore(CmObject* key, CmObject* obj) {
    CmDLinkedListNode* n = key && obj ? findEqualNode(key) : nullptr;
    return n && link(n->previous, n, obj);
}

bool CmDLinkedList::insertAfter(CmObject* key, CmObject* obj) {
    CmDLinkedListNode* n = key && obj ? findEqualNode(key) : nullptr;
    return n && link(n, n->next, obj);
}

bool CmDLinkedList::replaceAt(int32 index, CmObject* obj) {
    CmDLinkedListNode* n = nodeAt(index);
    if (!n || !obj) return false;
    // Retained before the old one is released, so replacing an element by itself keeps it alive.
    CmObject* old = n->element;
    retainElement(obj);
    n->element = obj;
    releaseElement(old);
    return true;
}

CmObject* CmDLinkedList::removeFirst() {
    return head ? unlink(head) : nullptr;
}

CmObject* CmDLinkedList::removeLast() {
    return tail ? unlink(tail) : nullptr;
}

int32 CmDLinkedList::indexOfEqual(CmObject* obj) const {
    if (!obj) return -1;
    int32 i = 0;
    for (CmDLinkedListNode* n = head; n; n = n->next, i++)
        if (n->element->isEqual(obj)) return i;
    return -1;
}

int32 CmDLinkedList::indexOfCurrent(CmIterator& iterator) const {
    CmObject* cur = iterator.current();
    if (!cur) return -1;
    int32 i = 0;
    for (CmDLinkedListNode* n = head; n; n = n->next, i++)
        if (n->element == cur) return i;
    return -1;
}

CmObject* CmDLinkedListIterator::next() {
    if (!node) return nullptr;
    CmObject* element = node->element;
    node = node->next;
    return element;
}

CmObject* CmDLinkedListIterator::previous() {
    if (!node) return nullptr;
    CmObject* element = node->element;
    node = node->previous;
    return element;
}
