#pragma once

#include "framework/object/FString.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UFont.h"
#include "platform/PlatEvents.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class CmArray;
class UDrawPort;
class UTextEditorBuffer;
namespace FTypes {
class Buffer;
}
namespace plat {
struct NativeView;
class TextObject;
} // namespace plat

// The multi-line text editor control. While it is attached to a shown window, a native scroll
// view with a native text view and its text object sits at its place and holds the master copy of
// the text; its value (normally a text value, whose buffer links back here) takes the text at the
// sync points. While it has the keyboard focus it takes the window's raw keys, so that typing
// reaches the text while the key commands of Find, Find Next, Save and the Edit menu keep working.
class UTextEditorView : public UControl {
    CM_DECLARE_CLASS(UTextEditorView, UControl)
public:
    enum : int32 {
        kBorder = 0x1,
        kWordWrap = 0x2,
        kSyncOnDetach = 0x4,
        kSyncOnFocus = 0x8,
        // The text engine handles the standard edit commands itself.
        kEngineCommands = 0x10,
        // Scroll bars of normal size; small ones otherwise.
        kNormalScrollBars = 0x20
    };
    enum : int32 { kMatchCase = 0x1, kMatchWholeWord = 0x2 };
    // Inset of the native area inside the border.
    static constexpr int32 kBorderInset = 2;
    // Widths of the scroll bars, and the margin of the text inside the native view.
    static constexpr int32 kScrollBar = 15;
    static constexpr int32 kSmallScrollBar = 11;
    static constexpr int32 kTextMargin = 2;

    // An own text value with a new buffer.
    UTextEditorView(const URect& frame, int32 style);
    // Any value, unchanged; null makes an own text value.
    UTextEditorView(const URect& frame, UValue* value, int32 style);
    // An own text value over the buffer (a new one for null).
    UTextEditorView(const URect& frame, UTextEditorBuffer* buffer, int32 style);
    // Shares the value; the copy starts detached.
    UTextEditorView(const UTextEditorView& other);
    UTextEditorView& operator=(const UTextEditorView&) = delete;
    ~UTextEditorView() override;
    CmObject* clone() const override { return new UTextEditorView(*this); }

    int32 getStyle() const { return style; }

    // UTF-8 in and out. Setting replaces the whole text (a text the conversion refuses is not
    // set); getting fills the buffer with the text and a terminator, or leaves it without bytes
    // for an empty text. Both do nothing while detached.
    void setText(const char* text);
    void getText(FTypes::Buffer& out) const;
    // Appends the selection with a terminator; false while detached or for an empty selection.
    bool getSelectedText(FTypes::Buffer& out) const;
    // Positions count UTF-16 units.
    void setCursor(int32 position);
    void setSelection(int32 start, int32 end);
    int32 getCursor() const;
    void getSelection(int32& start, int32& end) const;
    // The byte size of the Unicode text; 0 while detached.
    int32 getDataSize() const;

    void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    // Given to the native view when it is made.
    void setBackgroundColor(const UColor& color) { background = color; }
    const UColor& getBackgroundColor() const { return background; }

    // Stores the text and options, then searches once.
    bool find(const char* text, int32 options);
    // One search from behind the current selection to the end of the text; the hit becomes the
    // selection. True when a search ran.
    bool findNext();
    const FString& getFindText() const { return findText; }
    int32 getFindOptions() const { return findOptions; }

    void loadFromValue();
    void storeToValue();
    // Only for a text value; with storeFirst the current text goes into the old buffer first.
    bool setBuffer(UTextEditorBuffer* buffer, bool storeFirst);
    // Null for other values.
    UTextEditorBuffer* getBuffer() const;

    // The style bits of a "texteditor" skin node's style text: "border", "wordwrap",
    // "sync-on-detach" and "sync-on-focus", each where no letter stands just before or after it.
    static int32 styleFromText(const char* text);

    // Another command whose keys go to the command manager while the editor has the keyboard.
    static void addKeyCommand(const char* category, const char* name);

    // The native objects, null while detached.
    plat::NativeView* getScrollView() const { return scrollView; }
    plat::NativeView* getNativeTextView() const { return textView; }
    plat::TextObject* getTextObject() const { return textObject.get(); }
    bool hasHorizontalScrollBar() const { return horizontalBar; }
    bool hasSmallScrollBars() const { return smallBars; }

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool drawBackground(const URect& frameRelativeRect) override { return true; }
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    bool frameMoved() override;
    bool sizeChanged(const URect& oldClientRect) override;
    bool removed(UView* parent) override;
    bool attached(UView* parent) override;
    bool isPickable() const override { return false; }

private:
    void initialize();
    // The native area in the client's coordinates, before any resize.
    URect nativeArea() const;
    // The native view's area in the client's coordinates, as it is now.
    URect textArea() const;
    // A visual line: the text units from start to end.
    struct Line {
        size_t start, end;
    };
    std::vector<Line> layOutLines(UDrawPort& port, int32 width) const;
    int32 lineHeight(UDrawPort& port) const;
    void drawNativeText(UDrawPort& port);
    // Where the text and the scroll bars are, and how far the text reaches.
    struct ScrollGeometry {
        URect area, text, verticalTrack, horizontalTrack;
        std::vector<Line> lines;
        int32 lineHeight = 1, contentWidth = 0, contentHeight = 0;
        int32 maxTop() const { return std::max(0, contentHeight - text.getHeight()); }
        int32 maxLeft() const { return std::max(0, contentWidth - text.getWidth()); }
    };
    ScrollGeometry scrollGeometry(UDrawPort& port) const;
    // The thumb in a track for that visible part of the content; empty when it all shows.
    static URect thumbRect(const URect& track, bool vertical, int32 visible, int32 content, int32 position);
    // A click in a scroll bar: pages towards it, or drags the thumb. False when it is not in one.
    bool trackScrollBar(const UPoint& where);
    void scrollTo(int32 top, int32 left);

public:
    // The text position nearest to a point of the client.
    int32 positionAt(const UPoint& where);
    // Scrolls the native view so that the caret's line is visible.
    void showSelection();
    int32 getScrollTop() const { return scrollTop; }
    int32 getScrollLeft() const { return scrollLeft; }

private:
    void applyFont();
    void createNative();
    void destroyNative();
    void installWindowHandler();
    void removeWindowHandler();
    // The client rect in window coordinates.
    URect windowClientRect() const;
    int32 windowEvent(plat::HandlerCall& call, plat::Event& event);
    int32 textViewEvent(plat::HandlerCall& call, plat::Event& event);
    // What the native text view does with a raw key that nobody took: typing and editing keys.
    bool editWithKey(const plat::Event& event);
    bool performEdit(int32 tag);

    int32 style = 0;
    FString findText;
    int32 findOptions = 0;
    UFont font;
    UColor background;
    std::unique_ptr<plat::TextObject> textObject;
    plat::NativeView* textView = nullptr;
    plat::NativeView* scrollView = nullptr;
    plat::HandlerId windowHandler = 0;
    plat::HandlerId textViewHandler = 0;
    void* handlerWindow = nullptr;
    bool horizontalBar = false;
    bool smallBars = true;
    bool wrapping = false;
    // Where the text is scrolled to inside the native view, in pixels.
    int32 scrollTop = 0, scrollLeft = 0;
    // The widest line drawn since the text was set: how far the horizontal bar reaches.
    int32 widestLine = 0;
};
