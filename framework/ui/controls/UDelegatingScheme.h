#pragma once

#include "framework/ui/drawing/UScheme.h"

// A scheme that answers every look question by asking another scheme, its delegate, so that it
// shares the delegate's look and may change a few entries of it. A metric set through it is set
// on the delegate. It holds one reference to the delegate; without one it answers from the tables
// every scheme is built with.
class UDelegatingScheme : public UScheme {
    CM_DECLARE_CLASS(UDelegatingScheme, UScheme)
public:
    explicit UDelegatingScheme(UScheme* delegate);
    // The copy takes a reference of its own on the delegate.
    UDelegatingScheme(const UDelegatingScheme& other);
    ~UDelegatingScheme() override;
    CmObject* clone() const override { return new UDelegatingScheme(*this); }

    UScheme* getDelegate() const { return delegate; }

    const UColor& getColor(int32 index) const override;
    const UBrush& getBrush(int32 index) const override;
    const UPen& getPen(int32 index) const override;
    const UFont& getFont(int32 index) const override;
    bool findColor(const char* name, UColor& out) const override;
    UView* createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) override;
    bool drawElement(UDrawPort& port, const URect& rect, int32 kind, const char* parameter) override;
    int32 getMetric(int32 index) const override;
    void setMetric(int32 index, int32 value) override;

    void drawThemeFrame(UDrawPort& port, const URect& rect, bool corner) override;
    void drawDialogFrame(UDrawPort& port, const URect& rect, const char* title) override;
    void drawTitledFrame(UDrawPort& port, const URect& rect, const char* title) override;
    void drawBevelButton(UDrawPort& port, const URect& rect) override;
    void drawBevelButtonOn(UDrawPort& port, const URect& rect, const char* parameter, bool flag) override;
    void drawTextFieldFrame(UDrawPort& port, const URect& rect) override;
    void drawInactiveListFrame(UDrawPort& port, const URect& rect) override;
    void drawToolButton(UDrawPort& port, const URect& rect) override;
    void drawToolButtonOn(UDrawPort& port, const URect& rect) override;
    void drawTabPane(UDrawPort& port, const URect& rect, bool tabsOnTop) override;
    void drawTopTab(UDrawPort& port, const URect& rect, bool front, bool flag) override;
    void drawBottomTab(UDrawPort& port, const URect& rect, bool front, bool flag) override;
    void drawThemeSeparator(UDrawPort& port, const URect& rect) override;
    void drawSeparator(UDrawPort& port, const URect& rect, bool vertical) override;
    void drawProgress(UDrawPort& port, const URect& rect, float fraction, const char* text) override;
    void drawProgressBar(UDrawPort& port, const URect& rect, float fraction, const char* text, const UBrush& brush,
                         const UFont& font) override;
    void drawColumnHeader(UDrawPort& port, const URect& rect, int32 state) override;
    void drawSortMarker(UDrawPort& port, const UPoint& origin, bool pointsDown) override;
    void measureMenuItem(UMenuItem* item, UPoint& size) override;
    void drawMenuItem(UMenuItem* item, UDrawPort& port, const URect& rect, int32 flags) override;
    // The button frame and the column header's text are drawn here, with the forwarded pens.

    // The delegate's theme entries are its own business: nothing, 0.
    bool loadThemeColors() override { return false; }
    bool loadThemeFonts() override { return false; }

private:
    UScheme* delegate = nullptr;
};

// The scheme of dialogs: the delegate's look, with the dialog background where other windows
// have the window background and the delegate's tab font as the label font.
class UDialogScheme : public UDelegatingScheme {
    CM_DECLARE_CLASS(UDialogScheme, UDelegatingScheme)
public:
    explicit UDialogScheme(UScheme* delegate) : UDelegatingScheme(delegate) {}
    UDialogScheme(const UDialogScheme& other) = default;
    CmObject* clone() const override { return new UDialogScheme(*this); }

    // 17 "windowback" is the delegate's 18 "dialogback".
    const UColor& getColor(int32 index) const override;
    const UBrush& getBrush(int32 index) const override;
    const UPen& getPen(int32 index) const override;
    // 1 "label" is the delegate's 10 "tab".
    const UFont& getFont(int32 index) const override;
};
