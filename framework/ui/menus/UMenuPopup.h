#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEvents.h"
#include "platform/PlatMenus.h"

#include <vector>

class UDrawPort;
class UMenuItem;
class UMenuPopupView;

// Where a window system is, native menus are shown by the program itself: a borderless pop-up
// window per menu level, its rows drawn by the scheme, taking every click and key until the user
// chooses a row or cancels (Esc, a click outside). Sub-menus open beside their rows.
class UMenuPopup {
public:
    // The menu presenter: the native menu at the screen point; (menu ID << 16) | item of the
    // chosen row, 0 for none. fromBar: a menu dropping from its title in a menu strip.
    static int32 present(plat::MenuRef menu, int32 x, int32 y, bool fromBar);
    // The size a menu's level takes: its rows as the scheme measures them, within the frame.
    static UPoint measureMenu(plat::MenuRef menu);

    // The levels open now, the first one first; empty when no menu is open.
    static const std::vector<UMenuPopupView*>& getLevels();
    // One pass of the menu loop; tests script it. Null puts the controller's pass back.
    using LoopStep = bool (*)();
    static void setLoopStep(LoopStep step);
};

// One level of an open menu: the rows of a native menu. Lives in a pop-up window of its own.
class UMenuPopupView : public UView {
    CM_DECLARE_CLASS(UMenuPopupView, UView)
public:
    // A visible row: its item number, its rect in the view, and whether it can be chosen.
    struct Row {
        int32 item = 0;
        URect rect;
        bool separator = false;
        bool enabled = true;
        plat::MenuRef submenu = nullptr;
    };
    static constexpr int32 kBorder = 3, kArrowWidth = 14, kMinimumWidth = 60;
    // A level taller than its window keeps a strip at its top and bottom for the scroll arrows.
    static constexpr int32 kScrollArrowHeight = 14;

    explicit UMenuPopupView(plat::MenuRef menu);
    ~UMenuPopupView() override;
    UMenuPopupView(const UMenuPopupView&) = delete;
    UMenuPopupView& operator=(const UMenuPopupView&) = delete;
    CmObject* clone() const override { return nullptr; }

    plat::MenuRef getMenuRef() const { return menu; }
    const std::vector<Row>& getRows() const { return rows; }
    // The row of that index that is highlighted, -1 for none.
    int32 getHighlight() const { return highlight; }
    void setHighlight(int32 row);
    // The row under the point (view coordinates), -1 for none.
    int32 rowAt(const UPoint& where) const;
    // Moves the highlight to the next (or previous) row that can be chosen.
    void stepHighlight(int32 direction);
    // The size the rows take; a width of at least minimumWidth.
    UPoint getContentSize(int32 minimumWidth) const;
    // Rows scrolled out at the top (a menu taller than its window).
    int32 getScroll() const { return scroll; }
    void scrollBy(int32 pixels);
    // True when the rows do not fit the window: the arrow strips show and the rows scroll.
    bool isScrolling() const;
    bool canScrollUp() const { return scroll > 0; }
    bool canScrollDown() const { return scroll < mostScroll(); }
    // Where rows show (view coordinates): between the arrow strips of a scrolling level.
    int32 getRowsTop() const;
    int32 getRowsBottom() const;
    // The row's rect as it shows now (view coordinates).
    URect getShownRect(int32 row) const;

    bool draw(const URect& updateRect) override;

private:
    // The item to draw a row with: the owner's item, or one made for a system row.
    UMenuItem* itemFor(const Row& row);
    void layout();
    int32 mostScroll() const;
    // From the rows' own coordinates to the view's.
    int32 shift() const { return getRowsTop() - kBorder - scroll; }
    void drawScrollArrow(UDrawPort& port, int32 top, bool up);

    plat::MenuRef menu;
    std::vector<Row> rows;
    std::vector<UMenuItem*> madeItems;
    int32 highlight = -1;
    int32 scroll = 0;
    int32 contentHeight = 0;
    int32 widest = 0;
};
