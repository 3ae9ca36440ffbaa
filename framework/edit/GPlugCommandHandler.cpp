#include "framework/edit/GPlugCommandHandler.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/IActionManager.h"
#include "framework/foundation/FMessage.h"

GPlugCommandHandler::GPlugCommandHandler(IActionHandler* wrapped) : handler(wrapped) {
    if (handler) handler->addRef();
}

GPlugCommandHandler::~GPlugCommandHandler() {
    if (handler) handler->release();
}

int32 GPlugCommandHandler::notify(FMessage* message) {
    if (!handler || !message) return 0;
    CmObject* object = message->getObject(GAction::kActionArgument);
    if (!object || !object->isKindOf(GAction::kClassName)) return 0;
    auto* action = static_cast<GAction*>(object);
    const char* category = action->getCategory().str() ? action->getCategory().str() : "";
    const char* name = action->getName().str() ? action->getName().str() : "";
    const bool checking = message->hasName(GCommandManager::kCanInterpret);
    if (checking || message->hasName(GCommandManager::kInterpret)) {
        const int32 answer = handler->interpretAction(category, name, checking ? 1 : 0);
        return answer == 0 ? 1 : answer == 4 ? -1 : 0;
    }
    if (message->hasName(GCommandManager::kEditorCanInterpret)) {
        IEditorActionHandler* editor = nullptr;
        if (handler->queryInterface(IEditorActionHandler::iid.getData(), reinterpret_cast<void**>(&editor)) != 0 ||
            !editor)
            return 0;
        const bool takes = editor->canInterpretAction(category, name) == 0;
        editor->release();
        return takes ? 1 : 0;
    }
    return 0;
}
