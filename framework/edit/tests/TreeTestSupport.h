/*
 * Supplies tree tests with a small data model, an informer and a dependent that record the calls
 * reaching them, and helpers that turn a tree into lists of text. A test builds TestNodes, lets a
 * GTree query them through RecordingInformer, and compares the log or the texts with what it
 * expects. The informer's public settings decide its answers, so refusals can be tested without
 * another class.
 */
#pragma once

#include "framework/edit/GModel.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/foundation/FDependencies.h"
#include "framework/object/CmIDLinkedList.h"
#include "framework/object/CmLinkedList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// A data object of the fixtures: a named model that is a folder or a leaf, with its children.
class TestNode : public GModel {
public:
    TestNode(const char* name, bool folder) : GModel(name), folder(folder) {
        // Owning mode ties the children's lifetime to this list, so a test releases just the top
        // node. Pointers returned by add and child are borrowed.
        children.setOwnership(CmContainer::kOwning);
    }
    // The new child belongs to this node.
    TestNode* add(const char* name, bool isFolder) {
        auto* child = new TestNode(name, isFolder);
        children.add(child);
        return child;
    }
    TestNode* child(int32 index) const { return static_cast<TestNode*>(children.at(index)); }

    bool folder;
    CmLinkedList children;
};

// An informer over TestNodes that logs what the tree asks and answers from its settings.
class RecordingInformer : public GTreeInformer {
public:
    explicit RecordingInformer(GTree* tree, int32 informerFlags = 0) : GTreeInformer(tree, informerFlags) {}

    bool isFolder(CmObject* object, GTreeEntry* parent) override {
        auto* node = dynamic_cast<TestNode*>(object);
        return node && node->folder;
    }
    // Rejection goes by the entry's address, so an entry must exist before a test can put it in
    // rejected.
    bool accept(GTreeEntry* entry) override { return !rejected.count(entry); }
    // The request is logged but declined, with out and options untouched.
    bool getSubEntries(GTreeEntry* entry, CmContainer* out, int32* options) override {
        log.push_back("sub-entries " + textOf(entry->dataObject));
        return false;
    }
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override {
        log.push_back("children " + textOf(object));
        auto* node = dynamic_cast<TestNode*>(object);
        // The request is logged before this check, so a refused one still shows in the log.
        // Options are written just when children are supplied.
        if (!answerChildren || !node) return false;
        for (CmLinkedListNode* n = node->children.getHead(); n; n = n->next)
            out->add(n->element);
        *options = childOptions;
        return true;
    }
    // Gives the configured value whatever the node really holds, so a test can make the answer
    // disagree with the children.
    int32 hasChildren(CmObject* object, bool foldersOnly) override {
        log.push_back("has children " + textOf(object));
        return knownChildren;
    }
    // Logs the request and gives the configured permission. The TestNodes themselves are not
    // changed, here or in moveObjects and insertObjects.
    bool removeObjects(CmContainer* objects, CmObject* parent) override {
        log.push_back("remove " + textsOf(objects) + " from " + textOf(parent));
        return allowRemove;
    }
    bool moveObjects(CmContainer* objects, CmObject* from, CmObject* to) override {
        log.push_back("move " + textsOf(objects) + " from " + textOf(from) + " to " + textOf(to));
        return allowMove;
    }
    bool insertObjects(CmContainer* objects, GTreeEntry* parent) override {
        log.push_back("insert " + textsOf(objects));
        return allowInsert;
    }
    // Drag and drop questions are answered without a log entry, so they do not disturb the
    // expected order of the other calls.
    bool canDrop(CmObject* dragged, CmObject* target) override { return allowDrop; }
    bool canDrag(CmObject* object, bool nested) override { return !undraggable.count(object); }

    // A dash stands for a null object as well as for an object without text.
    std::string textOf(CmObject* object) {
        const char* text = object ? getText(object) : nullptr;
        return text ? text : "-";
    }
    std::string textsOf(CmContainer* objects) {
        std::string out;
        // The caller owns the iterator and must delete it. The texts are joined by commas without
        // spaces, so two objects a and b give "a,b".
        CmIterator* it = objects->newIterator();
        while (CmObject* object = it->next())
            out += (out.empty() ? "" : ",") + textOf(object);
        delete it;
        return out;
    }

    std::vector<std::string> log;
    std::set<GTreeEntry*> rejected;
    std::set<CmObject*> undraggable;
    bool answerChildren = true;
    int32 childOptions = 0;
    int32 knownChildren = -1;
    bool allowRemove = true;
    bool allowMove = true;
    bool allowInsert = true;
    bool allowDrop = true;
};

// Stands in for a viewer: records the update calls it receives with the row's flags at the time.
class RecordingDependent : public CmObject {
public:
    struct Call {
        CmObject* sender;
        int32 message;
        uint16 flags;
    };
    void update(CmObject* sender, int32 message) override {
        auto* entry = dynamic_cast<GTreeEntry*>(sender);
        // The flags are copied now because the entry may change after the call. A sender that is
        // not a tree entry is recorded with 0, which looks the same as an entry without flags.
        calls.push_back({sender, message, entry ? entry->flags : uint16(0)});
    }
    std::vector<Call> calls;
};

// The texts of an entry's sub-entries in list order.
inline std::vector<std::string> subTexts(GTree& tree, GTreeEntry* entry) {
    std::vector<std::string> out;
    for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling()) {
        const char* text = tree.getText(sub);
        out.push_back(text ? text : "-");
    }
    return out;
}

// The texts and depths an iterator visits forwards from where it stands.
inline std::vector<std::string> walk(GTree& tree, GTreeIterator& it) {
    std::vector<std::string> out;
    while (!it.isDone()) {
        // The depth has to be read before next moves the iterator on, or it would belong to the
        // following entry. An entry "a" at depth 1 becomes "1a".
        const int32 depth = it.getDepth();
        const char* text = tree.getText(it.next());
        out.push_back(std::to_string(depth) + (text ? text : "-"));
    }
    // The iterator was passed by reference and now stands at its end, so a second walk gives an
    // empty list unless it is repositioned.
    return out;
}

// Delivers the deferred changes queued so far.
inline void deliverChanges() {
    FDependencies::instance->deliverDeferredChanges(nullptr);
}
