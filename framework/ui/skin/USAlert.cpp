#include "framework/ui/skin/USAlert.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/skin/UScriptArguments.h"

namespace {

enum { kWarn = 0 };

constexpr FScriptProperty kProperties[] = {{FScriptClass::kPlaceholderId, "", 0}};
constexpr FScriptMethod kMethods[] = {{kWarn, "warn", 1, 0}};

IScriptObject* create(const FScriptArgs&) {
    return new USAlert;
}

const FScriptClass kClass{"Alert", create, 1, kProperties, 1, kMethods};

} // namespace

const FScriptClass* USAlert::getScriptClass() {
    return &kClass;
}

int32 USAlert::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue&) {
    if (id != kWarn) return 1;
    if (hasScriptText(args.at(0))) UAlert::inform(scriptText(args.at(0)));
    return 0;
}
