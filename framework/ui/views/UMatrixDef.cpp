/*
 * Lets a definition read and set the colours kept in the view's client, and adds two selection
 * commands to the context menu through an overlay view. Colour calls go from the definition
 * through its matrix view to the client, so they take effect only while both exist. The overlay
 * works in two steps: a ContextMenu message adds the commands with their enabled state, and a
 * later MenuSelect message applies one to the external bit set or the matrix.
 */
#include "framework/ui/views/UMatrixDef.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmBitSet.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"

namespace {
constexpr int32 kFirstNamedColor = 12;
}

// The fallback is reset on each call, so a value written through the returned reference does not
// carry over to the next caller.
UColor& UMatrixDef::getColor(int32 index) {
    static UColor none;
    if (!matrix || !matrix->getClient() || index < 0 || index >= UMatrixClient::kColorCount) return none = UColor();
    return matrix->getClient()->getColor(index);
}

void UMatrixDef::setColor(int32 index, const UColor& color) {
    if (!matrix || !matrix->getClient() || index < 0 || index >= UMatrixClient::kColorCount) return;
    matrix->getClient()->getColor(index) = color;
}

void UMatrixDef::setColorByName(int32 index, const char* name) {
    if (!matrix || !name) return;
    UColor found(kFirstNamedColor);
    // The start value in found is not stored when the lookup fails, so the old colour stays.
    if (schemeOrStandard(matrix)->findColor(name, found)) setColor(index, found);
}

USelectAllNoneView::USelectAllNoneView(UMatrixView* view, CmBitSet* externalSet)
    : UView(URect(0, 0, view ? view->getFrame().getWidth() : 0, view ? view->getFrame().getHeight() : 0)), matrix(view),
      external(externalSet) {
    setAttachment(int16(kAttachMask));
}

int32 USelectAllNoneView::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ContextMenu")) {
        auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"));
        if (!menu || !message->getObject("Where") || (!external && !matrix)) return -1;
        const CmBitSet& set = external ? *external : matrix->getSelection();
        const int32 selected = set.countBits(), size = set.getBitSize();
        if (menu->getItemCount() > 0 && menu->getMenu()) menu->getMenu()->addCommand(UMenuItem::kSeparatorTitle);
        // The counts decide: with 3 of 10 bits set both commands are enabled, with 10 of 10 just
        // Select None, and with a set of size 0 neither.
        if (UMenuItem* all = menu->addCommand(UTranslator::translate("Select All"), kSelectAll, this, nullptr,
                                              UMenuItem::kFixedState))
            all->setEnabled(selected != size);
        if (UMenuItem* none = menu->addCommand(UTranslator::translate("Select None"), kSelectNone, this, nullptr,
                                               UMenuItem::kFixedState))
            none->setEnabled(selected != 0);
        return 2;
    }
    if (message->hasName("MenuSelect")) {
        const int64 tag = message->getInt("Tag");
        if (tag != kSelectAll && tag != kSelectNone) return 1;
        if (external)
            tag == kSelectAll ? external->setAll() : external->clearAll();
        else if (matrix)
            tag == kSelectAll ? matrix->selectAll() : matrix->deselectAll();
        // An external set changes without passing through the matrix's rows, so the repaint has to
        // be requested here.
        if (matrix) matrix->invalidateAll();
        return 1;
    }
    return 0;
}
