#pragma once

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/ISkinDependent.h"

#include <vector>

class FViewNode;
class FFileType;
class IController;
class UBitmap;
class UIWizard;

// The editor's window scheme: scroll bars and progress bars take their look from the skin, and the
// folder icons are refreshed whenever a skin loads. A copy is a plain UScheme.
class KorvelScheme : public UScheme, public ISkinDependent {
public:
    // The least count of bitmaps a "scrollbar" collection needs for bitmap scroll bars.
    static constexpr int32 kScrollBarBitmaps = 12;

    KorvelScheme();
    ~KorvelScheme() override;
    CmObject* clone() const override { return new UScheme(*this); }

    // Kind 4 (a scroll bar) is a bitmap scroll bar on the skin's "scrollbar" collection unless the
    // skin asks for native scroll bars or its collection is short.
    UView* createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) override;
    // The skin's "progressBar": its lower half is the filled bar, its upper half the empty track.
    // A progress below 0 fills the rect with brush 17 and shows no text; one above 1 or not a number
    // is drawn as 1 or 0.
    void drawProgress(UDrawPort& port, const URect& rect, float fraction, const char* text) override;

    void skinChanged() override { reloadIcons(); }
    // The icon dictionary's folder icons from the system folder icon; its disc icon once found.
    virtual void reloadIcons();
};

// The current skin's define of that name, else the default.
int32 getSkinInteger(UIWizard* wizard, const char* name, int32 defaultValue);

// The editor's global skin bitmaps ("progressBar", "folderIcon", the file-type icons ...), each
// following the current skin by name, and the folder and disc icons the scheme keeps. Made on
// first use; the module's shut-down releases them before the skin builder goes.
struct KorvelSkinBitmaps {
    // Null for a name that is not one of them.
    static UBitmap* get(const char* name);
    static UBitmap* progressBar();
    static UBitmap* folderIcon();
    static UBitmap* discIcon();
    // Every one that is missing (the scheme makes them before a skin loads).
    static void makeAll();
    static void releaseAll();
};

// The skin's "patterntext" control: a text display of the node's rectangle, display style and
// justification showing the node's name as a pattern with the controller's values filled in.
// Null for a node that is no control node.
UView* createPatternText(FViewNode* node, IController* controller);

// The content browser's browsable file types; none until the browser lists them.
const std::vector<FFileType*>& browsableFileTypes();
// Each type's icon (index 0) in the icon dictionary becomes the skin bitmap "icon." with the type's
// extension, replacing an earlier one. Run after the defaults store has loaded.
void registerFileTypeIcons(const std::vector<FFileType*>& types);
