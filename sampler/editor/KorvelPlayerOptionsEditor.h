#pragma once

#include "sampler/editor/VsOptionsEditorController.h"

// The player edition's options page: the options page with the content commands of the player's
// options dialog (locate content, scan for content, the content pop-up's listing by category).
class KorvelPlayerOptionsEditor : public VsOptionsEditorController {
    CM_DECLARE_CLASS(KorvelPlayerOptionsEditor, VsOptionsEditorController)
public:
    enum : int32 { kLocateContentTag = 500, kShowCategoriesTag = 501, kAutoBrowseTag = 502 };

    explicit KorvelPlayerOptionsEditor(KorvelEditor* editor);
    KorvelPlayerOptionsEditor(const KorvelPlayerOptionsEditor&) = delete;
    KorvelPlayerOptionsEditor& operator=(const KorvelPlayerOptionsEditor&) = delete;
    ~KorvelPlayerOptionsEditor() override = default;

protected:
    void valueEdited(UValue* value) override;
};
