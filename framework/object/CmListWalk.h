#pragma once

#include "framework/object/CmContainer.h"

// Walks from the head shared by the object lists, over any node with `next` and either an
// `element` or, for the intrusive lists, being the element itself. Their nodes never hold null.
struct CmListWalk {
    template <class Node> static CmObject* elementOf(Node* node) {
        if constexpr (requires { node->element; })
            return node ? node->element : nullptr;
        else
            return node;
    }
    template <class Node> static Node* nextOf(Node* node) { return node->next; }

    // The first node holding this very pointer, and the node before it when asked; null for null.
    template <class Node> static Node* findPointer(Node* head, const CmObject* obj, Node** predecessor = nullptr) {
        return obj ? first(
                         head, [obj](CmObject* e) { return e == obj; }, predecessor)
                   : nullptr;
    }

    // The first node whose element e has e->isEqual(key); null for null.
    template <class Node> static Node* findEqual(Node* head, CmObject* key, Node** predecessor = nullptr) {
        return key ? first(
                         head, [key](CmObject* e) { return e->isEqual(key); }, predecessor)
                   : nullptr;
    }

    template <class Node> static int32 indexOfPointer(Node* head, const CmObject* obj) {
        return obj ? indexOf(head, [obj](CmObject* e) { return e == obj; }) : -1;
    }

    template <class Node> static int32 indexOfEqual(Node* head, CmObject* obj) {
        return obj ? indexOf(head, [obj](CmObject* e) { return e->isEqual(obj); }) : -1;
    }

    template <class Node> static int32 occurrencesOf(Node* head, CmObject* obj) {
        int32 n = 0;
        if (obj)
            for (Node* node = head; node; node = node->next)
                if (elementOf(node)->isEqual(obj)) n++;
        return n;
    }

    // The node at index of a chain of count nodes, or null.
    template <class Node> static Node* nodeAt(Node* head, int32 count, int32 index) {
        if (index < 0 || index >= count) return nullptr;
        Node* n = head;
        while (n && index-- > 0)
            n = n->next;
        return n;
    }

    // Releases node's element by owner's mode and stores obj (retained) there; false for null.
    template <class Node> static bool replace(Node* node, CmObject* obj, const CmContainer& owner) {
        if (!node || !obj) return false;
        // Retained before the old one is released, so replacing an element by itself keeps it alive.
        CmObject* old = node->element;
        owner.retainElement(obj);
        node->element = obj;
        owner.releaseElement(old);
        return true;
    }

    // Frees a chain already detached from its list, releasing each element by owner's mode once
    // its node is gone, so that releasing an element never meets a half-freed chain.
    template <class Node> static void freeChain(Node* head, const CmContainer& owner) {
        while (head) {
            Node* following = head->next;
            CmObject* element = head->element;
            delete head;
            owner.releaseElement(element);
            head = following;
        }
    }

private:
    template <class Node, class Match> static Node* first(Node* head, Match match, Node** predecessor) {
        Node* before = nullptr;
        for (Node* n = head; n; before = n, n = n->next)
            if (match(elementOf(n))) {
                if (predecessor) *predecessor = before;
                return n;
            }
        return nullptr;
    }

    template <class Node, class Match> static int32 indexOf(Node* head, Match match) {
        int32 i = 0;
        for (Node* n = head; n; n = n->next, i++)
            if (match(elementOf(n))) return i;
        return -1;
    }
};

// The forward walk of an object list's iterator over its nodes; the lists add the backward step.
template <class List, class Node> class CmListIterator : public CmIterator {
public:
    explicit CmListIterator(const List& list) : list(&list), node(list.getHead()) {}

    bool isDone() override { return node == nullptr; }
    CmObject* next() override {
        if (!node) return nullptr;
        CmObject* element = CmListWalk::elementOf(node);
        node = CmListWalk::nextOf(node);
        return element;
    }
    CmObject* current() override { return CmListWalk::elementOf(node); }
    void toFirst() override { node = list->getHead(); }
    void toLast() override { node = list->getTail(); }

    // The node an iterator of list stands on; null for an iterator of anything else.
    static Node* nodeOf(CmIterator& iterator, const List* owner) {
        auto* own = dynamic_cast<CmListIterator*>(&iterator);
        return own && own->list == owner ? own->node : nullptr;
    }

    // Moves an iterator of list that stands on node on to the following node, before node is freed.
    static void leave(CmIterator& iterator, const List* owner, Node* freed) {
        auto* own = dynamic_cast<CmListIterator*>(&iterator);
        if (own && own->list == owner && own->node == freed) own->node = CmListWalk::nextOf(freed);
    }

protected:
    const List* list;
    Node* node;
};
