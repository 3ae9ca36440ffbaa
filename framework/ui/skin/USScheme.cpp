/*
 * Lets scripts read the system scheme's metrics and colours by property id, and its colours by
 * name through getColor. Nothing is stored in the object: each read asks for the system scheme
 * again, so it follows a change of scheme, and it fails while there is none. Writing a property
 * always fails.
 */
#include "framework/ui/skin/USScheme.h"

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UScriptArguments.h"

namespace {

enum { kGetColor = 0 };

IScriptObject* create(const FScriptArgs&) {
    return new USScheme;
}

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// The record names metric 0 and colour 0 by the scheme's own name tables.
const FScriptClass& schemeClass() {
    static const FScriptProperty properties[] = {{0, orEmpty(UScheme::getMetricName(0)), 0},
                                                 {USScheme::kFirstColor, orEmpty(UScheme::getColorName(0)), 0}};
    static constexpr FScriptMethod methods[] = {{kGetColor, "getColor", 1, 0}};
    static const FScriptClass record{"Scheme", create, 2, properties, 1, methods};
    return record;
}

// Binding this reference builds the record at start-up instead of at the first getScriptClass
// call.
[[maybe_unused]] const FScriptClass& kClassAtStart = schemeClass();

} // namespace

const FScriptClass* USScheme::getScriptClass() {
    return &schemeClass();
}

int32 USScheme::setProperty(int8, const FTaggedValue&) {
    return 1;
}

int32 USScheme::getProperty(int8 id, FTaggedValue& out) {
    UScheme* scheme = UScheme::getSystemScheme();
    if (!scheme || id < 0) return 1;
    if (id < UScheme::kMetricCount) {
        out.adopt(FTaggedValue(int64(scheme->getMetric(id))));
        return 0;
    }
    if (id < kFirstColor + UScheme::kColorCount) {
        // Colour ids are shifted by kFirstColor, so id 16 reads colour 0.
        out.adopt(FTaggedValue(scriptColor(scheme->getColor(id - kFirstColor))));
        return 0;
    }
    return 1;
}

int32 USScheme::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) {
    if (id != kGetColor) return 1;
    UScheme* scheme = UScheme::getSystemScheme();
    if (!scheme || !hasScriptText(args.at(0))) return 1;
    // A name for which findColor sets nothing returns this starting value, and the call still
    // succeeds.
    UColor color(0);
    scheme->findColor(scriptText(args.at(0)), color);
    result.adopt(FTaggedValue(scriptColor(color)));
    return 0;
}
