#pragma once

#include "framework/ui/views/UView.h"

class UDrawPort;
class UValue;

// Holds a list of panes and shows one at a time, with a tab per pane along the top or bottom
// edge. Only the shown pane is a child; a bound integer value mirrors the shown index both ways.
class UMultiPane : public UView {
    CM_DECLARE_CLASS(UMultiPane, UView)
public:
    enum : int32 {
        kTopTabs = 0x1,
        kBottomTabs = 0x2,
        kNoTabs = 0x4,
        kNoPaneFrame = 0x8,
        kPlainFitting = 0x10,
        kValueDriven = 0x20
    };

    UMultiPane(const URect& frame, int32 style);
    UMultiPane(const UMultiPane&) = delete;
    UMultiPane& operator=(const UMultiPane&) = delete;
    ~UMultiPane() override;
    // Copies would share the panes and the value; not supported.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool setActive(bool active) override;
    const UBrush& getBackground() const override;
    // Command-Tab and Command-Shift-Tab step through the panes, wrapping.
    bool keyDown(const UKeyCode& key) override;
    // The pane joins the list (the caller's reference is handed over); it is not made a child.
    bool addView(UView* pane) override;
    // The caller gets the container's reference back; answers false as the base class does not.
    bool removeView(UView* pane) override;
    bool sizeChanged(const URect& oldClientRect) override;
    void sizeToFit(int32 marginX, int32 marginY) override;
    void updateClientRect() override;
    // A click on a tab shows its pane.
    bool mouseDownOutsideClient(const UPoint& frameRelative) override;
    bool attached(UView* parent) override;
    // Shows the pane at the index; an index outside the list shows none.
    virtual void setActivePane(int32 index);

    void setValue(UValue* value);
    UValue* getValue() const { return value; }
    // 0 or less: measured widths.
    void setTabWidth(int32 width) { fixedTabWidth = width; }
    int32 getTabWidth() const { return tabWidth; }
    const URect& getTabStrip() const { return tabStrip; }
    int32 getActivePane() const { return activeIndex; }
    int32 getPaneCount() const { return panes.getCount(); }
    UView* getPane(int32 index) const;
    void getTabRect(int32 index, URect& out) const;
    static int32 getTabPosition(int32 index, int32 count);
    void updateTabs();
    void drawTabs(UDrawPort& port);
    void drawTab(UDrawPort& port, const URect& tab, bool top, int32 index, int32 activeIndex, int32 count,
                 bool windowActive);
    void drawTabPane(UDrawPort& port, const URect& area, bool top, bool windowActive);

private:
    bool topTabs() const { return (style & kTopTabs) != 0; }
    bool bottomTabs() const { return !(style & kTopTabs) && (style & kBottomTabs); }
    int32 tabHeight() const;
    int32 tabOverlap() const;

    CmLinkedList panes;
    int32 style;
    uint16 state = 0;
    int32 tabWidth = 0;
    int32 fixedTabWidth = 0;
    URect tabStrip;
    int32 activeIndex = -1;
    UValue* value = nullptr;
    bool activeFlag = false;
};
