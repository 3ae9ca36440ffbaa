#include "framework/edit/GCommandValue.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"

CM_IMPLEMENT_CLASS(GCommandValue, UValue, 0)

GCommandValue::GCommandValue(GCommand* command) {
    bind(command);
}

GCommandValue::GCommandValue(const char* category, const char* name) {
    bind(GCommandManager::global().findCommand(category, name));
}

void GCommandValue::bind(GCommand* command) {
    if (!command) return;
    command->addRef();
    setController(command, 0, true);
}

GCommand* GCommandValue::getCommand() const {
    return controller && controller->isKindOf(GCommand::kClassName) ? static_cast<GCommand*>(controller) : nullptr;
}
