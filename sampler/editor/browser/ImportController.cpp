#include "sampler/editor/browser/ImportController.h"

#include "sampler/editor/browser/RootNode.h"

ImportController* ImportController::find(BrowserNode* node) {
    RootNode* root = node ? node->getRoot() : nullptr;
    CmObject* object = root ? root->getObject("ImportController") : nullptr;
    return object && object->isKindOf("ImportController") ? static_cast<ImportController*>(object) : nullptr;
}
