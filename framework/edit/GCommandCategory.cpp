/*
 * Keeps the commands of one category in a list that owns them and finds them by position or by
 * name.
 */
#include "framework/edit/GCommandCategory.h"

#include "framework/edit/GCommand.h"
#include "framework/ui/application/UTranslator.h"

CM_IMPLEMENT_CLASS(GCommandCategory, CmObject, 0)

GCommandCategory::GCommandCategory(const char* nameText) : name(nameText), title(UTranslator::translate(nameText)) {
    commands.setOwnership(CmContainer::kOwning);
}

GCommandCategory::GCommandCategory(const GCommandCategory& other)
    : CmObject(other), name(other.name), title(other.title), commands(other.commands) {}

void GCommandCategory::addCommand(GCommand* command) {
    // A null command is ignored; a name that is already present is not refused.
    if (command) commands.add(command);
}

bool GCommandCategory::removeCommand(GCommand* command) {
    return command && commands.remove(command);
}

GCommand* GCommandCategory::getCommand(int32 index) const {
    return static_cast<GCommand*>(commands.at(index));
}

GCommand* GCommandCategory::findCommand(const char* commandName) const {
    for (CmLinkedListNode* node = commands.getHead(); node; node = node->next) {
        auto* command = static_cast<GCommand*>(node->element);
        // With two commands of the same name, the one registered earlier hides the later one from
        // this search.
        if (command->getName().compare(commandName, 0) == 0) return command;
    }
    return nullptr;
}
