#pragma once

#include "framework/ui/views/UView.h"

#include <functional>

class CmContainer;
class IController;

// An expandable section: a header of fixed height and a content view below it that is made on
// the first opening, from a skin template with a controller or from a factory. Sections inside a
// container that answers "UExpandViewAware" form a group; racks store the open state under the
// section's state name and find it by that name.
class UExpandView : public UView {
    CM_DECLARE_CLASS(UExpandView, UView)
public:
    enum : int32 { kTitle = 0x1, kExchange = 0x2, kExpandAtOnce = 0x4, kKeepContent = 0x8, kTitleExpand = 0x10 };
    // Makes the content view (one reference for the section) or answers null.
    using ContentFactory = std::function<UView*(UExpandView& section, IController* controller)>;

    // The frame's height is the header's; with kTitle a label shows the title.
    UExpandView(const URect& frame, int32 style, const char* title);
    // A section whose content the factory makes.
    UExpandView(const URect& frame, const char* key, int32 style, int32 headerHeight, ContentFactory factory);
    UExpandView(const UExpandView&) = delete;
    UExpandView& operator=(const UExpandView&) = delete;
    ~UExpandView() override;
    // Content, controller and group belong to one section: views are not copied.
    CmObject* clone() const override { return nullptr; }

    bool isExpanded() const { return open; }
    // The state name.
    const FString& getKey() const { return key; }
    void setStateName(const char* name) { key = name ? name : ""; }
    const FString& getTemplateName() const { return templateName; }
    int32 getStyle() const { return style; }
    int32 getHeaderHeight() const { return headerHeight; }
    UView* getContentView() const { return content; }
    IController* getController() const { return controller; }
    // Held with a reference; told "Reset State" when a closed section drops its content.
    void setController(IController* value);
    // Ignored once a template or a controller is set; with kExpandAtOnce the section opens.
    void setContentTemplate(const char* name, IController* controller);
    // Ignored while a content exists; takes over the caller's reference.
    void setContentView(UView* view);
    // True when done (or already so); false when the content could not be made, or there is
    // none to close.
    bool setExpanded(bool state);

    // The click rule: Command only this one, Option the whole group, else opening is exclusive.
    static void toggle(UExpandView* view, bool expanded);
    static void expandExclusive(UExpandView* view);
    static void setGroupExpanded(UExpandView* view, bool expanded);
    // The nearest ancestor that answers "UExpandViewAware" with 1.
    static UView* findExpandAware(UView* view);
    // Every section inside the aware ancestor; true when more than one.
    static bool collectGroup(UView* view, CmContainer* result);

    bool mouseDown(const UPoint& where) override;
    // A kept content outside the tree counts as inside.
    bool isAncestorOf(const UView* view) const override;
    // The section follows its open content's height.
    bool setChildFrame(UView* child, const URect& frame, bool invalidate) override;

private:
    void applyHeight(int32 height);
    UView* makeContent();

    FString key;
    FString templateName;
    int32 style;
    int32 headerHeight;
    ContentFactory factory;
    IController* controller = nullptr;
    UView* content = nullptr;
    bool open = false;
};
