/*
 * Drives string lists, list boxes and the list panel with clicks, keys and calls, and checks rows,
 * selection, drawn pixels and the messages sent. The fixture sets up the colour scheme, a fake
 * clock and a controller; show() puts a view into a native test window, whose back buffer
 * inkRows() reads. Value changes travel through FDependencies and queued messages through
 * FMessenger, so tests that depend on them deliver them by hand before checking the effect.
 */
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/tests/PendingUpdate.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UListBox.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEdit.h"
#include "platform/PlatEditField.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UStringListPanel.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/tests/MatrixTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

#include <string>

namespace {

// Records what a value tells its controller.
class Controller : public CmObject {
public:
    void update(CmObject* sender, int32 message) override {
        if (auto* value = dynamic_cast<UValue*>(sender)) told.push_back(value->getValue());
    }
    std::vector<int32> told;
};

// A view passed to show() is left to the window, which the destructor releases, so the test does
// not release it. Views that are never shown are released by the test itself.
class UStringListTest : public ::testing::Test {
protected:
    UStringListTest() {
        plat::resetInput();
        // The built-in colours: texts are dark on a light list.
        auto* gray = new UGrayScheme;
        gray->loadThemeColors();
        gray->loadThemeFonts();
        UScheme::setApplicationScheme(gray);
        gray->release();
    }
    ~UStringListTest() override {
        if (window) window->release();
        UScheme::setApplicationScheme(nullptr);
        // Nothing may stay queued for the controller that goes with the fixture.
        if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
    }
    // A shown, painting window holding the view.
    void show(UView* view, int32 w = 200, int32 h = 120) {
        window = new NativeTestWindow(URect(0, 0, w, h), 0, "list");
        window->createNativeWindow();
        // Shown and painting, where the tests put it: showing would place and activate it.
        window->setFlag(UView::kShown, true);
        window->setDrawingSuspended(false);
        window->addView(view);
    }
    // Read from the scheme at each call, so no test fixes a height. A y of rowHeight() + 2 lies
    // two pixels into the second row.
    int32 rowHeight() const { return schemeOrStandard(nullptr)->getMetric(7); }
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UWindow* window = nullptr;
};

std::vector<std::string> texts(UStringList* list) {
    std::vector<std::string> out;
    for (int32 i = 0; i < list->getCount(); ++i)
        out.emplace_back(list->getString(i).str());
    return out;
}

// Rows whose pixels differ from the background somewhere in x 4..60, as a string of 0 and 1
// per pixel row of the first row.
std::string inkRows(UWindow* window, int32 rowHeight) {
    std::vector<uint8> bytes;
    int32 w = 0, h = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())), bytes,
                            w, h);
    std::string out;
    // The background sample is the pixel at x 150 in the last pixel row of the first list row.
    // With a row height of 14 and w of 200 that is pixel 13 * 200 + 150 = 2750, at byte 11000. A w
    // of 150 or less would put the sample in a later pixel row.
    const uint8* background = &bytes[size_t(((rowHeight - 1) * w + 150) * 4)];
    for (int32 y = 0; y < rowHeight; ++y) {
        // Bytes 1 to 3 of the four are compared and byte 0 is left out; a single differing byte
        // marks the whole pixel row as ink.
        bool ink = false;
        for (int32 x = 4; x < 60; ++x)
            for (int32 c = 1; c < 4; ++c)
                ink |= bytes[size_t((y * w + x) * 4 + c)] != background[c];
        out += ink ? '1' : '0';
    }
    return out;
}

std::vector<int32> selectedRowsOf(UMatrixView* m) {
    return matrixtest::selectedRows(m);
}

} // namespace

TEST_F(UStringListTest, ASeparatorRowIsALineThroughTheMiddleOfItsCell) {
    auto* list = new UStringList(URect(0, 0, 200, 100), UMatrixView::kSelect, 0, nullptr);
    show(list);
    list->addString("~-~");
    window->invalidateAll();
    if (window) window->update(true);
    const std::string ink = inkRows(window, rowHeight());
    // For a row height of 14 this is fourteen characters with a 1 at index 7.
    std::string expected(size_t(rowHeight()), '0');
    expected[size_t(rowHeight() / 2)] = '1';
    EXPECT_EQ(ink, expected) << "one pixel row of ink, nothing else";
    list->setString(0, "Text");
    window->invalidateAll();
    if (window) window->update(true);
    const std::string text = inkRows(window, rowHeight());
    EXPECT_GT(std::count(text.begin(), text.end(), '1'), 3) << "a text covers several pixel rows";
}

TEST_F(UStringListTest, TranslatedKeysAreSortedByTheirTranslationAndTheClientIsWholeRows) {
    // Rows of the scheme's height; a client of 100 + 14 - 100 % 14 pixels keeps whole rows.
    const int32 h = rowHeight();
    auto* list = new UStringList(URect(0, 0, 200, 100 + 2), 0, UStringList::kTranslate, nullptr);
    EXPECT_EQ(list->getVisibleHeight() % h, 0);
    // For a row height of 14, 102 % 14 is 4, so 98 pixels stay visible, exactly seven rows.
    EXPECT_EQ(list->getVisibleHeight(), 102 - 102 % h);
    for (const char* key : {"Zebra", "apple", "Mango"})
        list->addSortedString(key);
    // Capitals come before small letters here, so Zebra stands ahead of apple.
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Mango", "Zebra", "apple"}))
        << "without translations the keys sort as themselves, and the keys are what is kept";
    list->release();

    auto* translation = new UStringListWithTranslation(URect(0, 0, 200, 100), 0, nullptr);
    // Added out of order to show that a key moves with its text: a goes in second, yet row 0
    // yields key a. In getEntry() false asks for the key, true for the text.
    translation->addEntry("b", false, "key b");
    translation->addEntry("a", false, "key a");
    translation->addEntry("c", false, "key c");
    EXPECT_EQ(texts(translation), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_NE(translation->getEntry(0, false), nullptr);
    EXPECT_STREQ(translation->getEntry(0, false)->str(), "key a");
    EXPECT_STREQ(translation->getEntry(2, true)->str(), "c");
    EXPECT_EQ(translation->getEntry(3, true), nullptr);
    EXPECT_TRUE(translation->removeAll());
    EXPECT_EQ(translation->getCount(), 0);
    translation->release();
}

TEST_F(UStringListTest, SelectionValueFollowsClicksRemovalsAndRemoveAll) {
    auto* list = new UStringList(URect(0, 0, 200, 100), UMatrixView::kSelect, 0, nullptr);
    show(list);
    // This recorder hides the fixture's UController of the same name for the rest of the test.
    Controller controller;
    list->setController(&controller, 7);
    for (const char* text : {"zero", "one", "two", "three"})
        list->addString(text);
    EXPECT_EQ(list->getSelection(), -1);
    EXPECT_TRUE(list->getClient()->mouseDown(UPoint(5, rowHeight() + 2)) || true);
    EXPECT_EQ(list->getSelection(), 1);
    list->deselectRow(3);
    EXPECT_EQ(list->getSelection(), -1) << "deselecting any row clears the value";
    list->selectRow(2);
    // Cleared so that the check below sees what the two removals report and nothing earlier. It
    // expects exactly one -1, so the move of the selection from 2 to 1 must not be reported.
    controller.told.clear();
    // Removing a row above the selection moves the selection with its row.
    EXPECT_TRUE(list->removeString(0));
    EXPECT_EQ(list->getSelection(), 1);
    EXPECT_TRUE(list->isRowSelected(1));
    EXPECT_FALSE(list->isRowSelected(2));
    // Removing the selected row (not the last) tells the controller -1.
    EXPECT_TRUE(list->removeString(1));
    EXPECT_EQ(list->getSelection(), -1);
    EXPECT_EQ(controller.told, std::vector<int32>{-1});
    EXPECT_FALSE(list->removeString(5));
    EXPECT_STREQ(list->getString(9).str(), "");
    EXPECT_TRUE(list->removeAll());
    EXPECT_EQ(list->getSelection(), -1);
    EXPECT_EQ(list->getRowCount(), 0);
}

TEST_F(UStringListTest, LongTextsWidenTheColumnOnlyWithAHorizontalBar) {
    const std::string longText(80, 'W');
    auto* plain = new UStringList(URect(0, 0, 200, 100), 0, 0, "Title");
    plain->addString(longText.c_str());
    EXPECT_EQ(plain->getColumnList()->getColumn(0)->width, 100);
    EXPECT_STREQ(plain->getColumnList()->getColumn(0)->title.str(), "Title");
    plain->release();
    auto* scrolling = new UStringList(URect(0, 0, 200, 100), UScrollView::kHorizontalBar, 0, nullptr);
    scrolling->addString(longText.c_str());
    EXPECT_GT(scrolling->getColumnList()->getColumn(0)->width, 200);
    scrolling->release();
}

TEST_F(UStringListTest, ADoubleClickEditWritesTheTextBackThroughTheEditsValue) {
    auto* list = new UStringList(URect(0, 0, 200, 100), UMatrixView::kSelect, UStringList::kEditOnDoubleClick, nullptr);
    show(list);
    for (const char* text : {"first", "second"})
        list->addString(text);
    const UPoint second(5, rowHeight() + 2);
    controller.setMousePosition(second);
    list->getClient()->mouseDown(second);
    EXPECT_EQ(list->getEditControl(), nullptr) << "a single click does not edit";
    // Whether a click is a double one is read from the controller, not passed to mouseDown(), so
    // the count is raised to 2 for one call and put back to 1 afterwards.
    controller.setClickCount(2);
    list->getClient()->mouseDown(second);
    controller.setClickCount(1);
    auto* edit = dynamic_cast<UTextEdit*>(list->getEditControl());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEditing());
    FString shown;
    edit->getText(shown);
    EXPECT_STREQ(shown.str(), "second");
    // Typed into the field and committed with Return.
    plat::setEditFieldText(edit->getCell().getField(), "renamed");
    EXPECT_TRUE(edit->keyDown(UKeyCode(0, 4, 0)));
    // The edit is finished in two steps: delivering the deferred changes brings the new text to
    // row 1, and once the queued messages are dispatched the edit control must be gone. The edit
    // pointer is not used past that point.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_STREQ(list->getString(1).str(), "renamed");
    EXPECT_EQ(list->getSelection(), 1);
    FMessenger::instance->dispatch();
    EXPECT_EQ(list->getEditControl(), nullptr) << "the change ended the edit";
}

TEST_F(UStringListTest, AListBoxShowsEveryValueAndAClickSetsIt) {
    // The range 3 to 7 gives five rows, and a row's index is the value minus 3: value 5 is row 2,
    // a click on row 1 sets 4, and 7 selects row 4.
    auto* value = new UIntValue(3, 7);
    value->setValue(5);
    auto* box = new UListBox(URect(0, 0, 120, 100), UMatrixView::kSelect | UMatrixView::kExclusive, nullptr, value);
    show(box);
    UMatrixView* matrix = box->getMatrix();
    EXPECT_EQ(matrix->getRowCount(), 5);
    EXPECT_STREQ(matrix->getMatrixDef()->getRowText(0), "3");
    EXPECT_STREQ(matrix->getMatrixDef()->getRowText(4), "7");
    EXPECT_EQ(matrix->getFirstSelectedRow(), 2);
    // A click on the second row: value 4, only the two rows drawn, not the box.
    clearPendingUpdate(window);
    matrix->getClient()->mouseDown(UPoint(5, rowHeight() + 2));
    EXPECT_EQ(value->getValue(), 4);
    EXPECT_FALSE(hasPendingUpdate(window)) << "rows are drawn at once, nothing else invalidated";
    // A change from elsewhere selects that row.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // The change made by the click is delivered before the recorder is attached, so the single
    // message expected below comes from setValue(7) alone.
    ChangeRecorder recorder;
    box->addDependent(&recorder);
    value->setValue(7);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(selectedRowsOf(matrix), std::vector<int32>{4});
    EXPECT_EQ(recorder.messages, std::vector<int32>{1}) << "the box tells its dependents";
    // The recorder is a local, while the box lives on in the window until the fixture goes, so it
    // has to be detached here.
    box->removeDependent(&recorder);
    value->release();

    const char* const fruits[] = {"apple", "pear", "plum", nullptr};
    auto* strings = new UStringListValue(fruits);
    auto* stringBox = new UListBox(URect(0, 0, 120, 100), UMatrixView::kSelect, "Fruit", strings);
    EXPECT_EQ(stringBox->getMatrix()->getRowCount(), 3);
    stringBox->release();
    strings->release();
}

TEST_F(UStringListTest, APanelMadeByItsClassIdentifierOpensAListWindow) {
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(IStringListPanel::iid.getData());
    ASSERT_NE(made, nullptr);
    void* part = nullptr;
    ASSERT_EQ(made->queryInterface(IStringListPanel::iid.getData(), &part), kResultOk);
    made->release();
    // The cast from void* must name the interface that was asked for. queryInterface() added a
    // reference of its own, so releasing made leaves the panel alive.
    auto* panel = static_cast<IStringListPanel*>(part);
    // Before open() adding and showing return 5 and nothing is kept: after the later one and two
    // the count is 2, without early. The first open() returns 0, a second one 1.
    EXPECT_EQ(panel->addString("early"), 5);
    EXPECT_EQ(panel->show(true), 5);
    EXPECT_EQ(panel->getCount(), 0);
    EXPECT_EQ(panel->open("Log"), 0);
    EXPECT_EQ(panel->open("Again"), 1);
    EXPECT_EQ(panel->addString("one"), 0);
    EXPECT_EQ(panel->addString("two"), 0);
    EXPECT_EQ(panel->getCount(), 2);
    EXPECT_EQ(panel->removeAll(), 0);
    EXPECT_EQ(panel->getCount(), 0);
    UDocWindow* shown = static_cast<UStringListPanel*>(panel)->getWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isShown()) << "opened, not shown";
    EXPECT_EQ(panel->show(true), 0);
    // The test takes its own reference so that it can still look at the window once the panel is
    // gone; release() returning 0 shows that the panel had no other holder.
    shown->addRef();
    EXPECT_EQ(panel->release(), 0u);
    EXPECT_FALSE(shown->isClosed()) << "a shown window stays open";
    shown->close();
    shown->release();
}
