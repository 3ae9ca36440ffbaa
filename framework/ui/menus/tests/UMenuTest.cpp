#include "framework/ui/menus/UMenu.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/IMenuTarget.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UPluginMenuTarget.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// A command item that counts the living instances.
class LiveItem : public UCommandMenuItem {
public:
    // Construction and destruction are the two places that change the count, so an item leaked by
    // a menu leaves it above 0 and one destroyed twice leaves it below.
    explicit LiveItem(const char* title, int32 tag = 0) : UCommandMenuItem(title, tag) { live++; }
    ~LiveItem() override { live--; }
    static int live;
};
int LiveItem::live = 0;

// Logs every message as "<name> <tag>" and answers "MenuCanSelect" for the allowed tags only.
class RecordingTarget : public CmObject {
public:
    // The tag is read from the message and not from the item, so the log shows what the sender put
    // in. A missing or wrong "MenuItem" object adds " (no item)" to the entry, which makes the
    // exact log comparisons fail. Messages other than "MenuCanSelect" are answered with 1.
    int32 notify(FMessage* message) override {
        const int64 tag = message->getInt("Tag");
        CmObject* item = message->getObject("MenuItem");
        std::string entry = std::string(message->getName().str()) + " " + std::to_string(tag);
        if (!item || !item->isKindOf("UMenuItem")) entry += " (no item)";
        log.push_back(entry);
        return message->hasName("MenuCanSelect") ? allowed.count(tag) > 0 : true;
    }
    std::vector<std::string> log;
    std::set<int64> allowed;
};

// A plug-in's target: counted, with a settable can-select answer.
class PluginTarget : public IMenuTarget {
public:
    virtual ~PluginTarget() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // Counting does not control the lifetime here: release() leaves the object alone at 0, so a
    // target can live on the stack and the tests can read refs after the menu is gone. The count
    // starts at 1 for the test itself; anything above that is held by the menu code.
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }
    int32 select(IMenuItem* item) override {
        // A missing item is logged as -1, so it can be told from an item whose tag is 0.
        selected.push_back(item ? item->getTag() : -1);
        return kResultOk;
    }
    // Hands back the raw result code, so a test can try codes other than plain yes and no.
    int32 canSelect(IMenuItem*) override { return answer; }

    uint32 refs = 1;
    int32 answer = kResultOk;
    std::vector<int32> selected;
};

// An item interface that is not the host's: no object behind it.
class ForeignItem : public IMenuItem {
public:
    virtual ~ForeignItem() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is a constant: these objects live on the stack and nothing may depend on their
    // references.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 getType() override { return 0; }
    const char* getTitle() override { return "foreign"; }
    void setTitle(const char*) override {}
    IMenu* getParentMenu() override { return nullptr; }
    int32 getState() override { return 0; }
    int32 setState(int32) override { return 0; }
    int32 getTag() override { return 0; }
    void setTag(int32) override {}
    int32 setPluginTarget(IMenuTarget*) override { return 0; }
    IMenuTarget* getPluginTarget() override { return nullptr; }
};

// An object of the framework that offers the item interface but is no menu item.
class ObjectItem : public CmObject, public ForeignItem {
public:
    // Both bases declare queryInterface and the reference calls, so they are all sent to CmObject.
    // Unlike a plain ForeignItem, this one therefore has a real object and a real count behind it,
    // and has to be refused for its class.
    int32 queryInterface(const TUID iid, void** obj) override { return CmObject::queryInterface(iid, obj); }
    CM_DELEGATE_REFCOUNT(CmObject)
};

// The native side in a log: "insert <title> <position>", "remove ...", "update <title> <kind>",
// "mark <title> <position>", "popup <title>".
std::vector<std::string> nativeLog;
// Counts the native menus created and is not lowered when one goes, so a test sees creations even
// after the native menus have been dropped.
int nativeMenusMade = 0;
// What updateItem answers. False plays a native menu that cannot make the change in place.
bool nativeUpdates = true;
// The item that the next popup "chooses"; null plays a popup closed without a choice.
UMenuItem* popupChoice = nullptr;

// One fake stands for the native menu of one UMenu. It keeps no list of items: positions are
// logged as the menu code computed them, so a wrong position shows up in the log and is not
// corrected here.
class FakePlatformMenu : public UPlatformMenu {
public:
    explicit FakePlatformMenu(UMenu* owner) : menu(owner) { nativeMenusMade++; }
    bool insertItem(UMenuItem* item, int32 position, UMenuItem*) override {
        nativeLog.push_back("insert " + std::string(item->getTitle()) + " " + std::to_string(position));
        return true;
    }
    bool removeItem(UMenuItem* item, int32 position) override {
        nativeLog.push_back("remove " + std::string(item->getTitle()) + " " + std::to_string(position));
        return true;
    }
    UMenuItem* popup(UMenu* shown, int32, int32) override {
        nativeLog.push_back("popup " + std::string(shown->getTitle()));
        // Answers at once instead of waiting for a user, and does not check that the choice
        // belongs to the menu shown.
        return popupChoice;
    }
    void markItem(UMenuItem* item, int32 position) override {
        nativeLog.push_back("mark " + std::string(item->getTitle()) + " " + std::to_string(position));
    }
    bool updateItem(UMenuItem* item, int32 kind) override {
        nativeLog.push_back("update " + std::string(item->getTitle()) + " " + std::to_string(kind));
        return nativeUpdates;
    }
    // Each fake has the same ID, so looking up a menu by native ID gives a clear answer only for a
    // tree with one attached menu.
    int32 getNativeID() override { return 77; }

    UMenu* menu;
};

UPlatformMenu* makeFakePlatformMenu(UMenu* menu) {
    return new FakePlatformMenu(menu);
}

// Builds a menu from a text: a letter is an item titled with it, '-' a separator, '(...)' a
// sub-menu; a lower-case letter or '_' (a separator) starts hidden.
UMenu* buildMenu(const char*& text, const char* title = "Menu") {
    // The text pointer is a reference shared by the nested calls, so each call goes on where the
    // other stopped. In "A(BC)D" the outer call steps over '(' and the inner one reads B and C and
    // stops at ')'. The outer loop's text++ then steps over ')' and reaches D. The parentheses
    // must be balanced, or that step would go beyond the end of the text.
    auto* menu = new UMenu(title);
    for (; *text && *text != ')'; text++) {
        if (*text == '(') {
            text++;
            menu->addItem(buildMenu(text, "Sub"));
            continue;
        }
        const bool separator = *text == '-' || *text == '_';
        // Titles are stored in upper case whatever the letter in the text, so 'b' gives a hidden
        // item titled "B".
        const char name[2] = {char(std::toupper(*text)), 0};
        UCommandMenuItem* item = menu->addCommand(separator ? "~-~" : name);
        if (*text == '_' || std::islower(*text)) item->setHidden(true);
    }
    return menu;
}

// A literal or a const pointer cannot bind to the reference parameter above, so this overload
// provides a variable that the parser can move. Passing the title explicitly selects the
// two-parameter version.
UMenu* buildMenu(const char* text) {
    return buildMenu(text, "Menu");
}

// The menu as built by buildMenu: hidden items in lower case, hidden separators as '_'.
std::string describe(UMenu* menu) {
    // A hidden sub-menu is written in square brackets, which buildMenu does not read, so such a
    // text can be expected but not built from. Only the first letter of a title is used: "Open"
    // and "Own" would look the same.
    std::string out;
    for (int32 i = 0; i < menu->countItems(); i++) {
        UMenuItem* item = menu->getItem(i);
        if (UMenu* sub = item->getSubMenu()) {
            out += (sub->isHidden() ? "[" : "(") + describe(sub) + (sub->isHidden() ? "]" : ")");
        } else if (item->isSeparator()) {
            out += item->isHidden() ? '_' : '-';
        } else {
            const char c = item->getTitle()[0];
            out += item->isHidden() ? char(std::tolower(c)) : c;
        }
    }
    return out;
}

// The state bits of each item, as digits.
std::string describeStates(UMenu* menu) {
    // Works as one digit per item because the state has two bits, 1 for enabled and 2 for checked,
    // which gives at most 3.
    std::string out;
    for (int32 i = 0; i < menu->countItems(); i++)
        out += char('0' + menu->getItem(i)->getState());
    return out;
}

// The factory is shared by the whole program, so it is saved before a test and put back after it;
// otherwise a fake installed by one test would serve the next code that attaches a menu.
class UMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's own native menus stay out of these tests unless a test installs its own.
        savedFactory = UPlatformMenu::getFactory();
        UPlatformMenu::setFactory(nullptr);
        LiveItem::live = 0;
        nativeLog.clear();
        nativeMenusMade = 0;
        nativeUpdates = true;
        popupChoice = nullptr;
    }
    void TearDown() override {
        UPlatformMenu::setFactory(savedFactory);
        // The test body has returned by now and its local items are destroyed, so a count other
        // than 0 means that a reference was lost or released once too often.
        EXPECT_EQ(LiveItem::live, 0);
    }
    UPlatformMenu::Factory savedFactory = nullptr;
};

TEST_F(UMenuTest, MenusHoldOneReferenceOnEachItem) {
    auto* menu = new UMenu("File");
    auto* kept = new LiveItem("Kept");
    // The test's own reference beside the one from new. addItem takes over the reference from new
    // and adds none, so the count stays 2 below and the item outlives the menu.
    kept->addRef();
    EXPECT_EQ(menu->addItem(kept), kept);
    EXPECT_EQ(kept->getRefCount(), 2);
    auto* sub = new UMenu("Recent");
    sub->addItem(new LiveItem("One"));
    sub->addItem(new LiveItem("Two"));
    menu->insertItem(sub, 0);
    auto* removed = new LiveItem("Removed");
    // A position beyond the end appends: the menu holds sub and kept, so 99 becomes index 2.
    menu->insertItem(removed, 99);
    EXPECT_EQ(menu->indexOf(removed), 2);
    EXPECT_EQ(LiveItem::live, 4);

    EXPECT_TRUE(menu->removeItem(removed));
    // The menu held the last reference, so the pointer must not be used from here on. Kept, One
    // and Two remain.
    EXPECT_EQ(LiveItem::live, 3);
    EXPECT_FALSE(menu->removeItem(sub->getItem(0))); // not this menu's own item
    EXPECT_EQ(sub->getParentUMenu(), menu);

    // An item has one parent, and no menu may end up inside itself: refused, the caller keeps
    // its reference.
    auto* other = new UMenu("Other");
    EXPECT_EQ(other->addItem(kept), nullptr);
    EXPECT_EQ(kept->getRefCount(), 2);
    EXPECT_EQ(menu->addItem(menu), nullptr);
    auto* inner = new UMenu("Inner");
    sub->addItem(inner);
    // Now other holds menu, menu holds sub and sub holds inner. Adding other to inner would close
    // a ring several levels deep, so the check has to look at more than the direct parent.
    other->addItem(menu);
    EXPECT_EQ(inner->addItem(other), nullptr);
    EXPECT_EQ(inner->addItem(nullptr), nullptr);

    // The menu's death releases everything below it; an item held elsewhere is set free.
    other->release();
    // Only Kept is left, through the test's reference. Its parent has to be cleared as well, since
    // the pointer would otherwise lead to a dead menu.
    EXPECT_EQ(LiveItem::live, 1);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getRefCount(), 1);
    kept->release();
}

TEST_F(UMenuTest, CommandItemsHoldTheirDataAndOwnedTargets) {
    auto* data = new CmObject;
    auto* owned = new CmObject;
    // setTarget(owned, true) takes over a reference instead of adding one, so the test needs a
    // second for its own checks. The count is 2: one for the item, one for the test.
    owned->addRef();
    {
        auto* item = new UCommandMenuItem("Open", 3, nullptr, data);
        EXPECT_EQ(data->getRefCount(), 2);
        EXPECT_EQ(item->setTarget(owned, true), 1);
        EXPECT_TRUE(item->getFlags() & UMenuItem::kOwnsTarget);
        // Setting the same target again keeps it alive.
        item->setTarget(owned, true);
        // Releasing the old target without comparing it with the new one would drop the count to
        // 1, although the item still points to the object.
        EXPECT_EQ(owned->getRefCount(), 2);

        // A copy shares data and the owned target with references of its own.
        auto* copy = static_cast<UCommandMenuItem*>(item->clone());
        EXPECT_EQ(data->getRefCount(), 3);
        EXPECT_EQ(owned->getRefCount(), 3);
        // The tag is copied but the command ID is not, because the ID has to tell living items
        // apart.
        EXPECT_NE(copy->getCommandID(), item->getCommandID());
        EXPECT_EQ(copy->getTag(), 3);
        copy->release();

        CmObject borrowed;
        item->setTarget(&borrowed, false);
        // Replacing an owned target gives up its reference: 3 with the copy, 2 after the copy's
        // release, 1 now. The borrowed target that follows is not counted and stays at 1.
        EXPECT_EQ(owned->getRefCount(), 1);
        item->setTarget(nullptr, false);
        EXPECT_EQ(borrowed.getRefCount(), 1);
        item->release();
    }
    EXPECT_EQ(data->getRefCount(), 1);
    data->release();
    owned->release();
}

TEST_F(UMenuTest, CopiesOfAMenuHaveTheirOwnItems) {
    UMenu* menu = buildMenu("A(BC)D");
    auto* copy = static_cast<UMenu*>(menu->clone());
    EXPECT_STREQ(copy->getClassName(), "UMenu");
    EXPECT_TRUE(copy->isKindOf("UMenuItem") && copy->getItem(0)->isKindOf("UCommandMenuItem"));
    // A, the sub-menu, B, C and D: sub-menus count as items here, which makes 5.
    ASSERT_EQ(copy->countAllItems(), 5);
    EXPECT_EQ(describe(copy), "A(BC)D");
    UMenuItem* leaf = copy->getLeaf(1);
    EXPECT_NE(leaf, menu->getLeaf(1));
    EXPECT_EQ(copy->getItem(1)->getParentUMenu(), copy);
    EXPECT_EQ(menu->findItemByCommandID(leaf->getCommandID()), nullptr);
    // The original goes first, so a title or item still shared with it would show in the next
    // check.
    menu->release();
    EXPECT_STREQ(copy->getLeaf(1)->getTitle(), "B");
    copy->release();
}

TEST_F(UMenuTest, CommandIDsAreUniqueAmongLivingItems) {
    auto* first = new UCommandMenuItem("First");
    auto* second = new UMenu("Second");
    EXPECT_EQ(first->getCommandID(), UMenuItem::kFirstCommandID);
    EXPECT_EQ(second->getCommandID(), UMenuItem::kFirstCommandID + 1);
    first->release();
    auto* third = new UCommandMenuItem("Third");
    // The ID freed by First is given out again although a higher one is in use. The exact values
    // also require that no item left over from elsewhere still holds the first ID.
    EXPECT_EQ(third->getCommandID(), UMenuItem::kFirstCommandID);
    third->release();
    second->release();
}

TEST_F(UMenuTest, LeavesAreNumberedDepthFirst) {
    // A sub-menu with 3 leaves, a plain item, a sub-menu with 2 leaves and an empty one.
    UMenu* menu = buildMenu("(ABC)D(EF)()");
    EXPECT_EQ(menu->countItems(), 4);
    EXPECT_EQ(menu->countLeaves(), 6);
    EXPECT_EQ(menu->countAllItems(), 9);
    EXPECT_STREQ(menu->getLeaf(3)->getTitle(), "D");
    EXPECT_STREQ(menu->getLeaf(5)->getTitle(), "F");
    EXPECT_EQ(menu->getLeaf(6), nullptr);
    EXPECT_EQ(menu->getLeaf(-1), nullptr);
    UMenuItem* e = menu->getItem(2)->getSubMenu()->getItem(0);
    EXPECT_EQ(menu->getLeafIndex(e), 4);
    EXPECT_EQ(menu->getItemIndex(static_cast<IMenuItem*>(e)), 4);
    EXPECT_EQ(menu->getLeafIndex(menu->getItem(0)), -1); // a sub-menu is no leaf
    EXPECT_EQ(menu->getLeafIndex(nullptr), -1);

    // Hides B and then the whole menu of E and F, whose leaves are not marked hidden themselves.
    // A, C and D stay visible, so a hidden menu takes its leaves out of the count.
    menu->getItem(0)->getSubMenu()->getItem(1)->setHidden(true);
    menu->getItem(2)->setHidden(true);
    EXPECT_EQ(menu->countVisibleLeaves(), 3);
    EXPECT_EQ(menu->countLeaves(), 6);
    menu->release();
}

TEST_F(UMenuTest, FindsItemsByTagTitleNameAndCommandID) {
    auto* menu = new UMenu("Menu");
    auto* sub = new UMenu("Sub");
    UCommandMenuItem* inSub = sub->addCommand("Deep", 7);
    UCommandMenuItem* deepOnly = sub->addCommand("Deeper", 8);
    menu->addItem(sub);
    // This separator has the same tag as "Deeper" and comes first in the search order, so the
    // search has to pass over it and go on into the sub-menu.
    menu->addCommand("~-~", 8);
    UCommandMenuItem* own = menu->addCommand("Own", 7);
    // A name that has been set replaces the title in searches by name: "own item" matches whatever
    // the case, while the title "Own" no longer does.
    own->setName("Own Item");

    EXPECT_EQ(menu->findItemByTag(7), own);      // the menu's own items first
    EXPECT_EQ(menu->findItemByTag(8), deepOnly); // separators are never found
    EXPECT_EQ(menu->findItemByTag(9), nullptr);
    EXPECT_EQ(menu->findItemByTitle("Own"), own);
    EXPECT_EQ(menu->findItemByTitle("Deep"), nullptr); // no recursion
    EXPECT_EQ(menu->findItemByName("own item"), own);
    EXPECT_EQ(menu->findItemByName("Own"), nullptr);
    EXPECT_EQ(menu->findItemByCommandID(inSub->getCommandID()), inSub);
    EXPECT_EQ(menu->findItemByCommandID(sub->getCommandID()), sub);
    EXPECT_EQ(menu->findItemByCommandID(0), nullptr);
    EXPECT_EQ(menu->getItem(3), nullptr);
    EXPECT_EQ(own->getIndex(), 2);
    EXPECT_EQ(inSub->getIndex(), 0);
    menu->release();
}

TEST_F(UMenuTest, LongTitlesAreCut) {
    // Exactly at the limit: 100 characters are kept whole, and one more leaves 96 and three dots,
    // 99 in all.
    const std::string hundred(100, 'x');
    struct Case {
        std::string title;
        std::string stored;
    } cases[] = {
        {"", ""},
        {hundred, hundred},
        {hundred + "y", std::string(96, 'x') + "..."},
        {std::string(300, 'z'), std::string(96, 'z') + "..."},
        // Counted in characters: 100 two-byte characters stay whole, 101 are cut after 96.
        {[] {
             std::string s;
             for (int i = 0; i < 100; i++)
                 s += "\xC3\xA9";
             return s;
         }(),
         ""},
        {[] {
             std::string s;
             for (int i = 0; i < 101; i++)
                 s += "\xC3\xA9";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 96; i++)
                 s += "\xC3\xA9";
             return s + "...";
         }()},
    };
    for (const Case& c : cases) {
        UCommandMenuItem item(c.title.c_str());
        // An empty stored text means that the title is expected unchanged, which also fits the
        // case of the empty title.
        const std::string expected = c.stored.empty() ? c.title : c.stored;
        EXPECT_EQ(item.getTitle(), expected) << c.title.size();
        // The same cut must happen for a title set later, not just for one given to the
        // constructor.
        UCommandMenuItem later;
        later.setTitle(c.title.c_str());
        EXPECT_EQ(later.getTitle(), expected);
    }
    UCommandMenuItem none(nullptr);
    EXPECT_STREQ(none.getTitle(), "");
}

TEST_F(UMenuTest, StateBits) {
    UCommandMenuItem item("Item");
    EXPECT_EQ(item.getState(), 1);
    // setState replaces both bits: 2 sets the check mark and clears the enabled bit that a new
    // item starts with.
    EXPECT_EQ(item.setState(2), 0);
    EXPECT_EQ(item.getState(), 2);
    item.setState(3);
    EXPECT_TRUE(item.isEnabled() && item.isChecked());

    // Always enabled: a disable counts only while disabled from outside.
    UCommandMenuItem always("Always", 0, nullptr, nullptr, UMenuItem::kAlwaysEnabled);
    always.setEnabled(false);
    EXPECT_TRUE(always.isEnabled());
    // The flag alone changes nothing yet; it lets the setEnabled(false) that follows take effect.
    always.setFlag(UMenuItem::kDisabledOutside, true);
    always.setEnabled(false);
    EXPECT_FALSE(always.isEnabled());

    UCommandMenuItem fixed("Fixed", 0, nullptr, nullptr, UMenuItem::kNeverHidden);
    fixed.setHidden(true);
    EXPECT_FALSE(fixed.isHidden());
    item.setHidden(true);
    EXPECT_TRUE(item.isHidden());
    EXPECT_EQ(item.getState(), 3); // hiding is no state bit

    // The title alone makes a separator; there is no class or flag for it.
    UCommandMenuItem separator("~-~");
    UMenu sub("Sub");
    EXPECT_EQ(item.getType(), 0);
    EXPECT_EQ(separator.getType(), 2);
    EXPECT_EQ(sub.getType(), 1);
    EXPECT_TRUE(separator.isSeparator());
    EXPECT_FALSE(sub.isSeparator());

    // A menu keeps neither tag, target nor check mark.
    IMenuItem* asItem = &sub;
    asItem->setTag(5);
    EXPECT_EQ(asItem->getTag(), 0);
    sub.setChecked(true);
    EXPECT_FALSE(sub.isChecked());
    EXPECT_EQ(sub.setTarget(&item, false), 0);

    UCommandMenuItem noMnemonic("Name", 0, nullptr, nullptr, UMenuItem::kNoMnemonic);
    noMnemonic.setMnemonic('N');
    EXPECT_EQ(noMnemonic.getMnemonic(), 0);
}

TEST_F(UMenuTest, SubMenusTakeTheValueMarkOfTheirMenu) {
    auto* valueMenu = new UMenu("Value", UMenuItem::kNoMnemonic);
    auto* sub = new UMenu("Sub");
    valueMenu->addItem(sub);
    // The mark follows the parent in both directions: a sub-menu gains it under a marked menu, and
    // further down one created with it loses it under a plain menu.
    EXPECT_TRUE(sub->getFlags() & UMenuItem::kNoMnemonic);
    valueMenu->removeItem(sub);

    auto* plain = new UMenu("Plain");
    auto* marked = new UMenu("Marked", UMenuItem::kNoMnemonic);
    plain->addItem(marked);
    EXPECT_FALSE(marked->getFlags() & UMenuItem::kNoMnemonic);
    EXPECT_TRUE(valueMenu->getFlags() & UMenuItem::kNoMnemonic);
    plain->release();
    valueMenu->release();
}

TEST_F(UMenuTest, CheckExclusiveChecksOneItemOfTheMenu) {
    UMenu* menu = buildMenu("ABC");
    menu->getItem(0)->setChecked(true);
    menu->getItem(1)->setChecked(true);
    menu->getItem(2)->checkExclusive();
    // The two earlier marks are gone while the enabled bits stay: 1, 1, and 1 + 2 = 3 for the item
    // checked last.
    EXPECT_EQ(describeStates(menu), "113");
    menu->release();
}

TEST_F(UMenuTest, ItemsTellTheirTargets) {
    RecordingTarget target;
    target.allowed = {5};
    UCommandMenuItem item("Item", 5, &target);
    EXPECT_EQ(item.select(), 1);
    EXPECT_TRUE(item.canSelect());
    item.setTag(6);
    EXPECT_FALSE(item.canSelect());
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuSelect 5", "MenuCanSelect 5", "MenuCanSelect 6"}));
    // The item was given the target without ownership, so it holds no reference and the target has
    // to outlive it.
    EXPECT_EQ(target.getRefCount(), 1);

    // Fixed state: the enabled bit, nobody asked.
    item.setFlag(UMenuItem::kFixedState, true);
    EXPECT_TRUE(item.canSelect());
    EXPECT_EQ(target.log.size(), 3u);

    UCommandMenuItem lonely("Lonely", 1);
    // Selecting an item without a target still answers 1, although canSelect says no.
    EXPECT_EQ(lonely.select(), 1);
    EXPECT_FALSE(lonely.canSelect());
}

TEST_F(UMenuTest, TheUpdateBeforeDisplayAsksEveryTarget) {
    RecordingTarget target;
    target.allowed = {1, 3};
    auto* menu = new UMenu("Menu");
    menu->addCommand("One", 1, &target);
    menu->addCommand("Two", 2, &target);
    menu->addCommand("~-~");
    auto* sub = new UMenu("Sub");
    sub->addCommand("Three", 3, &target);
    menu->addItem(sub);
    auto* emptySub = new UMenu("Empty");
    menu->addItem(emptySub);
    // Tag 4 is not among the allowed ones, so a question to the target would disable this item.
    // That it stays enabled, with no entry in the log, shows that it was not asked.
    UCommandMenuItem* fixed = menu->addCommand("Fixed", 4, &target, nullptr, UMenuItem::kFixedState);

    EXPECT_TRUE(menu->canSelect());
    // A refused item is disabled but stays visible, so the text has no lower-case letters.
    EXPECT_EQ(describe(menu), "OT-(T)()F");
    EXPECT_EQ(menu->getItem(0)->getState(), 1);
    EXPECT_EQ(menu->getItem(1)->getState(), 0);
    EXPECT_FALSE(menu->getItem(2)->isEnabled()); // separators have no target
    EXPECT_TRUE(sub->isEnabled());
    // A sub-menu is enabled by what it holds: Three may be selected, so Sub is, and the empty one
    // has nothing to offer.
    EXPECT_FALSE(emptySub->isEnabled());
    EXPECT_TRUE(fixed->isEnabled());
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuCanSelect 1", "MenuCanSelect 2", "MenuCanSelect 3"}));

    // Disabled from outside: false at once, nothing asked.
    target.log.clear();
    menu->setFlag(UMenuItem::kDisabledOutside, true);
    EXPECT_FALSE(menu->canSelect());
    EXPECT_TRUE(target.log.empty());
    menu->release();

    // The top-level menus of the bar keep their state when empty.
    UMenuBar bar;
    UMenu top("Top");
    // The parent is set directly, without inserting the menu into the bar, so it has to be cleared
    // by hand. Without the bar as parent the same empty menu can no longer be selected.
    top.setParent(&bar);
    top.setEnabled(true);
    EXPECT_TRUE(top.canSelect());
    top.setParent(nullptr);
    EXPECT_FALSE(top.canSelect());
}

TEST_F(UMenuTest, PluginTargetsAnswerThroughTheirInterface) {
    struct Case {
        // Success and "not implemented" both enable the item, so a target that leaves the question
        // out does not lose its items. The other two codes disable it.
        int32 answer;
        bool enabled;
    } cases[] = {{kResultOk, true}, {kNotImplemented, true}, {kResultFalse, false}, {kInvalidArgument, false}};
    PluginTarget plugin;
    for (const Case& c : cases) {
        auto* menu = new UMenu("Menu");
        UCommandMenuItem* item = menu->addCommand("Item", 9);
        EXPECT_EQ(item->setPluginTarget(&plugin), kResultOk);
        // One reference for the test and one for the wrapper that the item creates around the
        // interface. The item owns that wrapper, so the menu's release below brings the count back
        // to 1.
        EXPECT_EQ(plugin.refs, 2u);
        EXPECT_EQ(item->getPluginTarget(), &plugin);
        EXPECT_TRUE(item->getFlags() & UMenuItem::kOwnsTarget);
        plugin.answer = c.answer;
        menu->canSelect();
        EXPECT_EQ(item->isEnabled(), c.enabled) << c.answer;
        menu->release();
        EXPECT_EQ(plugin.refs, 1u);
    }

    UCommandMenuItem item("Item", 4);
    item.setPluginTarget(&plugin);
    item.select();
    EXPECT_EQ(plugin.selected, (std::vector<int32>{4}));
    EXPECT_EQ(item.setPluginTarget(nullptr), kResultOk);
    EXPECT_EQ(item.getTarget(), nullptr);
    EXPECT_EQ(plugin.refs, 1u);
    RecordingTarget other;
    item.setTarget(&other, false);
    // An ordinary target has no plug-in interface behind it, so the answer is null and not the
    // earlier plug-in.
    EXPECT_EQ(item.getPluginTarget(), nullptr);

    // A menu keeps no target: the wrapper is not lost.
    UMenu menu("Menu");
    menu.setPluginTarget(&plugin);
    EXPECT_EQ(plugin.refs, 1u);

    // Messages without an item or of another name, and a wrapper without interface.
    UPluginMenuTarget wrapper(&plugin);
    FMessage canSelect("MenuCanSelect");
    FMessage select("MenuSelect");
    FMessage otherMessage("Other");
    EXPECT_FALSE(wrapper.notify(&canSelect));
    EXPECT_TRUE(wrapper.notify(&select));
    EXPECT_FALSE(wrapper.notify(&otherMessage));
    // The size is still 1, from item.select() above: the "MenuSelect" message without an item was
    // answered with true but not passed on to the plug-in.
    EXPECT_EQ(plugin.selected.size(), 1u);
    UPluginMenuTarget empty;
    EXPECT_FALSE(empty.notify(&select));
    EXPECT_FALSE(empty.notify(&canSelect));
}

TEST_F(UMenuTest, SeparatorsAreTidied) {
    struct Case {
        const char* menu;
        const char* tidied;
    } cases[] = {
        {"-A--B-", "_A-_B_"},
        {"A_B", "A-B"},     // a separator between visible groups comes back
        {"A-b-C", "A-b_C"}, // hidden items do not count
        {"A-b", "A_b"},     // nor at the end
        {"--", "__"},
        {"", ""},
        {"A(-)B", "A[_]B"}, // a sub-menu left without visible leaves is hidden
        {"A-(--)-B", "A-[__]_B"},
        {"A(-B-)C", "A(_B_)C"},
        {"a-B", "a_B"},
    };
    // Of a run of separators the first stays: in "-A--B-" the leading and the last one go, and of
    // the two in the middle the second. Hidden entries neither end a run nor start a group. In
    // "A-(--)-B" the sub-menu is hidden first, so the separator after it follows another one and
    // goes too.
    for (const Case& c : cases) {
        UMenu* menu = buildMenu(c.menu);
        EXPECT_TRUE(menu->tidySeparators());
        EXPECT_EQ(describe(menu), c.tidied) << c.menu;
        menu->release();
    }

    // Menus under kNoTidying are left alone, at the top and below.
    UMenu* menu = buildMenu("-A(-)");
    // The flag protects the sub-menu's content and the sub-menu itself, which would otherwise be
    // hidden for lack of a visible leaf. The leading separator of the outer menu is still tidied.
    menu->getItem(2)->setFlag(UMenuItem::kNoTidying, true);
    EXPECT_TRUE(menu->tidySeparators());
    EXPECT_EQ(describe(menu), "_A(-)");
    menu->setFlag(UMenuItem::kNoTidying, true);
    // Shows the separator again so that there is something to tidy; the call then has to answer
    // false and leave it.
    menu->getItem(0)->setHidden(false);
    EXPECT_FALSE(menu->tidySeparators());
    EXPECT_EQ(describe(menu), "-A(-)");
    menu->release();

    // A separator that cannot be hidden stays.
    auto* fixed = new UMenu("Fixed");
    fixed->addCommand("~-~", 0, nullptr, nullptr, UMenuItem::kNeverHidden);
    fixed->addCommand("A");
    fixed->tidySeparators();
    EXPECT_EQ(describe(fixed), "-A");
    fixed->release();
}

TEST_F(UMenuTest, AccessCharactersAreTheFirstUnusedLetters) {
    const char* titles[] = {"File", "Find", "fold", "~-~", "123", "Fif", nullptr};
    UMenu menu("Menu", titles, 0);
    // Set before the insertion below, so index 4 is "123", which moves to 5 afterwards.
    menu.getItem(4)->setMnemonic('X'); // cleared when no letter is free
    auto* keeps = new UCommandMenuItem("iris", 0, nullptr, nullptr, UMenuItem::kNoMnemonic);
    menu.insertItem(keeps, 1);
    menu.assignMnemonics();
    // The item that keeps its own still takes its letter, so "Find" gets n; upper and lower case
    // are different letters.
    std::string mnemonics;
    for (int32 i = 0; i < menu.countItems(); i++)
        mnemonics += menu.getItem(i)->getMnemonic() ? char(menu.getItem(i)->getMnemonic()) : '0';
    // File takes F. iris shows 0 but uses up i, so Find has F and i taken and gets n. fold takes
    // f, the separator and "123" have no letter, and in Fif the letters F, i and f are all used.
    EXPECT_EQ(mnemonics, "F0nf000");
}

TEST_F(UMenuTest, PathsNameTheMenusFromTheTopDown) {
    UMenuBar bar;
    auto* file = new UMenu("File");
    auto* recent = new UMenu("Open Recent");
    recent->setName("recent");
    UCommandMenuItem* clear = recent->addCommand("Clear");
    file->addItem(recent);

    FString path;
    EXPECT_FALSE(clear->getPath(path));
    // Each step uses the name if one is set and the title otherwise: "recent" replaces "Open
    // Recent", while File and Clear show their titles. The answer is false as long as the top menu
    // does not hang in a bar.
    EXPECT_STREQ(path.str(), "File/recent/Clear");
    EXPECT_STREQ(clear->getName().str(), "Clear");

    file->setParent(&bar);
    path = "";
    EXPECT_TRUE(clear->getPath(path));
    EXPECT_STREQ(path.str(), "/MainMenu/File/recent/Clear");
    // The bar is a local object and did not take the menu over, so the link is cut before the menu
    // is released.
    file->setParent(nullptr);
    file->release();
}

TEST_F(UMenuTest, ShortcutsMatchTheKeyIgnoringTheCaseOfItsCharacter) {
    RecordingTarget target;
    auto* menu = new UMenu("Menu");
    menu->addCommand("Save", 1, &target)->setShortcut(UKeyCode('S', 0, UKeyCode::kCommand));
    auto* sub = new UMenu("Sub");
    // A shortcut by virtual key with no character. It sits in the sub-menu, so finding it also
    // shows that the search goes down the tree.
    sub->addCommand("Next", 2, &target)->setShortcut(UKeyCode(0, 13, UKeyCode::kCommand));
    sub->addCommand("Plain", 3, &target);
    menu->addItem(sub);
    UCommandMenuItem* disabled = menu->addCommand("Off", 4, &target);
    disabled->setShortcut(UKeyCode('o', 0, UKeyCode::kCommand));
    disabled->setEnabled(false);

    struct Case {
        UKeyCode key;
        bool taken;
        const char* entry;
    } cases[] = {
        {UKeyCode('s', 0, UKeyCode::kCommand), true, "MenuSelect 1"},
        {UKeyCode('S', 0, UKeyCode::kCommand), true, "MenuSelect 1"},
        {UKeyCode('s', 0, UKeyCode::kCommand | UKeyCode::kShift), false, nullptr},
        {UKeyCode('s', 0x91, UKeyCode::kCommand), false, nullptr}, // the virtual key must match exactly
        {UKeyCode(0, 13, UKeyCode::kCommand), true, "MenuSelect 2"},
        {UKeyCode(0, 12, UKeyCode::kCommand), false, nullptr},
        {UKeyCode('O', 0, UKeyCode::kCommand), true, "MenuSelect 4"}, // performed without asking
        {UKeyCode(0, 0, 0), false, nullptr},
    };
    for (const Case& c : cases) {
        target.log.clear();
        EXPECT_EQ(menu->performShortcut(c.key), c.taken) << int(c.key.character) << " " << int(c.key.virtualKey);
        // The exact log also shows that no "MenuCanSelect" was sent first, and that a key not
        // taken reaches no target.
        EXPECT_EQ(target.log, c.entry ? std::vector<std::string>{c.entry} : std::vector<std::string>{});
    }

    UKeyCode key;
    EXPECT_FALSE(sub->getItem(1)->getShortcut(key));
    EXPECT_TRUE(sub->getItem(0)->getShortcut(key));
    EXPECT_EQ(key.virtualKey, 13);
    EXPECT_FALSE(sub->getShortcut(key));
    menu->release();
}

TEST_F(UMenuTest, KeyCodeEquality) {
    EXPECT_EQ(UKeyCode('a', 0, 4), UKeyCode('A', 0, 4));
    // Equality needs the same modifiers, and then the same character or the same virtual key is
    // enough. The shortcut search is stricter: it tells virtual key 12 from 13 when neither has a
    // character, so == cannot take its place.
    EXPECT_EQ(UKeyCode(0, 40, 0), UKeyCode(0, 41, 0)); // both without character
    EXPECT_NE(UKeyCode('a', 0, 4), UKeyCode('a', 0, 5));
    EXPECT_EQ(UKeyCode('x', 11, 0), UKeyCode('y', 11, 0));
    EXPECT_NE(UKeyCode('x', 11, 0), UKeyCode('y', 12, 0));
}

TEST_F(UMenuTest, InterfaceOperationsRefuseForeignItems) {
    auto* menu = new UMenu("Menu");
    IMenu* asMenu = menu;
    menu->addCommand("A", 1);
    ForeignItem foreign;
    ObjectItem notAnItem;
    // Two ways to be foreign: the first has no framework object behind the interface, the second
    // has one of the wrong class. Both must be refused before the pointer is used as a menu item.
    for (IMenuItem* item : {static_cast<IMenuItem*>(&foreign), static_cast<IMenuItem*>(&notAnItem)}) {
        EXPECT_EQ(asMenu->addItem(item, 0), kInvalidArgument);
        EXPECT_EQ(asMenu->removeItem(item), kInvalidArgument);
        EXPECT_EQ(asMenu->getItemIndex(item), -1);
    }
    EXPECT_EQ(asMenu->addItem(nullptr, 0), kInvalidArgument);
    EXPECT_EQ(asMenu->countItems(), 1);
    // A refused item must not keep a reference taken while it was being examined.
    EXPECT_EQ(notAnItem.getRefCount(), 1);

    // The host's own items pass.
    auto* item = new UCommandMenuItem("B", 2);
    EXPECT_EQ(asMenu->addItem(item, 0), kResultOk);
    EXPECT_EQ(asMenu->getItem(0), item);
    EXPECT_EQ(asMenu->findItemByTag(1), menu->getItem(1));
    EXPECT_EQ(asMenu->getLeaf(1), menu->getItem(1));
    EXPECT_EQ(asMenu->countLeaves(), 2);
    EXPECT_EQ(item->getParentMenu(), asMenu);
    // A valid item that cannot be added answers kResultFalse, which sets it apart from the
    // kInvalidArgument of a foreign one.
    EXPECT_EQ(asMenu->addItem(item, -1), kResultFalse); // already in a menu
    IMenuItem* open = asMenu->addCommandItem("File", "Open", -1);
    ASSERT_NE(open, nullptr);
    EXPECT_STREQ(open->getTitle(), "Open");
    // The second text became the title, and the item stands behind B and A.
    EXPECT_EQ(asMenu->getItem(2), open);
    EXPECT_EQ(asMenu->removeItem(static_cast<IMenuItem*>(item)), kResultOk);
    EXPECT_EQ(asMenu->countItems(), 2);
    EXPECT_EQ(asMenu->removeAll(), kResultOk);
    EXPECT_EQ(asMenu->countItems(), 0);

    // Every part answers through one count.
    void* part = nullptr;
    ASSERT_EQ(menu->queryInterface(IMenu2::iid.getData(), &part), kResultOk);
    EXPECT_EQ(part, static_cast<IMenu2*>(menu));
    ASSERT_EQ(static_cast<IMenu2*>(part)->queryInterface(IMenuItem::iid.getData(), &part), kResultOk);
    EXPECT_EQ(part, static_cast<IMenuItem*>(menu));
    // The test's reference and one from each successful queryInterface. They are given back
    // through two different interfaces, which works only because the parts share one count.
    EXPECT_EQ(menu->getRefCount(), 3);
    static_cast<IMenuItem*>(part)->release();
    static_cast<IMenu2*>(menu)->release();
    UCommandMenuItem plain("Plain");
    EXPECT_EQ(plain.queryInterface(IMenu::iid.getData(), &part), kNoInterface);
    EXPECT_EQ(plain.getParentMenu(), nullptr);
    // The menu is empty after removeAll, so there is nothing to choose.
    EXPECT_EQ(static_cast<IMenu2*>(menu)->popup(0, 0, -1, nullptr, UMenu::kNoTag), kResultFalse);
    menu->release();
}

TEST_F(UMenuTest, HostClassesMakeEmptyMenusAndItems) {
    // The classes have to be registered before createInstance can find them by interface ID.
    FHostClasses::runRegistrationHooks();
    FUnknown* menuPart = FHostClasses::createInstance(IMenu::iid.getData());
    FUnknown* itemPart = FHostClasses::createInstance(IMenuItem::iid.getData());
    ASSERT_NE(menuPart, nullptr);
    ASSERT_NE(itemPart, nullptr);
    CmObject* menu = CmObject::fromUnknown(menuPart);
    CmObject* item = CmObject::fromUnknown(itemPart);
    ASSERT_TRUE(menu && menu->isTypeOf("UMenu"));
    ASSERT_TRUE(item && item->isTypeOf("UCommandMenuItem"));
    EXPECT_EQ(static_cast<UMenu*>(menu)->countItems(), 0);
    EXPECT_STREQ(static_cast<UCommandMenuItem*>(item)->getTitle(), "");
    // The count is 1, so fromUnknown added no reference: the object pointers are borrowed and the
    // interface pointers are what must be given back.
    EXPECT_EQ(menu->getRefCount(), 1);

    auto* asMenu = static_cast<IMenu*>(menuPart);
    EXPECT_EQ(asMenu->addItem(static_cast<IMenuItem*>(itemPart), -1), kResultOk);
    EXPECT_EQ(asMenu->getItemIndex(static_cast<IMenuItem*>(itemPart)), 0);
    // The menu took over the item's reference when it was added, so this one release frees both.
    asMenu->release();
}

TEST_F(UMenuTest, WithoutAPlatformMenusStayDetached) {
    UMenu* menu = buildMenu("AB");
    menu->attachPlatform();
    EXPECT_FALSE(menu->hasNativeMenu());
    EXPECT_EQ(menu->getNativeMenuID(), 0);
    int32 tag = -5;
    // The fixture removed the factory, so no native menu can be made. The popup answers -1 as if
    // nothing was chosen and leaves the tag at -5.
    EXPECT_EQ(menu->popup(10, 10, 1, &tag, UMenu::kNoTag, nullptr), -1);
    EXPECT_EQ(tag, -5);
    EXPECT_TRUE(menu->getItem(1)->isChecked()); // the caller's mark stays
    menu->release();
}

TEST_F(UMenuTest, AttachedMenusKeepTheirNativeMenuInStep) {
    UPlatformMenu::setFactory(makeFakePlatformMenu);
    UMenu* menu = buildMenu("AbC");
    menu->attachPlatform();
    ASSERT_TRUE(menu->hasNativeMenu());
    EXPECT_EQ(menu->getNativeMenuID(), 77);
    EXPECT_EQ(menu->findSubMenuByNativeID(77), menu);
    // Native positions count attached items only: b is hidden and left out, so C moves from index
    // 2 to position 1.
    EXPECT_EQ(nativeLog, (std::vector<std::string>{"insert A 0", "insert C 1"}));
    EXPECT_TRUE(menu->getItem(0)->isAttached());
    EXPECT_FALSE(menu->getItem(1)->isAttached());
    // No access characters were assigned by hand; attaching did it.
    EXPECT_EQ(menu->getItem(0)->getMnemonic(), 'A');

    UMenuItem* a = menu->getItem(0);
    UMenuItem* b = menu->getItem(1);
    UMenuItem* c = menu->getItem(2);
    EXPECT_EQ(menu->findItemByNativeID(77, c->getCommandID()), c);
    EXPECT_EQ(menu->findItemByNativeID(77, b->getCommandID()), nullptr); // hidden
    EXPECT_EQ(menu->findItemByNativeID(78, c->getCommandID()), nullptr);

    nativeLog.clear();
    a->setTitle("A");
    b->setTitle("Bee"); // not attached: nothing native
    EXPECT_TRUE(nativeLog.empty());
    a->setTitle("Ant");
    a->setEnabled(false);
    a->setChecked(true);
    a->setShortcut(UKeyCode('a', 0, UKeyCode::kCommand));
    a->setShortcut(UKeyCode('a', 0, UKeyCode::kCommand));
    // The second number tells what changed: 0 title, 1 enabled, 2 check mark, 4 shortcut. Setting
    // the same title or shortcut again is not passed on, so there are four entries for the six
    // calls on this item.
    EXPECT_EQ(nativeLog, (std::vector<std::string>{"update Ant 0", "update Ant 1", "update Ant 2", "update Ant 4"}));

    // Showing a detached item inserts it; hiding an attached one updates it in place, or takes it
    // out when the native menu cannot hide it.
    nativeLog.clear();
    b->setHidden(false);
    EXPECT_TRUE(b->isAttached());
    c->setHidden(true);
    // From here the native side refuses updates, so hiding b has to fall back on removal. c was
    // hidden while updates still worked, so it stays attached although it is not visible.
    nativeUpdates = false;
    b->setHidden(true);
    EXPECT_FALSE(b->isAttached());
    EXPECT_TRUE(c->isAttached());
    EXPECT_EQ(nativeLog, (std::vector<std::string>{"insert Bee 1", "update C 5", "update Bee 5", "remove Bee 1"}));

    // Items inserted and removed meanwhile change the native menu at once.
    nativeLog.clear();
    nativeUpdates = true;
    menu->insertCommand(1, "New");
    menu->removeItem(c);
    // The native menu holds Ant, New and C. C is hidden but attached and so keeps a place, while
    // Bee was taken out and does not count, hence position 2 and not 3.
    EXPECT_EQ(nativeLog, (std::vector<std::string>{"insert New 1", "remove C 2"}));

    menu->detachPlatform();
    EXPECT_FALSE(menu->hasNativeMenu());
    EXPECT_FALSE(a->isAttached());
    menu->release();
}

TEST_F(UMenuTest, PopupsChooseAnItemAndPerformIt) {
    UPlatformMenu::setFactory(makeFakePlatformMenu);
    RecordingTarget target;
    auto* empty = new UMenu("Empty");
    EXPECT_EQ(empty->popup(0, 0, -1, nullptr, UMenu::kNoTag, nullptr), -1);
    // An empty menu is turned away before a native menu is made for it.
    EXPECT_EQ(nativeMenusMade, 0);
    empty->release();

    auto* menu = new UMenu("Menu");
    menu->addCommand("Zero", 10, &target);
    auto* sub = new UMenu("Sub");
    sub->addCommand("One", 11, &target);
    UCommandMenuItem* two = sub->addCommand("Two", 12, &target);
    menu->addItem(sub);

    // Performed, numbered depth first; the native menus exist only meanwhile.
    popupChoice = two;
    int32 tag = 0;
    // Zero is 0, One is 1 and Two is 2 when leaves are numbered depth first, so the answer is 2.
    // The third argument puts the check mark on Zero, and the fifth names the tag of the item to
    // mark in the native menu.
    EXPECT_EQ(menu->popup(5, 5, 0, &tag, 11, nullptr), 2);
    EXPECT_EQ(tag, 12);
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuSelect 12"}));
    EXPECT_TRUE(menu->getItem(0)->isChecked());
    EXPECT_FALSE(menu->hasNativeMenu());
    EXPECT_FALSE(sub->hasNativeMenu());
    EXPECT_EQ(nativeMenusMade, 2);
    // The sub-menu is filled before it is inserted into its parent. Marking goes the other way up:
    // first One in its own menu, then Sub in the menu above, so the path to the marked item is
    // marked before the popup opens.
    EXPECT_EQ(nativeLog, (std::vector<std::string>{"insert Zero 0", "insert One 0", "insert Two 1", "insert Sub 1",
                                                   "mark One 0", "mark Sub 1", "popup Menu"}));
    EXPECT_EQ(menu->getRefCount(), 1);

    // Handed out instead of performed.
    target.log.clear();
    UMenuItem* chosen = nullptr;
    popupChoice = menu->getItem(0);
    // Passing a place for the chosen item moves the duty to act on it to the caller: the number is
    // still returned, but the target gets no message.
    EXPECT_EQ(menu->popup(5, 5, -1, nullptr, UMenu::kNoTag, &chosen), 0);
    EXPECT_EQ(chosen, popupChoice);
    EXPECT_TRUE(target.log.empty());

    // Nothing chosen.
    popupChoice = nullptr;
    EXPECT_EQ(menu->popup(5, 5, -1, &tag, UMenu::kNoTag, &chosen), -1);
    // The old choice is overwritten with null, so a caller cannot mistake an earlier item for a
    // new one.
    EXPECT_EQ(chosen, nullptr);
    // The interface version answers with a result code instead of the number: kResultFalse for no
    // choice, kResultOk for one.
    EXPECT_EQ(static_cast<IMenu2*>(menu)->popup(5, 5, -1, nullptr, UMenu::kNoTag), kResultFalse);
    popupChoice = two;
    EXPECT_EQ(static_cast<IMenu2*>(menu)->popup(5, 5, -1, nullptr, UMenu::kNoTag), kResultOk);

    // A menu that is attached already stays attached.
    menu->attachPlatform();
    // Reset after attaching, so that a count of 0 below shows that the popup used the native menus
    // already there.
    nativeMenusMade = 0;
    menu->popup(5, 5, -1, nullptr, UMenu::kNoTag, nullptr);
    EXPECT_TRUE(menu->hasNativeMenu());
    EXPECT_EQ(nativeMenusMade, 0);
    menu->release();
}

} // namespace
