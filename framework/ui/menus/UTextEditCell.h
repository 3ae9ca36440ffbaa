#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/URect.h"

class UFont;
class UKeyCode;
class UValue;
class UView;
class UWindow;
namespace plat {
struct NativeView;
}

// The in-place edit of a control's value: while the control has the keyboard focus, a native
// single-line edit field lies over its value area and takes the typing; when the edit ends (the
// focus goes, Return, Enter, Esc) the typed text goes to the value. One edit is open in the whole
// process at a time; starting another ends it first. The text edits and the value boxes embed
// one.
class UTextEditCell : public CmObject {
    CM_DECLARE_CLASS(UTextEditCell, CmObject)
public:
    enum : uint32 {
        kNoNavigation = 0x01,
        kPassword = 0x02,
        kEnding = 0x04,
        kImmediate = 0x08,
        kAlwaysNotify = 0x10,
        kCloseWindow = 0x20
    };

    UTextEditCell() = default;
    // A copy takes the flags and the text; view and value are the copy's owner's to give.
    UTextEditCell(const UTextEditCell& other);
    UTextEditCell& operator=(const UTextEditCell&) = delete;
    // Ends an open edit first.
    ~UTextEditCell() override;
    CmObject* clone() const override { return new UTextEditCell(*this); }

    // Neither is owned; the text becomes the value's.
    void init(UView* view, UValue* value);
    void setValue(UValue* value);
    UValue* getValue() const { return value; }
    UView* getView() const { return view; }

    // Lays the field over the view's value area with the font, brush and justification of the
    // display, gives it the keyboard focus and selects the whole text. Nothing for a missing or
    // disabled value, a view in no window, or while ending; false when no edit began.
    bool beginEdit(const UFont& font, const UBrush& brush, uint8 justification);
    // Takes the field away and hands a changed text to the value.
    void endEdit();
    // While editing the field's text, else the cell's.
    void getText(FTypes::String& out) const;
    // While editing into the field; else the value reads it (while it is enabled).
    void setText(const char* text);
    // The value's text again, shown in the field while editing; true while editing.
    bool refresh();
    // With kImmediate the field's text goes to the value at once.
    void pushText();
    // Marks the field for drawing; in a classic window, which has no root view to draw it, it
    // draws now.
    void drawField();
    // Return, Enter, Esc, Tab, the page keys and the arrows; other keys are the field's.
    bool keyDown(const UKeyCode& key);
    // "SyncValue", "Idle", "MLTE Set Focus", and while editing the Edit menu's tags 8 to 15.
    int32 notify(FMessage* message) override;
    // Passes the focus to the next control after Return, Enter and Esc.
    void moveFocusOn();
    // Gives the view the focus when it has none and no edit is open; true when it did.
    bool takeFocus();

    bool isEditing() const { return field != nullptr; }
    plat::NativeView* getField() const { return field; }
    uint32 getFlags() const { return flags; }
    void setFlag(uint32 bit, bool state) { flags = state ? (flags | bit) : (flags & ~bit); }
    const FString& getCellText() const { return text; }
    const UBrush& getBrush() const { return brush; }

    // Set while an edit ends by Return or Enter.
    static bool isEndingByReturn();
    // The cell whose edit is open, null when none.
    static UTextEditCell* getActiveCell();

private:
    // The field's frame in the window's root view: the view's value area, one text line high.
    URect fieldFrame(const UFont& font, uint8 justification) const;
    void readValueText();
    // Hands the text to the value inside its edit brackets.
    void commit(const char* typed);
    UWindow* window() const;

    UView* view = nullptr;
    UValue* value = nullptr;
    UBrush brush;
    plat::NativeView* field = nullptr;
    uint32 flags = 0;
    FString text;
};
