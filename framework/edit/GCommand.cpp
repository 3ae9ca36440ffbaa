/*
 * Turns a category and a name into an action that the command manager offers to its handlers; the
 * command itself holds only texts, default keys and flags. Menu messages and values that turn
 * non-zero end in fire(), while canFire() puts the question to the same manager without performing
 * anything. Firing also leaves a copy of the command in lastCommand(), apart from those fire()
 * filters out. The table of standard commands overrides the static flag and so decides, through
 * isStatic(), whether setEnabled() can switch a command off.
 */
#include "framework/edit/GCommand.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditContext.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatModuleEnd.h"

#include <array>
#include <atomic>

CM_IMPLEMENT_CLASS(GCommand, CmObject, 0)

namespace {

struct StandardCommand {
    const char* category;
    const char* name;
};
// The size is written out and must follow the rows: with fewer than 16 the remaining elements
// would hold null texts, which isStandardCommand() would then compare.
constexpr std::array<StandardCommand, 16> kStandardCommands = {{{"File", "PageSetup"},
                                                                {"File", "Print"},
                                                                {"File", "Close"},
                                                                {"File", "New"},
                                                                {"File", "Open"},
                                                                {"File", "Save"},
                                                                {"File", "Save As"},
                                                                {"File", "Revert"},
                                                                {"File", "Preferences"},
                                                                {"File", "Key Commands"},
                                                                {"File", "Quit"},
                                                                {"Edit", "Undo"},
                                                                {"Edit", "Redo"},
                                                                {"Edit", "Cut"},
                                                                {"Edit", "Copy"},
                                                                {"Edit", "Paste"}}};

bool same(const FString& text, const char* other) {
    return text.compare(other, 0) == 0;
}

} // namespace

GCommand::GCommand(const char* categoryText, const char* nameText, const UKeyCode& key)
    : category(categoryText), name(nameText), title(UTranslator::translate(nameText)) {
    addKey(key);
}

GCommand::GCommand(const char* categoryText, const char* nameText, const char* titleText)
    : category(categoryText), name(nameText), title(titleText ? titleText : UTranslator::translate(nameText)) {}

GCommand::GCommand(const GCommand& other)
    : CmObject(other), category(other.category), name(other.name), title(other.title), keys(other.keys),
      flags(other.flags) {}

GCommand& GCommand::operator=(const GCommand& other) {
    if (&other == this) return *this;
    // The CmObject base is not assigned, so the target keeps its own. A macro assigned through a
    // GCommand reference, as in fire(), hands over these five fields and none of its steps.
    category = other.category;
    name = other.name;
    title = other.title;
    keys = other.keys;
    flags = other.flags;
    return *this;
}

bool GCommand::isStandardCommand(const char* categoryText, const char* nameText) {
    const FString categoryName(categoryText), commandName(nameText);
    // Both texts must match in the same row: "Edit"/"Copy" is standard, "File"/"Copy" is not.
    for (const StandardCommand& standard : kStandardCommands)
        if (same(categoryName, standard.category) && same(commandName, standard.name)) return true;
    return false;
}

GCommand& GCommand::lastCommand() {
    // Lives to the module's very end: editors copy into it at exit.
    static std::atomic<GCommand*> record{nullptr};
    return plat::moduleSingleton(record, [] { return new GCommand; }, [](CmObject* gone) { gone->release(); });
}

bool GCommand::isStatic() const {
    return (flags & kStatic) && !isStandardCommand(category.str(), name.str());
}

void GCommand::setEnabled(bool state) {
    // A command that is not static cannot be switched off: setEnabled(false) on "File"/"Save"
    // still sets kEnabled. For a static one the default flags 0x3 become 0x2.
    if (!isStatic()) state = true;
    flags = state ? (flags | kEnabled) : (flags & ~uint32(kEnabled));
}

bool GCommand::addKey(const UKeyCode& key) {
    if (key.isZero()) return false;
    // Keys keep the order in which they were added, and a key already present is added again.
    keys.push_back(key);
    return true;
}

UKeyCode GCommand::getKey(int32 index) const {
    // An index out of range gives a default key code, so callers need not check it first.
    return index >= 0 && index < countKeys() ? keys[size_t(index)] : UKeyCode();
}

int32 GCommand::fire(uint32 packedKey) {
    // Stands before the enabled test, so a disabled command is remembered too. "File" commands and
    // anything named "Key Commands" stay out; opening the key-command editor thus does not replace
    // the command that the editor selects when it opens.
    if (!same(category, "File") && !same(name, "Key Commands")) lastCommand() = *this;
    if (!isEnabled()) return -1;
    GEditContext& context = GEditContext::get();
    if (context.getApplication()) {
        FString counted("GCommandFire-");
        counted.append(category);
        context.countUsage(counted.str(), name.str(), 1);
    }
    auto* action = new GAction(category.str(), name.str());
    action->setTitle(title.isEmpty() ? name.str() : title.str());
    if (packedKey != 0) action->setInt(kKeyCommandAttribute, packedKey);

    // An idle receiver must not run an action in the middle of the idle step: the action is
    // performed on a later delivery round instead.
    UController* controller = UController::instance;
    FMessenger* messenger = FMessenger::instance;
    if (controller && controller->isDeliveringIdle() && messenger) {
        auto* message = new FMessage(GCommandManager::kPerformAction);
        message->setObject(GAction::kActionArgument, action, 1);
        messenger->post(&GCommandManager::global(), message, false);
        messenger->skipNextDispatch();
        // Answers 1 before a handler has seen the action, so a later refusal does not reach the
        // caller.
        return 1;
    }
    const int32 result = GCommandManager::global().performAction(action);
    // The creator's reference is held until performAction() has returned, because the action is in
    // use up to then.
    action->release();
    return result;
}

bool GCommand::canFire(FMessage* message) {
    // This action exists for the question alone and ends with the call. The menu item goes along
    // as an attribute, so that a handler can reach the item being asked about.
    GAction action(category.str(), name.str());
    if (message)
        if (CmObject* item = message->getObject("MenuItem")) action.setObject(kCommandMenuItemAttribute, item, false);
    return GCommandManager::global().canInterpret(&action);
}

int32 GCommand::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        // The menu is told that the message was handled, whatever fire() answered.
        fire(0);
        return 1;
    }
    if (message->hasName("MenuCanSelect")) return canFire(message) ? 1 : -1;
    return 0;
}

void GCommand::update(CmObject* sender, int32 message) {
    // The change code plays no part, only the value does: a button going from 0 to 1 fires, its
    // return to 0 does not.
    if (sender && sender->isKindOf(UValue::kClassName) && static_cast<UValue*>(sender)->getValue() != 0) fire(0);
}

bool isAllowedInMacro(const char* category, const char* name) {
    const FString categoryName(category), commandName(name);
    return !(same(categoryName, "Edit") && (same(commandName, "Undo") || same(commandName, "Redo")));
}
