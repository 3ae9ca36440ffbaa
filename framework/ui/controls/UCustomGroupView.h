#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/views/URowColumn.h"

class FTemplateNode;
class UCustomSettingsGroup;
class UExtCustomSettingsItem;

// A group of a customisable view: a row or column of item views and nested groups that knows
// how large it may become, passes that on to its window as size limits, makes room when an item
// comes or goes, lets sizable items take up size changes and, with separators, lets the user drag
// the border between two neighbours.
class UCustomGroupView : public URowColumn {
    CM_DECLARE_CLASS(UCustomGroupView, URowColumn)
public:
    static constexpr int32 kUnbounded = 0x7fffffff;
    static constexpr int32 kSplitterSlop = 5;
    static constexpr int32 kVerticalSplitterCursor = 7, kHorizontalSplitterCursor = 6;
    static constexpr const char* kUpdateSizeLimits = "updateSizeLimits";

    // Holds a reference on the group and becomes its view.
    explicit UCustomGroupView(UCustomSettingsGroup* group = nullptr, bool separators = false);
    UCustomGroupView(const UCustomGroupView& other);
    UCustomGroupView& operator=(const UCustomGroupView&) = delete;
    ~UCustomGroupView() override;
    CmObject* clone() const override { return new UCustomGroupView(*this); }

    int32 notify(FMessage* message) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool setChildFrame(UView* child, const URect& frame, bool invalidate) override;

    void addItem(UExtCustomSettingsItem* item);
    void insertItem(UExtCustomSettingsItem* item, int32 index);
    void removeItem(UExtCustomSettingsItem* item);
    UExtCustomSettingsItem* findItemByView(const UView* view) const;
    bool isGroupPart(const UView* view) const;
    static const FTemplateNode* findItemTemplate(const UExtCustomSettingsItem* item);
    int32 getChildrenExtent() const;
    int32 getFreeSpace() const;
    void getChildLimits(URect& out, UView* child) const;
    void getLimits(URect& out) const;
    void updateSizeLimits();
    int32 resizeSizableItem(int32 delta);
    int32 shrinkSizableItem(int32 amount);
    void growBy(int32 delta);
    void collectChildrenAt(const URect& area, CmLinkedList& out) const;
    bool findSplitter(const UPoint& where, UView*& before, UView*& after);
    bool isOnSplitter(const UPoint& where);
    void constrainChildFrame(URect& frame, UView* child) const;
    static void growAncestors(UView* start, int32 dx, int32 dy);

    bool isVertical() const;
    UCustomSettingsGroup* getGroup() const { return group; }
    CmLinkedList& getItems() { return items; }
    bool hasSeparators() const { return separators; }

private:
    int32 along(const URect& r) const { return isVertical() ? r.getHeight() : r.getWidth(); }
    int32 across(const URect& r) const { return isVertical() ? r.getWidth() : r.getHeight(); }
    // The rectangle with its far edge along the axis moved by delta.
    URect extendedAlong(const URect& r, int32 delta) const;

    UCustomSettingsGroup* group = nullptr;
    CmLinkedList items;
    bool separators = false;
};
