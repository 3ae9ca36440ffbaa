/*
 * Checks the text form of a key command, the command search and the key list dialog. The dialog
 * tests fill the command manager or pass in a list, create a dialog, type a search text or send a
 * key, and compare the resulting rows. Both dialogs keep their column layout in the same stored
 * group, "ListKeyDialog", so the fixture removes it before and after a test. Dialogs live on the
 * heap and are given up with release(), which is also the moment the layout is saved.
 */
#include "framework/edit/PKeyWindowDef.h"
#include "framework/edit/UCommandSearchDialog.h"
#include "framework/edit/UListKeyDialog.h"

#include "KeyCommandTestSupport.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/values/UStringValue.h"

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;

class KeyCommandDialogsTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // Without this a layout left by an earlier test would replace the default widths that the
        // tests start from.
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults("ListKeyDialog", 0);
    }
    void TearDown() override {
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults("ListKeyDialog", 0);
        CommandFixture::TearDown();
    }
    // The search's rows as "category/command key".
    static std::vector<std::string> rowsOf(UCommandSearchDialog& dialog) {
        std::vector<std::string> rows;
        for (int32 i = 0; i < dialog.getResults().getCount(); i++) {
            auto* row = static_cast<GKeyCommand*>(dialog.getResults().at(i));
            FString key;
            row->getKey().toString(key, false);
            // The key is appended only if there is one: "Zone/Split Zone Command+S", but
            // "Edit/Split Note" without a trailing space.
            rows.push_back(std::string(row->getCategory().str()) + "/" + row->getCommandName().str() +
                           (key.isEmpty() ? "" : std::string(" ") + key.str()));
        }
        return rows;
    }
    // Setting the text is enough to run the search; the tests read the results right afterwards.
    static void type(UCommandSearchDialog& dialog, const char* text) { dialog.getSearchText()->fromString(text); }
};

} // namespace

// The category column is 13 characters wide and the command column 20, each followed by a space:
// "File" gets 9 spaces of padding and "Go" gets 18. In the quoted form the padding stands outside
// the quotes and the line ends with a carriage return. Without a key the quoted form still writes
// an empty pair of quotes, while the list form stops after the command. Null names count as empty.
TEST(FormatKeyCommandLineTest, NamesArePaddedAndTheListFormShowsArrows) {
    struct Case {
        const char* category;
        const char* command;
        bool withKey;
        bool listForm;
        std::string line;
    };
    const UKeyCode key('S', 0, kCommand);
    // Lengths at the edge of each column: 12 and 19 leave one space of padding, 13 and 20 leave
    // none.
    const std::string c12(12, 'c'), c13(13, 'c'), n19(19, 'n'), n20(20, 'n');
    const Case cases[] = {
        {c12.c_str(), "Go", true, false, "\"" + c12 + "\"   \"Go\" " + std::string(18, ' ') + " \"Command+S\"\r"},
        {c13.c_str(), "Go", true, true, c13 + "  --> Go " + std::string(18, ' ') + " --> \"Command+S\""},
        {"File", n19.c_str(), true, true, "File " + std::string(9, ' ') + " --> " + n19 + "   --> \"Command+S\""},
        {"File", n20.c_str(), false, true, "File " + std::string(9, ' ') + " --> " + n20},
        {nullptr, nullptr, false, false, "\"\" " + std::string(13, ' ') + " \"\" " + std::string(20, ' ') + " \"\"\r"},
    };
    for (const Case& each : cases) {
        FString out;
        formatKeyCommandLine(each.category, each.command, each.withKey ? &key : nullptr, out, each.listForm);
        EXPECT_EQ(std::string(out.str()), each.line);
    }
    // Names longer than their column are neither cut nor padded. Two names of 50000 characters
    // plus 23 for the separators and the quoted key make 100023.
    const std::string huge(50000, 'x');
    FString out;
    formatKeyCommandLine(huge.c_str(), huge.c_str(), &key, out, true);
    EXPECT_EQ(std::string(out.str()).size(), 2 * huge.size() + std::string("  -->   --> \"Command+S\"").size());
}

TEST_F(KeyCommandDialogsTest, TheSearchListsMatchingTitlesAndWholeCategories) {
    manager().addCommandKey("Zone", "Split Zone", UKeyCode('s', 0, kCommand));
    // A second key for the same command must not add a second row; the search shows the command
    // once, with its first key.
    manager().addKeyCommand("Zone", "Split Zone", UKeyCode(0, 41, 0));
    manager().findOrCreateCommand("Zone", "Merge", nullptr);
    manager().findOrCreateCommand("Edit", "Split Note", nullptr);
    manager().findOrCreateCommand("Edit", "Copy", nullptr);
    auto* dialog = new UCommandSearchDialog;
    ASSERT_NE(dialog->getListView(), nullptr) << "the default layout serves before any list dialog closed";

    // Zone comes before Edit, the order in which the commands were added and not the alphabetical
    // one.
    const std::vector<std::string> split = {"Zone/Split Zone Command+S", "Edit/Split Note"};
    // Case is ignored and a star is accepted at either end. A text without a star also matches
    // inside a title, as "plit*" does in "Split Zone".
    for (const char* text : {"split", "SPLIT", "*plit", "*lit*", "plit*"}) {
        SCOPED_TRACE(text);
        type(*dialog, text);
        EXPECT_EQ(rowsOf(*dialog), split);
        EXPECT_EQ(dialog->getListView()->getRowCount(), 2);
    }
    // Matches the category "Zone", so Merge is listed although its own title does not contain the
    // text.
    type(*dialog, "zon");
    EXPECT_EQ(rowsOf(*dialog), (std::vector<std::string>{"Zone/Split Zone Command+S", "Zone/Merge"}));

    // Rows count from 0, so this is Merge.
    dialog->getListView()->selectRow(1);
    FString category, command;
    ASSERT_TRUE(dialog->getSelection(category, command));
    EXPECT_STREQ(category.str(), "Zone");
    EXPECT_STREQ(command.str(), "Merge");

    // An empty text lists nothing, rather than everything, and takes the selection away with the
    // rows.
    type(*dialog, "");
    EXPECT_TRUE(rowsOf(*dialog).empty());
    EXPECT_EQ(dialog->getListView()->getRowCount(), 0);
    EXPECT_FALSE(dialog->getSelection(category, command));
    dialog->release();
}

TEST_F(KeyCommandDialogsTest, APressedKeySelectsItsRowInTheList) {
    CmLinkedList list;
    // The list owns the two commands and frees them at the end of the test, after the dialog that
    // shows them has been released.
    list.setOwnership(CmContainer::kOwning);
    list.add(new GKeyCommand("File", "Open", UKeyCode('o', 0, kCommand)));
    list.add(new GKeyCommand("File", "Save", UKeyCode('s', 0, kCommand)));
    auto* dialog = new UListKeyDialog(URect(0, 0, 490, 430), 1, "List of key commands", &list);
    UMatrixKeyView* view = dialog->getListView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getRowCount(), 2);
    // The command was stored with a lower-case 's', so the key lookup ignores case.
    EXPECT_TRUE(view->keyDown(UKeyCode('S', 0, kCommand)));
    EXPECT_EQ(view->getFirstSelectedRow(), 1);
    EXPECT_TRUE(view->keyDown(UKeyCode('o', 0, kCommand)));
    EXPECT_EQ(view->getFirstSelectedRow(), 0);
    // The second key replaces the selection instead of extending it.
    EXPECT_FALSE(view->isRowSelected(1));
    EXPECT_FALSE(view->keyDown(UKeyCode(0, 44, 0))) << "passed on to the plain view";
    EXPECT_STREQ(view->getMatrixDef()->getRowText(1), "Save");
    // A row past the end gives null, not an empty string.
    EXPECT_EQ(view->getMatrixDef()->getRowText(2), nullptr);
    dialog->release();
}

TEST_F(KeyCommandDialogsTest, ColumnWidthsPersistUnderListKeyDialog) {
    // Left empty, because the column layout does not depend on there being rows.
    CmLinkedList list;
    auto* first = new UListKeyDialog(URect(0, 0, 490, 430), 1, "List", &list);
    ASSERT_NE(first->getListView(), nullptr);
    UColumnList* columns = first->getListView()->getColumnList();
    ASSERT_EQ(columns->getColumn(2)->width, 150);
    // getColumn() takes a position but setColumnWidth() takes the column's number, so the number
    // is read from the column instead of assuming that both are 2.
    columns->setColumnWidth(columns->getColumn(2)->number, 222);
    first->release();

    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("ListKeyDialog", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->getObject("Columns", "UColumnList"), nullptr);

    auto* second = new UListKeyDialog(URect(0, 0, 490, 430), 1, "List", &list);
    EXPECT_EQ(second->getListView()->getColumnList()->getColumn(2)->width, 222);
    second->release();
    // The search dialog picks up the width set in the other dialog.
    auto* search = new UCommandSearchDialog;
    EXPECT_EQ(search->getListView()->getColumnList()->getColumn(2)->width, 222);
    search->release();

    // A group that holds something else but no layout leaves the dialog without a table.
    group->remove("Columns");
    group->setInt("Other", 1);
    // Differs from having no group at all, as for the first dialog above, where the default layout
    // is used.
    auto* bare = new UListKeyDialog(URect(0, 0, 490, 430), 1, "List", &list);
    EXPECT_EQ(bare->getListView(), nullptr);
    bare->release();
}
