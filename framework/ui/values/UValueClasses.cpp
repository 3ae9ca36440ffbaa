#include "framework/ui/values/UValueClasses.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/values/UFloatTransformValue.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"

namespace {

// The value's interface, carrying the value's first reference.
FUnknown* asInterface(UValue* value) {
    return static_cast<IValue2*>(value);
}

struct HostClass {
    const FUID& cid;
    FHostClasses::CreateFunction create;
};

const HostClass kHostClasses[] = {
    {UValueClasses::kValue, [] { return asInterface(new UValue); }},
    {UValueClasses::kIntDefValue,
     [] {
         auto* value = new UIntDefValue(0, 1, 0);
         value->setUnitSteps(true);
         return asInterface(value);
     }},
    {UValueClasses::kFloatDefValue, [] { return asInterface(new UFloatDefValue(0.f, 1.f, 0.f)); }},
    {UValueClasses::kStringValue, [] { return asInterface(new UStringValue); }},
    {UValueClasses::kStringListValue, [] { return asInterface(new UStringListValue); }},
    {UValueClasses::kFloatTransformValue, [] { return asInterface(new UFloatTransformValue); }},
    {UValueClasses::kMenuValue, [] { return asInterface(new UMenuValue); }},
};

const bool registered = [] {
    FHostClasses::addRegistrationHook(&UValueClasses::registerHostClasses);
    return true;
}();

} // namespace

void UValueClasses::registerHostClasses() {
    for (const HostClass& entry : kHostClasses)
        FHostClasses::registerClass(entry.cid.getData(), entry.create);
}
