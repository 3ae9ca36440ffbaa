/*
 * Gives matrix tests a table definition that records the calls it gets and a fixture that puts a
 * matrix in a native window. A test calls make first, sets up def, then sends input with click or
 * key, which go directly to the matrix's client view, and reads the result from the matrix or from
 * def's logs. Time comes from a fake clock, so nothing depends on the speed of the run.
 */
#pragma once

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace matrixtest {

// A table whose cells show "r<row>c<column>" and which logs what the matrix asks of it.
class TableDef : public UMatrixDef {
public:
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override {
        ++drawn;
        // A call without a port still counts in drawn and answers true.
        if (!port) return true;
        const std::string text = "r" + std::to_string(row) + "c" + std::to_string(column);
        port->drawStringInRect(text.c_str(), cell, 1, 2);
        return true;
    }
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override {
        // Logged before the decision, so a test also sees refused cells and the row -1 of a click
        // below the rows.
        edits.push_back({column, row});
        // A negative row is refused even with editAll set.
        if (row < 0 || !editable(column, row)) return false;
        if (matrix) matrix->beginTextEdit(cell, "x", this, 0);
        return true;
    }
    bool canFocusCell(int32 column, int32 row) override { return focusable; }
    bool canDropOnCell(UDragPack*, int32 column, int32 row) override {
        // Asking and dropping write to the same list, so the entries show the order of the calls
        // but not which of the two made them.
        drops.push_back({column, row});
        return true;
    }
    bool dropOnCell(UDragPack*, int32 column, int32 row) override {
        drops.push_back({column, row});
        return true;
    }
    const char* getRowText(int32 row) override {
        // Rows past the end of texts have no text; with the default empty list that is every row.
        return row >= 0 && row < int32(texts.size()) ? texts[size_t(row)] : nullptr;
    }
    int32 notify(FMessage* message) override {
        // Cleared first, so a null message leaves an empty log and not that of the message before.
        last.clear();
        if (!message) return 0;
        last.push_back(std::to_string(message->getInt("Column")));
        last.push_back(std::to_string(message->getInt("Row")));
        // The point and the rectangle are logged only when the message carries them, so the length
        // of last varies from two to four entries.
        if (auto* p = dynamic_cast<UPoint*>(message->getObject("CellPoint")))
            last.push_back(std::to_string(p->x) + "," + std::to_string(p->y));
        if (auto* r = dynamic_cast<URect*>(message->getObject("CellRect")))
            last.push_back(std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
                           "," + std::to_string(r->bottom));
        return 1;
    }
    bool editable(int32 column, int32 row) const {
        for (auto& cell : editableCells)
            if (cell.first == column && cell.second == row) return true;
        return editAll;
    }

    int32 drawn = 0;
    bool focusable = true;
    bool editAll = false;
    std::vector<std::pair<int32, int32>> editableCells;
    std::vector<std::pair<int32, int32>> edits, drops;
    std::vector<const char*> texts;
    std::vector<std::string> last;
};

inline UColumnList* threeColumns(int32 width = 40) {
    auto* columns = new UColumnList(3);
    for (const char* name : {"A", "B", "C"})
        columns->addColumn(width, name, 10, 0);
    return columns;
}

// The selected rows in ascending order, whatever order they were selected in, so tests can compare
// with a plain list.
inline std::vector<int32> selectedRows(const UMatrixView* matrix) {
    std::vector<int32> rows;
    for (int32 r = 0; r < matrix->getRowCount(); ++r)
        if (matrix->isRowSelected(r)) rows.push_back(r);
    return rows;
}

// A window with a backbuffer at the origin of the screen, drawing on; the matrix at its origin.
class MatrixFixture : public ::testing::Test {
protected:
    MatrixFixture() { plat::resetInput(); }
    ~MatrixFixture() override {
        // The tracking step is static and would otherwise run on in the next test.
        UScrollView::setTrackingStep(nullptr);
        if (window) window->release();
        // The controller is a member and dies after this body; messages still waiting for it have
        // to go before that.
        if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
        controller.setModifiers(0);
    }
    UMatrixView* make(uint32 style, int32 rows, int32 w = 160, int32 h = 100, UColumnList* columns = nullptr,
                      int32 options = 0) {
        // A second view in one test replaces the first.
        if (window) window->release();
        // The fixture releases the window alone. The definition, the columns and the matrix are
        // handed on here, and pointers to them from an earlier make must not be used again.
        def = new TableDef;
        window = new NativeTestWindow(URect(0, 0, w, h), 0, "matrix");
        window->createNativeWindow();
        // Shown and painting, where the tests put it: showing would place and activate it.
        window->setFlag(UView::kShown, true);
        window->setDrawingSuspended(false);
        matrix = new UMatrixView(URect(0, 0, w, h), style, def, columns ? columns : threeColumns(), 16, options);
        window->addView(matrix);
        matrix->setRowCount(rows);
        return matrix;
    }
    UMatrixClient* client() const { return matrix->getClient(); }
    int32 rowHeight() const { return matrix->getRowHeight(); }
    // The 40 is the default width in threeColumns, so other widths need their own points. With
    // rows 20 high, column 1 of row 2 gives (45, 50).
    UPoint cellPoint(int32 column, int32 row) const {
        return UPoint(column * 40 + 5, row * rowHeight() + rowHeight() / 2);
    }
    // The position goes both to the controller and into the call, so code that asks either one
    // sees the same point. Modifiers are reset afterwards, but mouse buttons and click count stay
    // as the test set them.
    bool click(int32 column, int32 row, int32 modifiers = 0) {
        controller.setModifiers(modifiers);
        const UPoint p = cellPoint(column, row);
        controller.setMousePosition(p);
        const bool taken = client()->mouseDown(p);
        controller.setModifiers(0);
        return taken;
    }
    bool key(uint8 virtualKey, uint8 modifiers = 0, char c = 0) {
        return client()->keyDown(UKeyCode(c, virtualKey, modifiers));
    }

    // Declared first, so the fake clock is in place before the controller and the handler are
    // built and goes away after them.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UWindow* window = nullptr;
    UMatrixView* matrix = nullptr;
    TableDef* def = nullptr;
};

} // namespace matrixtest
