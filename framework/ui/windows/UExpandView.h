#pragma once

#include "framework/ui/views/UView.h"

#include <functional>

class IController;

// An expandable section: a header of fixed height and a content view below it that is made on
// the first opening. Racks store its open state under its key text and find it by that text.
class UExpandView : public UView {
    CM_DECLARE_CLASS(UExpandView, UView)
public:
    enum : int32 { kKeepContent = 0x8 };
    // Makes the content view (one reference for the section) or answers null.
    using ContentFactory = std::function<UView*(UExpandView& section, IController* controller)>;

    UExpandView(const URect& frame, const char* key, int32 style, int32 headerHeight, ContentFactory factory);
    UExpandView(const UExpandView&) = delete;
    UExpandView& operator=(const UExpandView&) = delete;
    ~UExpandView() override;
    CmObject* clone() const override { return nullptr; }

    bool isExpanded() const { return open; }
    const FString& getKey() const { return key; }
    int32 getStyle() const { return style; }
    int32 getHeaderHeight() const { return headerHeight; }
    UView* getContentView() const { return content; }
    // Not owned; told "Reset State" when a closed section drops its content.
    void setController(IController* value) { controller = value; }
    // True when done (or already so); false when the content could not be made.
    bool setExpanded(bool state);

private:
    void applyHeight(int32 height);

    FString key;
    int32 style;
    int32 headerHeight;
    ContentFactory factory;
    IController* controller = nullptr;
    UView* content = nullptr;
    bool open = false;
};
