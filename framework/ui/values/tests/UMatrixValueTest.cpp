/*
 * Exercises a table value whose cell contents live in a separate component, here a fake that keeps
 * texts and flags in maps and logs the calls. The value owns a table definition; the definition
 * draws and edits cells by the type bits of their column and asks the component for the data. A
 * view shares that definition and supplies the current cell, the selection and the edit control,
 * while the value keeps the row count and tells its controller about selections. Several tests
 * call the definition directly with a cell rectangle, and the final one compares a rendered window
 * with a stored image.
 */
#include "framework/ui/values/UMatrixValue.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A component's cells: texts and flags by "row/column", every call logged; rows past the
// counts and unknown columns answer an error.
class FakeCells : public IMatrixCells {
public:
    // Clears the result before refusing, so a caller never reads a stale pointer.
    int32 queryInterface(const TUID, void** obj) override {
        if (obj) *obj = nullptr;
        return kNoInterface;
    }
    // The counter destroys nothing at zero, since the fixture holds this object as a plain member.
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }
    // Has three outcomes: an unknown cell fails, a stored empty text succeeds with a null pointer,
    // and otherwise the pointer leads into the map's string. That pointer goes stale once
    // setCellText changes the entry.
    int32 getCellText(int32 row, const char* column, const char** text) override {
        log.push_back("getText " + key(row, column));
        const auto found = texts.find(key(row, column));
        if (found == texts.end()) return kResultFalse;
        *text = found->second.empty() ? nullptr : found->second.c_str();
        return kResultOk;
    }
    int32 setCellText(int32 row, const char* column, const char* text) override {
        log.push_back("setText " + key(row, column) + " " + text);
        texts[key(row, column)] = text;
        return kResultOk;
    }
    // Reads of flags are not logged, so a refused click on a check box leaves the log empty.
    int32 getCellFlag(int32 row, const char* column, bool* flag) override {
        const auto found = flags.find(key(row, column));
        if (found == flags.end()) return kResultFalse;
        *flag = found->second;
        return kResultOk;
    }
    int32 setCellFlag(int32 row, const char* column, bool flag) override {
        log.push_back("setFlag " + key(row, column) + (flag ? " 1" : " 0"));
        flags[key(row, column)] = flag;
        return kResultOk;
    }
    // Builds the shared key of both maps and the log, such as "1/on" for row 1 of column "on".
    static std::string key(int32 row, const char* column) { return std::to_string(row) + "/" + column; }
    virtual ~FakeCells() = default;

    uint32 refs = 1;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> flags;
    std::vector<std::string> log;
};

// Records the updates a value tells its controller.
class SelectionListener : public CmObject {
public:
    void update(CmObject*, int32 message) override { messages.push_back(message); }
    std::vector<int32> messages;
};

// The low bits pick what a cell shows. The two high bits are modifiers: kEdit permits editing and
// kDouble makes it wait for a double click.
enum : int32 {
    kText = 1,
    kCounter = 2,
    kCheckBox = 4,
    kCheckMark = 8,
    kBitmap = 16,
    kEdit = 0x10000,
    kDouble = 0x20000
};

class UMatrixValueTest : public ::testing::Test {
protected:
    // Colours and fonts are loaded before the scheme is installed, and the local reference is
    // given up right after that.
    UMatrixValueTest() {
        auto* gray = new UGrayScheme;
        gray->loadThemeColors();
        gray->loadThemeFonts();
        UScheme::setApplicationScheme(gray);
        gray->release();
        bitmap->fill(UColor(uint32(0x2060C0)));
        value->setMatrixCells(&cells);
        cells.texts = {{"0/name", "first"}, {"1/name", "second"}, {"2/name", ""}};
        cells.flags = {{"0/on", true},  {"1/on", false}, {"0/mark", true}, {"1/mark", false},
                       {"0/pic", true}, {"1/pic", true}, {"0/plain", true}};
    }
    // Drops the window before the value and the schemes last, so that the view goes while what it
    // draws with still exists. The window is null in tests that never call show.
    ~UMatrixValueTest() override {
        if (window) window->release();
        value->release();
        if (bitmap) bitmap->release();
        UScheme::releaseSchemes();
    }
    // Every cell type, as a skin would add them.
    void addColumns(UPlugMatrixDef* def, bool withBitmap) {
        // The order of these calls fixes the column indexes used by the tests: count 0, name 1, on
        // 2, mark 3, pic 4, plain 5.
        def->addColumn("count", kCounter | kEdit, 0, nullptr);
        def->addColumn("name", kText | kEdit | kDouble, 1, nullptr);
        def->addColumn("on", kCheckBox | kEdit, 0, nullptr);
        def->addColumn("mark", kCheckMark | kEdit | kDouble, 0, nullptr);
        def->addColumn("pic", kBitmap, 0, withBitmap ? bitmap : nullptr);
        def->addColumn("plain", kCheckBox, 0, nullptr);
    }
    // Builds a real window with a view on the value's definition. The row count is set last, once
    // the view is in place to receive it.
    UMatrixView* show(int32 rows) {
        window = new NativeTestWindow(URect(0, 0, 260, 80), 0, "matrix");
        window->createNativeWindow();
        window->setFlag(UView::kShown, true);
        window->setDrawingSuspended(false);
        auto* columns = new UColumnList(0);
        for (const char* title : {"#", "Name", "On", "Mark", "Pic", "Plain"})
            columns->addColumn(title[0] == 'N' ? 80 : 34, title, 10, 0);
        // This extra reference goes to the view, which can then keep the definition after the
        // value has been released.
        value->getTableDefinition()->addRef();
        view = new UMatrixView(URect(0, 0, 260, 80), UMatrixView::kSelect | UMatrixView::kVLines,
                               value->getTableDefinition(), columns, 16, 0);
        window->addView(view);
        value->setRowCount(rows);
        return view;
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    // Outlives the value, because the destructor body releases the value before the members are
    // destroyed.
    FakeCells cells;
    UMatrixValue* value = new UMatrixValue;
    UDIBitmap* bitmap = new UDIBitmap(UPoint(8, 8), 32);
    UWindow* window = nullptr;
    UMatrixView* view = nullptr;
};

TEST_F(UMatrixValueTest, TheHostClassMakesAValueOfferingTheMatrixAndValueInterfaces) {
    // The class can be created by its id only after the registration hooks have run.
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(UMatrixValue::kClassId.getData());
    ASSERT_NE(made, nullptr);
    IMatrix* matrix = nullptr;
    ASSERT_EQ(made->queryInterface(IMatrix::iid.getData(), reinterpret_cast<void**>(&matrix)), kResultOk);
    IValue2* asValue = nullptr;
    ASSERT_EQ(matrix->queryInterface(IValue2::iid.getData(), reinterpret_cast<void**>(&asValue)), kResultOk);
    // The cast from the interface to the implementing class is valid because the object came from
    // this framework's own factory; for a foreign IValue2 it would be undefined.
    auto* object = static_cast<UValue*>(asValue);
    EXPECT_TRUE(object->isKindOf("UMatrixValue"));
    EXPECT_TRUE(object->isKindOf("UValue"));
    matrix->setRowCount(3);
    EXPECT_EQ(matrix->getRowCount(), 3);
    // Each successful queryInterface added a reference to the one from createInstance, which makes
    // three releases.
    asValue->release();
    matrix->release();
    made->release();
}

TEST_F(UMatrixValueTest, CellsDrawAndEditByTheirColumnsType) {
    UPlugMatrixDef* def = value->getTableDefinition();
    addColumns(def, true);
    show(3);
    // In texts, 1 means that some text was drawn. In shapes, 0 demands none and -1 demands at
    // least one, since the number of strokes depends on the look. The logged field is compared
    // with the last call of the edit alone.
    struct Case {
        const char* what;
        int32 column, row;
        bool doubleClick;
        int32 texts;  // strings drawn
        int32 shapes; // fills or strokes drawn
        bool edited;
        const char* logged;
    };
    // The rows run in order on the same cells. The check box row leaves "1/on" set, and the step
    // after the loop relies on that. A text cell is read before the click count is judged, so even
    // the refused single click logs a getText.
    const Case cases[] = {
        {"counter shows 1 in the first row and refuses edits", 0, 0, false, 1, 0, false, ""},
        {"text drawn; a single click on a double-click column does nothing", 1, 0, false, 1, 0, false,
         "getText 0/name"},
        {"text: a double click opens the edit", 1, 0, true, 1, 0, true, "getText 0/name"},
        {"a null text draws nothing and refuses edits", 1, 2, true, 0, 0, false, "getText 2/name"},
        {"a row past the count answers an error", 1, 7, true, 0, 0, false, "getText 7/name"},
        {"check box toggles once per click", 2, 1, false, 0, -1, true, "setFlag 1/on 1"},
        {"check mark with the flag clear draws nothing; double click needed", 3, 1, false, 0, 0, false, ""},
        {"check mark on a double click toggles", 3, 0, true, 0, -1, true, "setFlag 0/mark 0"},
        {"bitmap cells are not editable", 4, 0, false, 0, -1, false, ""},
        {"a column without the edit flag is refused", 5, 0, false, 0, -1, false, ""},
        {"an unknown column draws and edits nothing", 9, 0, false, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        cells.log.clear();
        URect cell(0, 0, 30, 16);
        // The trace must exist before drawing starts. The inner block ends the port before the
        // counts are taken, so work done on closing it is counted too.
        DrawTrace trace;
        {
            UDrawPort port(static_cast<UView*>(view->getClient()));
            def->drawCell(&port, cell, c.column, c.row);
        }
        // One text may take several showText calls, so the count is reduced to drawn or not drawn.
        EXPECT_EQ(trace.count("showText") > 0 ? 1 : 0, c.texts) << c.what;
        const int shapes = trace.count("fillRect") + trace.count("fillPath") + trace.count("strokeRect") +
                           trace.count("strokePath") + trace.count("drawPath") + trace.count("strokeLineSegments") +
                           trace.count("drawImage");
        if (c.shapes == 0)
            EXPECT_EQ(shapes, 0) << c.what;
        else
            EXPECT_GT(shapes, 0) << c.what;
        // Removes the reads made by drawing; otherwise a refused edit would seem to have logged
        // them.
        cells.log.clear();
        // The edit call has no argument for the click, so button and click count are planted in
        // the controller beforehand.
        controller.setMouseButtons(UController::kLeftButton);
        controller.setClickCount(c.doubleClick ? 2 : 1);
        EXPECT_EQ(def->editCell(cell, c.column, c.row, false), c.edited) << c.what;
        const std::string last = cells.log.empty() ? "" : cells.log.back();
        EXPECT_EQ(last, c.logged) << c.what;
        // A text edit that opened leaves its control in the view, and it has to be closed before
        // the next row.
        if (view->getEditControl()) view->setEditControl(nullptr, false);
    }
    // The loop turned "1/on" from false to true, so one more click must bring it back to false.
    controller.setClickCount(1);
    URect cell(0, 0, 30, 16);
    EXPECT_TRUE(def->editCell(cell, 2, 1, false));
    EXPECT_EQ(cells.flags["1/on"], false) << "a second click toggles back";
}

TEST_F(UMatrixValueTest, ABitmapColumnWithoutBitmapDrawsNothing) {
    UPlugMatrixDef* def = value->getTableDefinition();
    addColumns(def, false);
    show(2);
    DrawTrace trace;
    URect cell(0, 0, 30, 16);
    UDrawPort port(static_cast<UView*>(view->getClient()));
    // The draw call still reports success; a missing bitmap is an empty cell and not an error.
    EXPECT_TRUE(def->drawCell(&port, cell, 4, 0));
    EXPECT_EQ(trace.count("drawImage"), 0);
}

TEST_F(UMatrixValueTest, AFinishedTextEditWritesTheCurrentCell) {
    UPlugMatrixDef* def = value->getTableDefinition();
    addColumns(def, true);
    show(2);
    // The update carries no cell position, so the text goes to the view's current cell, here row 1
    // of "name".
    view->setCurrentRow(1);
    view->setCurrentColumn(1);
    UStringValue typed("renamed");
    def->update(&typed, 1);
    EXPECT_EQ(cells.texts["1/name"], "renamed");
    // Column 2 is a check box, where the same update must not reach the component at all.
    view->setCurrentColumn(2);
    cells.log.clear();
    def->update(&typed, 1);
    EXPECT_TRUE(cells.log.empty()) << "only text columns take texts";
}

TEST_F(UMatrixValueTest, RowCountsAndSelectionWithAndWithoutAView) {
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(value->getFirstSelectedRow(), -1);
    EXPECT_FALSE(value->isRowSelected(0));
    value->setRowCount(0);
    EXPECT_EQ(value->getRowCount(), 0);
    value->setRowCount(4);
    EXPECT_EQ(value->getRowCount(), 4);
    EXPECT_EQ(value->getMax(), 3);
    // With no view attached there is nothing to select or scroll, and both calls must simply
    // return.
    value->selectRow(1);
    value->showCell("nothing", 2);

    SelectionListener listener;
    value->setController(&listener, 3, false);
    show(4);
    EXPECT_EQ(view->getRowCount(), 4) << "a view attached later takes the stored count";
    value->selectRow(2);
    EXPECT_TRUE(value->isRowSelected(2));
    EXPECT_EQ(value->getFirstSelectedRow(), 2);
    EXPECT_EQ(value->getValue(), 2);
    EXPECT_FALSE(listener.messages.empty()) << "a selection tells the controller";
    // Row -1 stands for all rows, in selecting as well as in deselecting.
    value->selectRow(-1);
    EXPECT_TRUE(value->isRowSelected(0) && value->isRowSelected(3));
    value->deselectRow(-1);
    EXPECT_EQ(value->getFirstSelectedRow(), -1);
    value->setRowCount(6);
    EXPECT_EQ(view->getRowCount(), 6);
    // Repeating the same count must neither add nor drop rows in the view.
    value->setRowCount(6);
    EXPECT_EQ(view->getRowCount(), 6);
    // The listener is a local and dies here, while the fixture releases the value later, so it has
    // to be detached first.
    value->setController(nullptr, 0, false);
}

TEST_F(UMatrixValueTest, ColumnsAreFoundByNameAndAViewMayOutliveTheValue) {
    UPlugMatrixDef* def = value->getTableDefinition();
    def->addColumn("name", kText, 0, nullptr);
    def->addColumn("on", kCheckBox | kEdit, 0, nullptr);
    // The index is the position in order of adding, and an unknown name gives -1.
    EXPECT_EQ(def->findColumn("on"), 1);
    EXPECT_EQ(def->findColumn("off"), -1);
    show(2);
    SelectionListener listener;
    value->setController(&listener, 3, false);
    // The view keeps the definition; the value goes first.
    value->setController(nullptr, 0, false);
    // The view's own reference keeps the definition alive, but the definition must no longer reach
    // back to the released value.
    value->release();
    // Gives the fixture's destructor a live object to release.
    value = new UMatrixValue;
    view->selectRow(1);
    EXPECT_TRUE(view->isRowSelected(1)) << "a selection after the value went reaches nobody";
}

TEST_F(UMatrixValueTest, GoldenOfEveryCellType) {
    addColumns(value->getTableDefinition(), true);
    show(2);
    // Selecting one of the two rows puts both the selected and the normal look into the image.
    view->selectRow(1);
    window->invalidateAll();
    // Forces the drawing now, since the pixels are read from the back buffer straight afterwards.
    window->update(true);
    std::vector<uint8> bytes;
    int32 w = 0, h = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())), bytes,
                            w, h);
    // The last argument is the length of a row in bytes, at four bytes per pixel.
    EXPECT_TRUE(golden::matchesGolden("matrix-cell-types", bytes.data(), w, h, w * 4));
}

} // namespace
