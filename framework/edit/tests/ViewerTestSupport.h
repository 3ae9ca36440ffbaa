#pragma once

// The viewers' test kit: an informer over a small three-level tree of named nodes with icons and
// a second column it draws itself, a window that records the messages it is sent, and a fixture
// that shows a tree view in such a window under the controls' headless set-up.

#include "framework/edit/tests/TreeTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GTool.h"
#include "framework/edit/GTreeSelection.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEdit.h"
#include "platform/PlatEditField.h"

#include <string>
#include <vector>

// Answers from the tree of TestNodes: leaves have a small icon, folders the built-in glyph, the
// second column shows each node's size, and renames, cell clicks and deletes are logged.
class ViewerInformer : public GTreeInformer {
public:
    ViewerInformer(GTree* tree, int32 informerFlags, bool withColumns)
        : GTreeInformer(tree, informerFlags), withColumns(withColumns) {
        leafIcon = paintBitmap(16, 16, [](UDrawPort& port) {
            port.setBrush(UBrush(UColor(0x3070D0u)));
            port.fillRect(URect(2, 2, 14, 14));
        });
    }
    ~ViewerInformer() override { leafIcon->release(); }

    int32 getIcon(CmObject* object, bool open, UBitmap** out) override {
        auto* node = dynamic_cast<TestNode*>(object);
        if (iconAnswer != 1) return iconAnswer;
        if (!node || node->folder) return 0;
        *out = leafIcon;
        return 1;
    }
    bool isFolder(CmObject* object, GTreeEntry* parent) override {
        auto* node = dynamic_cast<TestNode*>(object);
        return node && node->folder;
    }
    bool setupColumns(CmObject* object, UColumnList* list, bool forFolder) override {
        if (!withColumns) return false;
        list->addColumn(150, "Name");
        list->addColumn(60, "Size");
        return true;
    }
    bool drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) override {
        if (column != 1 || !entry || !entry->dataObject) return false;
        const std::string text = std::to_string(textOf(entry->dataObject).size() * 10) + " kB";
        port->setFont(*getFont());
        port->drawStringInRect(text.c_str(), *cell, 1, 3);
        return true;
    }
    bool rename(GTreeEntry* entry, const char* newName) override {
        log.push_back(std::string("rename ") + newName);
        if (auto* node = dynamic_cast<TestNode*>(entry->dataObject)) node->setName(newName);
        return true;
    }
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override {
        log.push_back("cell " + textOf(entry->dataObject) + " " + std::to_string(column) + " " + std::to_string(kind));
        return false;
    }
    int32 deleteEntries(CmContainer* entries) override { return deleteAnswer; }

    std::string textOf(CmObject* object) {
        const char* text = object ? getText(object) : nullptr;
        return text ? text : "-";
    }

    UDIBitmap* leafIcon;
    bool withColumns;
    int32 iconAnswer = 1;
    int32 deleteAnswer = 0;
    std::vector<std::string> log;
};

// A document window that keeps the names of the messages it is sent.
class ViewerWindow : public UDocWindow {
public:
    ViewerWindow(const URect& frame, int32 style) : UDocWindow(frame, style, "viewers") {}
    int32 notify(FMessage* message) override {
        messages.push_back(message->getName().str());
        if (message->hasName("Entry Selected"))
            entries.push_back(dynamic_cast<GTreeEntry*>(message->getObject("Entry")));
        return UDocWindow::notify(message);
    }
    std::vector<std::string> messages;
    std::vector<GTreeEntry*> entries;
};

// Root / { Fruit / { apple, apricot, banana }, Tools / { Hammer / { claw }, saw }, readme }: the
// entries stand for TestNodes (held by the tree) inserted in that order, not sorted.
class ViewerFixture : public ControlFixture {
protected:
    ViewerFixture() {
        GActionProcessor::historyLimit = -1;
        previousProcessor = GActionProcessor::defaultProcessor;
        processor = GActionProcessor::defaultProcessor = new GActionProcessor;
        if (!UClipboard::instance) UClipboard::instance = ownClipboard = new UClipboard;
        GTreeViewerBase::resetEditTag();
        root = new TestNode("Root", true);
        tree = new GTree(nullptr, root, GTree::kTreeRetainObjects);
        auto folder = [&](GTreeEntry* parent, const char* name) {
            return tree->insertObject(parent, nodes.emplace_back(new TestNode(name, true)), nullptr, -1);
        };
        // The tree has no informer yet to tell it that leaves are no folders.
        auto leaf = [&](GTreeEntry* parent, const char* name) {
            GTreeEntry* entry = tree->insertObject(parent, nodes.emplace_back(new TestNode(name, false)), nullptr, -1);
            entry->flags &= ~GTreeEntry::kEntryFolder;
            return entry;
        };
        fruit = folder(tree->root, "Fruit");
        apple = leaf(fruit, "apple");
        apricot = leaf(fruit, "apricot");
        banana = leaf(fruit, "banana");
        tools = folder(tree->root, "Tools");
        hammer = folder(tools, "Hammer");
        claw = leaf(hammer, "claw");
        saw = leaf(tools, "saw");
        readme = leaf(tree->root, "readme");
    }
    ~ViewerFixture() override {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        FMessenger::instance->dispatch();
        processor->clearHistory();
        releaseObject(processor);
        GActionProcessor::defaultProcessor = previousProcessor;
        releaseObject(informer);
        releaseObject(tree);
        for (TestNode* node : nodes)
            node->release();
        root->release();
        if (ownClipboard) {
            UClipboard::instance = nullptr;
            ownClipboard->release();
        }
    }

    // A tree view over the fixture's tree in a shown window of 260 x 200; every folder expanded.
    GTreeViewer* showTree(int32 options, bool withColumns = false, int32 informerFlags = 0) {
        informer = new ViewerInformer(tree, informerFlags, withColumns);
        tree->expandAll(true);
        view = new GTreeView(URect(0, 0, 260, 200), informer, options, 0x13, 18);
        window = new ViewerWindow(URect(100, 100, 360, 300), UWindow::kNoTitleBar);
        window->setBackground(UBrush(UColor(0xE8E8E8u)));
        window->addView(view);
        window->show();
        window->setDrawingSuspended(false);
        windows.push_back(window);
        viewer = view->getTreeViewer();
        viewer->updateSize(true, true);
        controller.setFocus(viewer);
        return viewer;
    }
    GTreeSelection* selected() { return viewer->getTreeSelection(); }
    // The texts of the selected entries in the order they were added.
    std::vector<std::string> selectedTexts() {
        std::vector<std::string> out;
        for (CmLinkedListNode* node = selected()->getEntries().getHead(); node; node = node->next)
            out.push_back(tree->getText(static_cast<GTreeEntry*>(node->element)));
        return out;
    }
    std::string anchorText() { return viewer->getAnchor() ? tree->getText(viewer->getAnchor()) : "-"; }
    // The middle of an entry's text.
    UPoint pointOn(GTreeEntry* entry) {
        GTreeRow row;
        row.entry = entry;
        URect rect;
        EXPECT_TRUE(viewer->getEntryRectOf(row, rect));
        return UPoint(rect.right - 6, (rect.top + rect.bottom) / 2);
    }
    // Beside an entry's text, in its row: a press there tracks instead of dragging.
    UPoint pointBeside(GTreeEntry* entry) { return UPoint(220, pointOn(entry).y); }
    void select(GTreeEntry* entry) {
        viewer->showEntry(nullptr, false, false);
        viewer->showEntry(entry, false, false);
    }
    // A press already released when the viewer looks at the button: no tracking, no drag.
    bool tap(const UPoint& at, int32 modifiers = 0, int32 clicks = 1) {
        controller.setModifiers(modifiers);
        controller.setClickCount(clicks);
        plat::setCurrentButtons(0);
        const bool handled = viewer->mouseDown(at);
        controller.setModifiers(0);
        controller.setClickCount(1);
        return handled;
    }
    bool key(uint8 virtualKey, uint8 modifiers = 0, char character = 0) {
        return viewer->keyDown(UKeyCode(character, virtualKey, modifiers));
    }
    int32 sendEdit(const char* message, const char* name) {
        auto* action = new GAction("Edit", name);
        FMessage asking(message);
        asking.setObject(GAction::kActionArgument, action, 1);
        return viewer->notify(&asking);
    }

    GActionProcessor* processor = nullptr;
    GActionProcessor* previousProcessor = nullptr;
    UClipboard* ownClipboard = nullptr;
    TestNode* root = nullptr;
    std::vector<TestNode*> nodes;
    GTree* tree = nullptr;
    ViewerInformer* informer = nullptr;
    GTreeView* view = nullptr;
    ViewerWindow* window = nullptr;
    GTreeViewer* viewer = nullptr;
    GTreeEntry *fruit, *apple, *apricot, *banana, *tools, *hammer, *claw, *saw, *readme;
};
