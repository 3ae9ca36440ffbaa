/*
 * Builds a dialog with one name field in a frame and OK and Cancel buttons, then waits for the
 * buttons to report to update(). The field starts with the layout's present name, and its label
 * depends on whether the layout is a workspace. The layout is written only on OK; a null layout is
 * accepted and leaves nothing to rename.
 */
#include "framework/ui/windows/UNewLayoutDialog.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/windows/UWindowLayout.h"

namespace {

constexpr int32 kLocationKept = 0x2000;
constexpr int32 kTitleWidth = 150;

UTranslatableString workspaceNameText{"Workspace Name", false};
UTranslatableString layoutNameText{"Layout Name", false};

} // namespace

UNewLayoutDialog::UNewLayoutDialog(UWindowLayout* layoutToName, const char* title)
    : UModalDialog(URect(150, 150, 500, 240), kLocationKept, title), layout(layoutToName) {
    const UScheme* scheme = schemeOrStandard(this);
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m3 = scheme->getMetric(3);
    URect area;
    getClientBounds(area);
    // Keeps a strip at the bottom outside the frame.
    area.bottom -= m1 + m0;
    area.insetBy(m0, m0);
    auto* box = new UFrame(area, 3);
    addView(box);
    // Centres a row of height m3: in a box 60 high with m3 at 20, the field runs from 20 to 40.
    const int32 top = (area.getHeight() - m3) / 2;
    const URect field(m0, top, area.getWidth() - m0, top + m3);
    auto* text = new UStringValue(layout ? layout->getName().str() : "");
    const bool workspace = layout && layout->isWorkspace();
    nameField =
        new UTextEdit(field, 1, text, workspace ? workspaceNameText.getText() : layoutNameText.getText(), kTitleWidth);
    // Gives up the creator's reference now that the field has the value.
    text->release();
    box->addView(nameField);
    addOkCancelButtons(1, -1);
    setFocusView(nameField);
}

void UNewLayoutDialog::update(CmObject* sender, int32) {
    if (!sender || !sender->isKindOf("UValue")) return;
    const int32 tag = static_cast<UValue*>(sender)->getTag();
    if (tag != 1 && tag != -1) return;
    // Closing may drop the last reference to the dialog; it outlives this call.
    addRef();
    if (tag == 1) {
        accepted = true;
        FString text;
        if (nameField) nameField->getText(text);
        // A null text is stored as an empty name.
        if (layout) layout->setName(text.str() ? text.str() : "");
    }
    close();
    release();
}
