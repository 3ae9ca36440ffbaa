#pragma once

#include "sampler/editor/VsGlobalEditorController.h"

class BrowserNode;
class UPoint;

// The player edition's global page: the 16 parts of the full global page, each with a button that
// pops up the content browser for the part and the category and sub-category the browser is
// restricted to.
class KorvelPlayerGlobalEditor : public VsGlobalEditorController {
    CM_DECLARE_CLASS(KorvelPlayerGlobalEditor, VsGlobalEditorController)
public:
    // Per part, plus the part 0..15.
    enum : int32 { kLoadPatchTag = 1000, kCategoryTag = 1016, kSubCategoryTag = 1032 };
    static constexpr const char* kRowTemplate = "player:programRow";

    explicit KorvelPlayerGlobalEditor(KorvelEditor* editor);
    KorvelPlayerGlobalEditor(const KorvelPlayerGlobalEditor&) = delete;
    KorvelPlayerGlobalEditor& operator=(const KorvelPlayerGlobalEditor&) = delete;
    ~KorvelPlayerGlobalEditor() override = default;

    // "playerProgramsView": the 16 rows of "player:programRow"; else the global page's views.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    // A category value rebuilds its part's sub-category menu; the rest is the global page's.
    void update(CmObject* sender, int32 message) override;
    // "Switch Mouse Down" of a part's load button pops up the browser below the button.
    int32 notify(FMessage* message) override;
    // The content browser for the part (0..15) at the screen point; the chosen row is loaded into
    // it, which becomes the current part.
    void loadPatchFor(int32 part, const UPoint& where);
    // What the pop-up's chosen row does for the part: a command is performed, an archive's bank
    // (after the question) or a program file is loaded. The caller keeps its reference.
    void loadChosen(int32 part, BrowserNode* node);

private:
    void rebuildSubCategories(int32 part);
};
