/*
 * Checks the informer that stands between a GTree and its viewers, and the composite informer that
 * passes questions on to sub-informers. updateEntry resorts or refills a row in the tree and then
 * sends the viewers a message with the matching bits, suspending their window's drawing when a
 * redraw is asked for. Further tests cover row order, default answers, selections, owners, the
 * shared row font and copies. An informer holds a reference to its tree, so the tests with a tree
 * on the stack release the informer before the tree goes out of scope.
 */
#include "framework/edit/GTreeInformer.h"

#include "TreeTestSupport.h"

#include "framework/edit/GSelection.h"
#include "framework/edit/GTreeObjectsInformer.h"
#include "framework/edit/GViewer.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A viewer that records what the informer tells it, with the window's state at the time.
class RecordingViewer : public GViewer {
public:
    RecordingViewer() : GViewer(URect(0, 0, 50, 50), nullptr) {}
    void update(CmObject* sender, int32 message) override {
        messages.push_back(message);
        UWindow* window = getWindow();
        // A viewer outside a window records false.
        suspended.push_back(window && window->isDrawingSuspended());
    }
    std::vector<int32> messages;
    std::vector<bool> suspended;
};

// A window that counts its paints.
class CountingWindow : public UWindow {
public:
    CountingWindow() : UWindow(URect(0, 0, 100, 100), 0, "counting") {}
    using UWindow::update;
    // Overriding this one overload would hide the other update functions of UWindow, which is why
    // the using declaration stands above. The call is counted and then passed on, so the window
    // still behaves as usual.
    void update(bool now) override {
        updates++;
        UWindow::update(now);
    }
    int32 updates = 0;
};

} // namespace

TEST(GTreeInformerTest, RowsCompareFoldersFirstThenTextsWithoutCase) {
    GTreeInformer informer;
    // The sign is the expected order of A against B. A folder "zzz" comes before a plain "aaa"
    // (-1) although its text is greater, "Same" equals "same", and a missing text equals an empty
    // one.
    struct Case {
        const char* textA;
        bool folderA;
        const char* textB;
        bool folderB;
        int sign;
    } cases[] = {
        {"abc", false, "ABD", false, -1}, {"abc", true, "ABD", true, -1},    {"zzz", true, "aaa", false, -1},
        {"aaa", false, "zzz", true, 1},   {"Same", false, "same", false, 0}, {nullptr, false, "", false, 0},
    };
    for (const Case& c : cases) {
        CmObject plain;
        GModel modelA(c.textA), modelB(c.textB);
        // A null text needs an object for which getText answers null. The default informer does so
        // for a plain CmObject, while a model without a name gives an empty text.
        GTreeEntry a(nullptr, nullptr, nullptr, c.textA ? static_cast<CmObject*>(&modelA) : &plain);
        GTreeEntry b(nullptr, nullptr, nullptr, &modelB);
        // Entries built this way start out as folders, so the flag is cleared where the case wants
        // a plain row.
        if (!c.folderA) a.flags &= ~GTreeEntry::kEntryFolder;
        if (!c.folderB) b.flags &= ~GTreeEntry::kEntryFolder;
        const int32 result = informer.compareEntries(&a, &b);
        // Only the sign counts, not the size. A result of -7, for instance, becomes 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << (c.textA ? c.textA : "null") << " " << c.textB;
    }
}

TEST(GTreeInformerTest, TheDefaultsAnswerForModelsOnly) {
    GTreeInformer informer;
    GModel unnamed;
    CmObject plain;
    EXPECT_STREQ(informer.getText(&unnamed), "");
    EXPECT_EQ(informer.getText(&plain), nullptr);
    EXPECT_EQ(informer.getText(nullptr), nullptr);
    // A deliberately wrong, non-null pointer that the test never follows. Finding null afterwards
    // shows that the call cleared the output itself.
    UBitmap* icon = reinterpret_cast<UBitmap*>(&plain);
    EXPECT_EQ(informer.getIcon(&unnamed, false, &icon), 0);
    EXPECT_EQ(icon, nullptr);
    icon = reinterpret_cast<UBitmap*>(&plain);
    EXPECT_FALSE(informer.getEntryIcon(nullptr, false, &icon));
    EXPECT_EQ(icon, nullptr);
    // -1 means the informer does not know, which is different from 0 for no children.
    EXPECT_EQ(informer.hasChildren(&unnamed, false), -1);
    EXPECT_TRUE(informer.removeObjects(nullptr, nullptr));
    EXPECT_TRUE(informer.canRename(&plain));
    EXPECT_EQ(informer.getSelectionObject(&plain), &plain);
    EXPECT_EQ(informer.getTree(), nullptr);
    CmLinkedList dropped, out;
    dropped.add(&plain);
    dropped.add(&unnamed);
    // By default the dropped objects pass through unchanged, the plain object as well as the
    // model.
    EXPECT_TRUE(informer.convertDropped(&dropped, &out));
    EXPECT_EQ(out.getCount(), 2);
    EXPECT_EQ(informer.getViewer(0), nullptr);
}

TEST(GTreeInformerTest, UpdatingARowResortsItOrRefillsItFromTheInformer) {
    auto* rootNode = new TestNode("Root", true);
    TestNode* folder = rootNode->add("Folder", true);
    folder->add("inner", false);
    TestNode* leaf = rootNode->add("b leaf", false);
    rootNode->add("c leaf", false);
    GTree tree(nullptr, rootNode, GTree::kTreeRetainObjects | GTree::kTreeSortEntries);
    auto* informer = new RecordingInformer(&tree);
    // Expanding the root creates the rows of its direct children. The row of "Folder" is filled
    // only further down, so both kinds of update can be tested.
    ASSERT_TRUE(tree.setExpanded(tree.root, true));
    RecordingDependent viewer;
    informer->addViewer(&viewer);

    // A row never filled is only resorted.
    GTreeEntry* leafEntry = tree.findEntry(leaf);
    // The new name belongs behind "c leaf", so the row has to move to the end for the order to be
    // right.
    leaf->setName("d leaf");
    // The second argument asks for a redraw and the third for a refill. The viewer gets
    // kUpdateRefilled even though this row was only resorted; the entry's flags tell the two
    // apart.
    informer->updateEntry(leaf, false, true);
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_EQ(viewer.calls[0].sender, leafEntry);
    EXPECT_EQ(viewer.calls[0].message, GTreeInformer::kUpdateRefilled);
    EXPECT_FALSE(viewer.calls[0].flags & GTreeEntry::kEntryRefilling);
    EXPECT_TRUE(viewer.calls[0].flags & GTreeEntry::kEntryResorted);
    EXPECT_EQ(subTexts(tree, tree.root), (Texts{"Folder", "c leaf", "d leaf"}));
    EXPECT_EQ(tree.root->lastSubEntry(), leafEntry);

    // A filled row is announced, refilled, and announced again.
    viewer.calls.clear();
    GTreeEntry* folderEntry = tree.findEntry(folder);
    ASSERT_TRUE(tree.fill(folderEntry));
    // Filling the folder has just logged its own questions, and only those of the refill are
    // wanted below.
    informer->log.clear();
    // Takes the entry itself here, where the call above passed the object behind the row.
    informer->updateEntry(folderEntry, true, true);
    ASSERT_EQ(viewer.calls.size(), 2u);
    // The first message carries no bits and comes while the refilling flag is set, so a viewer can
    // prepare before the old sub-entries go. The second combines both bits, and by the end the
    // flag is cleared.
    EXPECT_EQ(viewer.calls[0].message, 0);
    EXPECT_TRUE(viewer.calls[0].flags & GTreeEntry::kEntryRefilling);
    EXPECT_EQ(viewer.calls[1].message, GTreeInformer::kUpdateRefilled | GTreeInformer::kUpdateRedraw);
    EXPECT_FALSE(folderEntry->flags & GTreeEntry::kEntryRefilling);
    EXPECT_EQ(informer->log, (Texts{"sub-entries Folder", "children Folder"}));

    // The collapsed root comes back expanded after a refill while a viewer shows it.
    ASSERT_TRUE(tree.setExpanded(tree.root, false));
    // The refill expands the root again although it was collapsed just before; a viewer is
    // attached at this point.
    informer->updateEntry(tree.root, false, true);
    EXPECT_TRUE(tree.root->flags & GTreeEntry::kEntryExpanded);

    // An object without a row, and no tree, change nothing.
    viewer.calls.clear();
    CmObject stranger;
    informer->updateEntry(&stranger, true, true);
    informer->updateEntry(nullptr, true, true);
    // This informer has no tree, so even a valid entry of another tree must not lead to a message.
    GTreeInformer lonely;
    lonely.addViewer(&viewer);
    lonely.updateEntry(tree.root, true, true);
    EXPECT_TRUE(viewer.calls.empty());
    lonely.removeViewer(&viewer);
    // The viewer is a local object, so both informers must forget it before the test ends.
    informer->removeViewer(&viewer);
    informer->release();
    rootNode->release();
}

TEST(GTreeInformerTest, ARedrawPaintsTheViewersWindowOnceAndWithoutViewersNoWindow) {
    GTree tree("Root", nullptr, 0);
    auto* informer = new GTreeInformer(&tree, 0);
    GTreeEntry* entry = tree.insertFolder(tree.root, "row", -1);
    auto* window = new CountingWindow;
    // Gives the window a known state, so that the suspension seen by the viewer below can only
    // come from the informer.
    window->setDrawingSuspended(false);

    // The informer reaches a window only through its viewers. With none attached, the redraw has
    // nothing to act on.
    informer->updateEntry(entry, true, false);
    EXPECT_EQ(window->updates, 0);
    EXPECT_FALSE(window->isDrawingSuspended());

    auto* viewer = new RecordingViewer;
    window->addView(viewer);
    informer->addViewer(viewer);
    // Drawing is suspended before the viewer is told and resumed afterwards, followed by a single
    // window update. However much a viewer changes during the message, the window is painted once.
    informer->updateEntry(entry, true, false);
    EXPECT_EQ(viewer->messages, (std::vector<int32>{GTreeInformer::kUpdateRedraw}));
    EXPECT_EQ(viewer->suspended, (std::vector<bool>{true}));
    EXPECT_FALSE(window->isDrawingSuspended());
    EXPECT_EQ(window->updates, 1);

    // Without redraw the window is left alone.
    informer->updateEntry(entry, false, false);
    EXPECT_EQ(viewer->suspended.back(), false);
    EXPECT_EQ(window->updates, 1);
    // Detached first, because the viewer belongs to the window and goes away with it.
    informer->removeViewer(viewer);
    window->release();
    informer->release();
}

TEST(GTreeInformerTest, TheSelectionOfTheViewersIsCollectedOnce) {
    GTree tree("Root", nullptr, 0);
    auto* informer = new GTreeInformer(&tree, 0);
    auto* first = new RecordingViewer;
    auto* second = new RecordingViewer;
    informer->addViewer(first);
    informer->addViewer(second);
    GTreeEntry* row = tree.insertFolder(tree.root, "row", -1);
    CmObject one, two;
    // The object "one" is selected in both viewers, and the first viewer also has a row selected.
    // Together they cover duplicates and the difference between objects and tree entries.
    first->getSelection()->add(&one);
    first->getSelection()->add(row);
    second->getSelection()->add(&one);
    second->getSelection()->add(&two);

    CmLinkedList objects;
    // Four selected items give two results: "one" is added once and the row is left out because it
    // is a tree entry.
    EXPECT_TRUE(informer->collectSelection(&objects, true, nullptr));
    EXPECT_EQ(objects.getCount(), 2);
    EXPECT_EQ(objects.at(0), &one);
    EXPECT_EQ(objects.at(1), &two);
    // The list already holds both objects. The return value tells whether something was added, not
    // whether something is selected.
    EXPECT_FALSE(informer->collectSelection(&objects, true, nullptr)) << "nothing new";

    CmLinkedList rows;
    // The counterpart for rows: of the same selections, only the tree entry is collected.
    EXPECT_TRUE(tree.getSelectedEntries(&rows));
    EXPECT_EQ(rows.getCount(), 1);
    EXPECT_EQ(rows.at(0), row);
    CmLinkedList onlySecond;
    // The second argument decides here. For the same viewer, false adds nothing and true adds both
    // of its objects.
    EXPECT_FALSE(informer->collectSelection(&onlySecond, false, second));
    EXPECT_TRUE(informer->collectSelection(&onlySecond, true, second));
    EXPECT_EQ(onlySecond.getCount(), 2);

    for (RecordingViewer* viewer : {first, second}) {
        // Notifying is switched off so that emptying the selection sends no further changes. It
        // has to be emptied because "one" and "two" are local objects that end with the test.
        viewer->getSelection()->setNotifying(false);
        viewer->getSelection()->removeAll();
        informer->removeViewer(viewer);
        viewer->release();
    }
    // Delivers what is still queued while the informer and the tree exist.
    deliverChanges();
    informer->release();
}

TEST(GTreeInformerTest, OwnersAreFoundUpTheParentRows) {
    auto* rootNode = new TestNode("Root", true);
    // The tree adopts its objects, so neither rootNode nor the plain object below is released by
    // the test.
    GTree tree(nullptr, rootNode, GTree::kTreeAdoptObjects);
    auto* informer = new GTreeInformer(&tree, 0);
    GTreeEntry* folder = tree.insertFolder(tree.root, "Folder", -1);
    auto* plain = new CmObject;
    GTreeEntry* inner = tree.insertObject(folder, plain, nullptr, -1);
    // The search starts at the entry. Its object is a plain CmObject, the folder above gives no
    // match, and the root's node is a GModel.
    EXPECT_EQ(informer->findOwnerOfClass(inner, "GModel"), rootNode);
    EXPECT_EQ(informer->findOwnerOfClass(inner, "CmObject"), plain) << "the entry itself first";
    EXPECT_EQ(informer->findOwnerOfClass(inner, "GTree"), nullptr);
    // The cast picks the overload for entries, since a bare null would fit both.
    EXPECT_EQ(informer->findOwnerOfClass(static_cast<GTreeEntry*>(nullptr), "GModel"), nullptr);
    // Given an object, the search begins one level up. That is why the plain object does not find
    // itself, as it did through its entry above.
    EXPECT_EQ(informer->findOwnerOfClass(plain, "CmObject"), rootNode) << "from the parent row of its row";
    CmObject stranger;
    EXPECT_EQ(informer->findOwnerOfClass(&stranger, "CmObject"), nullptr);
    informer->release();
}

TEST(GTreeInformerTest, TheRowFontIsSharedAndColouredForSelectedRows) {
    GTreeInformer informer;
    UFont own;
    own.setColor(UColor(7));
    informer.appearance.setFont(own);
    informer.appearance.selectTextColor = UColor(12);
    // The pointer refers to one font that getFont recolours on each call. A caller must finish
    // with the colour before the next call: the same pointer reads 7 here and 12 after the call
    // for a selected row.
    UFont* font = informer.getFont();
    EXPECT_EQ(font->getColor(), UColor(7));
    GTreeInformer::selectedRowDrawing = true;
    EXPECT_EQ(informer.getFont(), font) << "one font for every call";
    EXPECT_EQ(font->getColor(), UColor(12));
    // The flag is static and thus shared by all informers, so it must be put back or it would
    // colour the fonts of later tests.
    GTreeInformer::selectedRowDrawing = false;
    EXPECT_EQ(informer.getFont()->getColor(), UColor(7));

    informer.appearance.setBrush(3);
    ASSERT_NE(informer.appearance.getBrush(), nullptr);
    EXPECT_EQ(informer.appearance.getBrush()->getColor(), UColor(3));

    UScheme scheme;
    // Colours 24 and 30 are made equal on purpose. reset takes the focus colour from 24, and with
    // this clash it falls back to UColor(12).
    scheme.setColor(24, UColor(uint16(1), uint16(2), uint16(3)));
    scheme.setColor(30, UColor(uint16(1), uint16(2), uint16(3)));
    scheme.setColor(31, UColor(uint16(9), uint16(9), uint16(9)));
    informer.appearance.scheme = &scheme;
    // reset also drops the font and brush set above. From then on getBrush hands out brush 28 of
    // the scheme instead of one of its own.
    informer.appearance.reset();
    EXPECT_EQ(informer.appearance.focusColor, UColor(12)) << "red where the focus would match the selection";
    EXPECT_EQ(informer.appearance.selectTextColor, scheme.getColor(31));
    EXPECT_EQ(informer.appearance.font, nullptr);
    EXPECT_EQ(informer.appearance.brush, nullptr);
    EXPECT_EQ(informer.appearance.getBrush(), &scheme.getBrush(28));
    // Now 24 differs from 30, so the focus colour is taken from the scheme again.
    scheme.setColor(24, UColor(uint16(4), uint16(5), uint16(6)));
    informer.appearance.reset();
    EXPECT_EQ(informer.appearance.focusColor, scheme.getColor(24));
    EXPECT_EQ(informer.appearance.dropColor, UColor(9));
    // The scheme is declared after the informer and therefore destroyed before it, so the informer
    // must not keep pointing to it.
    informer.appearance.scheme = nullptr;
}

TEST(GTreeInformerTest, ACopyHoldsItsOwnTreeBrushAndFont) {
    auto* tree = new GTree("Root", nullptr, 0);
    auto* informer = new GTreeInformer(tree, GTreeInformer::kInformerClipboard);
    informer->appearance.setBrush(5);
    informer->appearance.setFont(UFont());
    CmObject* copy = informer->clone();
    auto* twin = static_cast<GTreeInformer*>(copy);
    EXPECT_EQ(twin->tree, tree);
    EXPECT_EQ(twin->flags, int32(GTreeInformer::kInformerClipboard));
    EXPECT_NE(twin->appearance.brush, informer->appearance.brush);
    // The copy refers to the tree, but the tree keeps naming the original as its informer.
    EXPECT_EQ(tree->informer, informer);
    // The holders are the test, the original and the copy.
    EXPECT_EQ(tree->getRefCount(), 3);
    informer->release();
    // Releasing the original clears the tree's back pointer, even though the copy still holds the
    // tree.
    EXPECT_EQ(tree->informer, nullptr);
    copy->release();
    EXPECT_EQ(tree->getRefCount(), 1);
    tree->release();
}

// --- the objects informer ---

namespace {

// A sub-informer with fixed answers that logs its calls.
class FixedInformer : public GTreeInformer {
public:
    FixedInformer(Texts& log, const char* name, int32 icon, bool answer, const char* text = nullptr)
        : log(log), name(name), icon(icon), answer(answer), text(text) {}
    const char* getText(CmObject* object) override {
        log.push_back(name + " text");
        return text;
    }
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override {
        log.push_back(name + " icon");
        return icon;
    }
    bool accept(GTreeEntry* entry) override {
        log.push_back(name + " accept");
        return answer;
    }
    // Adds its children even when the answer is false, so a test can see whether the caller keeps
    // them.
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override {
        log.push_back(name + " children");
        for (CmObject* child : children)
            out->add(child);
        return answer;
    }
    int32 hasChildren(CmObject* object, bool foldersOnly) override { return answer ? 1 : 0; }
    bool canRename(CmObject* object) override { return answer; }
    bool isFolder(CmObject* object, GTreeEntry* parent) override { return answer; }

    // One log shared by several informers, so that it shows the order of the calls across all of
    // them. It must outlive every informer that writes to it.
    Texts& log;
    std::string name;
    int32 icon;
    // The reply to all yes-or-no questions. It is public so that a test can change it between
    // calls.
    bool answer;
    const char* text;
    std::vector<CmObject*> children;
};

} // namespace

TEST(GTreeObjectsInformerTest, WithoutSubInformersItDiffersFromTheBaseInTwoAnswers) {
    GTreeInformer base;
    GTreeObjectsInformer composite;
    GModel model("model");
    CmObject plain;
    GTreeEntry entry(nullptr, nullptr, nullptr, &model);
    UBitmap* icon = nullptr;
    CmLinkedList out;
    int32 options = 0;
    // Each row holds the answer of the base and of the composite to the same question, and the two
    // must agree. The calls run while the table is built, sharing icon, out and options.
    struct Row {
        const char* operation;
        int64 baseAnswer;
        int64 compositeAnswer;
    } rows[] = {
        {"getText", int64(base.getText(&model) == model.getName().str()),
         int64(std::string(composite.getText(&model)) == "model")},
        {"getText of a plain object", int64(base.getText(&plain) != nullptr),
         int64(composite.getText(&plain) != nullptr)},
        {"getIcon", base.getIcon(&model, false, &icon), composite.getIcon(&model, false, &icon)},
        {"getEntryIcon", base.getEntryIcon(&entry, false, &icon), composite.getEntryIcon(&entry, false, &icon)},
        {"rename", base.rename(&entry, "x"), composite.rename(&entry, "x")},
        {"isFolder", base.isFolder(&model, nullptr), composite.isFolder(&model, nullptr)},
        {"accept", base.accept(&entry), composite.accept(&entry)},
        {"getChildren", base.getChildren(&model, &out, &options), composite.getChildren(&model, &out, &options)},
        {"setupColumns", base.setupColumns(nullptr, nullptr, false), composite.setupColumns(nullptr, nullptr, false)},
        {"drawCell", base.drawCell(&entry, nullptr, nullptr, 0, 0), composite.drawCell(&entry, nullptr, nullptr, 0, 0)},
        {"cellEdited", base.cellEdited(&entry, 0, nullptr, nullptr), composite.cellEdited(&entry, 0, nullptr, nullptr)},
        {"canDrop", base.canDrop(&model, &plain), composite.canDrop(&model, &plain)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.baseAnswer, row.compositeAnswer) << row.operation;
    // These are the two differences. Without sub-informers the composite says 0 children where the
    // base says unknown, and it refuses renaming where the base allows it.
    EXPECT_EQ(base.hasChildren(&model, false), -1);
    EXPECT_EQ(composite.hasChildren(&model, false), 0) << "never unknown";
    EXPECT_TRUE(base.canRename(&model));
    EXPECT_FALSE(composite.canRename(&model));
    // A null informer is refused and leaves the list empty.
    EXPECT_FALSE(composite.addInformer(nullptr));
    EXPECT_TRUE(composite.getInformers().isEmpty());
}

TEST(GTreeObjectsInformerTest, SubInformersAreAskedInTurn) {
    Texts log;
    GTreeObjectsInformer composite;
    // The first has no icon (-1) and no text, the second has both but otherwise answers no, and
    // the third answers yes. Each question below therefore ends at a different informer.
    auto* noIcons = new FixedInformer(log, "first", -1, false);
    auto* second = new FixedInformer(log, "second", 1, false, "named");
    auto* third = new FixedInformer(log, "third", 1, true, "unused");
    CmObject childA, childB, childC;
    noIcons->children = {&childA};
    third->children = {&childB, &childC};
    for (GTreeInformer* informer : {static_cast<GTreeInformer*>(noIcons), static_cast<GTreeInformer*>(second),
                                    static_cast<GTreeInformer*>(third)})
        EXPECT_TRUE(composite.addInformer(informer));

    CmObject object;
    GTreeEntry entry(nullptr, nullptr, nullptr, &object);
    UBitmap* icon = nullptr;
    // The search goes on past -1 and stops at the second informer's 1, so the third is not asked.
    // Text works the same way, with null as the answer that is passed over.
    EXPECT_EQ(composite.getIcon(&object, false, &icon), 1);
    EXPECT_EQ(log, (Texts{"first icon", "second icon"})) << "a negative answer does not stop the search";
    log.clear();
    EXPECT_STREQ(composite.getText(&object), "named");
    EXPECT_EQ(log, (Texts{"first text", "second text"}));
    log.clear();
    // Refusals by the first two do not end the round, so the third is asked as well.
    EXPECT_TRUE(composite.accept(&entry));
    EXPECT_EQ(log, (Texts{"first accept", "second accept", "third accept"}));
    third->answer = false;
    EXPECT_TRUE(composite.accept(&entry)) << "true even when every one refuses";
    third->answer = true;
    log.clear();
    CmLinkedList children;
    int32 options = 0;
    // Children are gathered from all three: 1 from the first, 0 from the second and 2 from the
    // third. The first one's child counts although that informer answered false.
    EXPECT_TRUE(composite.getChildren(&object, &children, &options));
    EXPECT_EQ(log, (Texts{"first children", "second children", "third children"}));
    ASSERT_EQ(children.getCount(), 3);
    EXPECT_EQ(children.at(0), &childA);
    EXPECT_EQ(children.at(2), &childC);
    // One yes is enough here, since the first two informers answer 0.
    EXPECT_EQ(composite.hasChildren(&object, false), 1);
    EXPECT_TRUE(composite.canRename(&object));
    EXPECT_TRUE(composite.isFolder(&object, nullptr));
    // The third informer would answer yes for any object, so the false for null comes from the
    // composite itself.
    EXPECT_FALSE(composite.isFolder(nullptr, nullptr));
    EXPECT_EQ(composite.hasChildren(nullptr, false), 0);

    // A copy asks copies of its own.
    CmObject* copy = composite.clone();
    auto* twin = static_cast<GTreeObjectsInformer*>(copy);
    ASSERT_EQ(twin->getInformers().getCount(), 3);
    EXPECT_NE(twin->getInformers().at(0), noIcons);
    // The composite holds the only reference to its sub-informer, and making the copy has not
    // added another.
    EXPECT_EQ(noIcons->getRefCount(), 1);
    copy->release();
}
