#pragma once

#include "framework/ui/views/UPanel.h"

#include <string>

class UBitmap;
class UFont;
class ULabel;

// The application's about box and start-up splash: one picture, or the application's name when
// there is none, and optionally a status line; a click closes it. The splash is shown without a
// modal loop while its status line follows the start-up; the about box runs modally.
class UAboutDialog : public UModalDialog {
    CM_DECLARE_CLASS(UAboutDialog, UModalDialog)
public:
    // Unframed, the dialog has the skin look (no frame, moved by its content, no erase).
    UAboutDialog(bool splash, const char* title, UBitmap* picture, bool framed);
    // The picture from the application's bitmap resource; none when it cannot be loaded.
    UAboutDialog(bool splash, const char* title, int32 resourceId, bool framed);
    // The status label belongs to this dialog's own tree: a member-wise copy would point into
    // the original's, so none is made.
    CmObject* clone() const override { return nullptr; }

    // The splash shows and updates without a modal loop; the about box runs modally and is then
    // released. Not the view's show, which the window layer calls for every window it shows.
    void showDialog();
    bool isSplash() const { return splash; }
    // The label that receives status texts; it belongs to the dialog's tree.
    void setStatusLabel(ULabel* label) { statusLabel = label; }
    ULabel* getStatusLabel() const { return statusLabel; }
    // Sets the status label's text and updates the window at once; nothing without a label.
    void setStatusText(const char* text);
    // Empty without a status label.
    std::string getStatusText() const;

    // A child that takes the click has it; a drag goes to the window mover; a click closes.
    bool mouseDown(const UPoint& where) override;

    static constexpr int32 kUnframedStyle = 0x10008200, kSplashStyle = -2, kAboutStyle = 0x280;

private:
    UAboutDialog(bool splash, const char* title, UBitmap* picture, bool framed, bool dropPicture);
    static int32 styleFor(bool splash, bool framed, bool hasPicture);
    static UBitmap* loadPicture(int32 resourceId);

    bool splash;
    ULabel* statusLabel = nullptr;
};

// A label sized to its text in the font, added to the parent.
ULabel* addLabel(UView* parent, const URect& rect, const char* text, UFont* font, int32 style);
// addLabel over the parent's frame moved in by marginX from the left (style 0x1) and/or the
// right (0x2) and by marginY from the top (0x10) and/or the bottom (0x20).
ULabel* addInsetLabel(UView* parent, const char* text, UFont* font, int32 style, int32 marginX, int32 marginY);
