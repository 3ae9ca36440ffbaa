/*
 * Gives scripts a print method that passes its text to the console of the context the object was
 * created with. Without a context, or when the argument is empty or no text, nothing is printed
 * and the call still succeeds.
 */
#include "framework/ui/skin/USConsole.h"

#include "framework/foundation/FScriptContext.h"
#include "framework/ui/skin/UScriptArguments.h"

namespace {

enum { kPrint = 0 };

constexpr FScriptProperty kProperties[] = {{FScriptClass::kPlaceholderId, "", 0}};
constexpr FScriptMethod kMethods[] = {{kPrint, "print", 1, 0}};

IScriptObject* create(const FScriptArgs& args) {
    return new USConsole(args.engine ? args.engine->getOwner() : nullptr);
}

const FScriptClass kClass{"Console", create, 1, kProperties, 1, kMethods};

} // namespace

const FScriptClass* USConsole::getScriptClass() {
    return &kClass;
}

int32 USConsole::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue&) {
    if (id != kPrint) return 1;
    if (hasScriptText(args.at(0)) && context) context->writeToConsole(scriptText(args.at(0)));
    return 0;
}
