#pragma once

#include "framework/ui/views/UView.h"

#include <vector>

class UValue;

// A row of tabs, one per pane, of which the user picks one. The panes are views the tab view
// keeps in a list of its own (not as children) and whose names are the titles; it does not show
// their content. The active pane's index is mirrored into an integer value, so whatever observes
// that value switches the content. The skin's "multipane" element with "hideFrame" makes one.
class UTabView : public UView {
    CM_DECLARE_CLASS(UTabView, UView)
public:
    // Style bits of the "multipane" element; only "respectValue" changes what the view does.
    enum : int32 {
        kTabsTop = 0x1,
        kTabsBottom = 0x2,
        kHideTabs = 0x4,
        kHideFrame = 0x8,
        kSkipResize = 0x10,
        kRespectValue = 0x20
    };

    UTabView(const URect& frame, int32 style);
    // The same panes and value, with references of its own.
    UTabView(const UTabView& other);
    UTabView& operator=(const UTabView&) = delete;
    // Each pane is released once; the value is let go.
    ~UTabView() override;
    CmObject* clone() const override { return new UTabView(*this); }

    int32 getStyle() const { return style; }
    // The selection value (counted; null: none). Its maximum grows to the last pane's index; with
    // "respectValue" the value chooses the pane, else the value takes the active pane.
    void setValue(UValue* value);
    UValue* getValue() const { return value; }
    // Above 0: every tab is that wide; 0: measured from the titles.
    void setTabWidth(int32 width) { fixedTabWidth = width; }
    int32 getTabWidth() const { return tabWidth; }
    int32 getFixedTabWidth() const { return fixedTabWidth; }
    int32 getActivePane() const { return activePane; }
    int32 getPaneCount() const { return int32(panes.size()); }
    UView* getPane(int32 index) const;
    const URect& getTabArea() const { return tabArea; }
    void getTabRect(int32 index, URect& out) const;
    // Stores the index and sets the value to it with notification.
    virtual void setActivePane(int32 index);

    void update(CmObject* sender, int32 message) override;
    bool draw(const URect& updateRect) override;
    bool setActive(bool active) override;
    bool mouseDown(const UPoint& where) override;
    // Appends a pane (the caller's reference); the first one added becomes active unless the value
    // decides.
    bool addView(UView* pane) override;
    // The pane leaves the list; its reference goes back to the caller.
    bool removeView(UView* pane) override;
    bool attached(UView* parent) override;

private:
    void layoutTabs();
    void growMaximum();

    std::vector<UView*> panes;
    int32 style = 0;
    bool respectValue = false;
    int32 tabWidth = 0;
    int32 fixedTabWidth = 0;
    URect tabArea;
    int32 activePane = 0;
    UValue* value = nullptr;
    bool active = true;
};
