#include "framework/edit/UListKeyDialog.h"

#include "framework/edit/PKeyWindowDef.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"

namespace {

constexpr int32 kKeepPlacement = 0x3000;
constexpr uint32 kTableStyle = 0x0404001A;
constexpr int32 kOkTag = 0;

} // namespace

UListKeyDialog::UListKeyDialog(const URect& frame, int32 style, const char* title, CmLinkedList* keyCommands)
    : UModalDialog(frame, style | kKeepPlacement, title) {
    UScheme* scheme = UScheme::getApplicationOrSystemScheme();
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2);
    URect table(0, 0, frame.getWidth(), frame.getHeight() - m1 - m0);
    table.inset(m0);
    UColumnList* columns = newKeyDialogColumns();
    if (!columns) return;
    listView = new UMatrixKeyView(table, kTableStyle, new PKeyWindowDef(keyCommands), columns);
    listView->setRowHeight(scheme->getMetric(7));
    listView->setScrollStep(0, scheme->getMetric(7));
    listView->setAttachment(int16(kAttachMask));
    listView->setRowCount(keyCommands ? keyCommands->getCount() : 0);
    listView->setKeyCommands(keyCommands);
    addView(listView);
    addHelpButton("keycommands");
    addOkCancelButtons(kOkTag, -2);
    setSizeLimits(URect(3 * m0 + 2 * m2, 80, 5000, 5000));
}

UListKeyDialog::~UListKeyDialog() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    UColumnList* columns = listView ? listView->getColumnList() : nullptr;
    if (pool && columns)
        if (FDefaults* group = pool->getDefaults("ListKeyDialog", 0, true))
            group->setObject("Columns", columns->clone());
}

void UListKeyDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && value->getTag() == kOkTag) close();
}
