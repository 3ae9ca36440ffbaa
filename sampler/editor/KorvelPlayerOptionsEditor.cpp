/*
 * Adds three switches to the options page and acts on them as they are edited. The category switch
 * is a lasting setting, read through ContentRootNode and written to the defaults pool, while the
 * other two work like buttons that run a job and drop back to 0. Other tags go to the base class.
 */
#include "sampler/editor/KorvelPlayerOptionsEditor.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/KorvelPlayerEditor.h"
#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/ContentRootNode.h"

KorvelPlayerOptionsEditor::KorvelPlayerOptionsEditor(KorvelEditor* owner) : VsOptionsEditorController(owner) {
    addBoolValue(this, kLocateContentTag, "locateContent");
    addBoolValue(this, kAutoBrowseTag, "autoBrowse");
    addBoolValue(this, kShowCategoriesTag, "showCategories");
    setTagValue(kShowCategoriesTag, ContentRootNode::showsCategories() ? 1 : 0);
}

void KorvelPlayerOptionsEditor::valueEdited(UValue* value) {
    switch (value->getTag()) {
    case kShowCategoriesTag:
        if (FDefaultPool* defaults = FDefaultPool::getGlobal())
            defaults->setInt(KorvelPlayerEditor::kPlayerGroup, KorvelPlayerEditor::kShowCategoriesKey,
                             value->getValue() != 0 ? 1 : 0);
        return;
    case kAutoBrowseTag:
        // Only a non-zero value starts the scan, so the reset to 0 below cannot start another one,
        // even if it arrives here as an edit.
        if (value->getValue() != 0) {
            auto* scan = new AutoBrowseController;
            scan->run();
            scan->release();
            value->setValue(0);
        }
        return;
    case kLocateContentTag:
        if (value->getValue() != 0) {
            locateContent(true);
            value->setValue(0);
        }
        return;
    default:
        VsOptionsEditorController::valueEdited(value);
    }
}
