#include "framework/ui/skin/USApplication.h"

#include "framework/edit/GCommandManager.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/skin/UScriptArguments.h"

namespace {

enum { kName = 0, kVersion = 1 };
enum { kCommand = 0 };

constexpr FScriptProperty kProperties[] = {{kName, "name", 0}, {kVersion, "version", 0}};
constexpr FScriptMethod kMethods[] = {{kCommand, "command", 3, 0}};

IScriptObject* create(const FScriptArgs&) {
    return new USApplication;
}

const FScriptClass kClass{"Application", create, 2, kProperties, 1, kMethods};

} // namespace

const FScriptClass* USApplication::getScriptClass() {
    return &kClass;
}

int32 USApplication::setProperty(int8, const FTaggedValue&) {
    return 1;
}

int32 USApplication::getProperty(int8 id, FTaggedValue& out) {
    UApplication* application = UApplication::getApplication();
    if (!application) return 1;
    const char* text = nullptr;
    switch (id) {
    case kName:
        text = application->getName();
        break;
    case kVersion:
        text = application->getInfoText();
        break;
    default:
        return 0;
    }
    out.adopt(FTaggedValue(text ? text : "", false));
    return 0;
}

int32 USApplication::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) {
    if (id != kCommand || !UApplication::getApplication()) return 1;
    if (args.count < 2 || !hasScriptText(args.at(0)) || !hasScriptText(args.at(1))) return 1;
    const FTaggedValue* perform = args.at(2);
    const bool askOnly = perform && (perform->getType() & 0xF) == FTaggedValue::kInteger && perform->getInt() == 0;
    GCommandManager& manager = GCommandManager::global();
    const char* category = scriptText(args.at(0));
    const char* name = scriptText(args.at(1));
    const int32 answer = askOnly ? manager.canPerformCommand(category, name) : manager.performCommand(category, name);
    result.adopt(FTaggedValue(int64(answer == 0 ? 1 : 0)));
    return 0;
}
