/*
 * Expands a pattern with the inherited parser, which asks getVariable() and applyFunction() for
 * the named values. start() expands twice: a first pass with collecting set only registers those
 * values as watched, then recompute() produces the text. After that, a message from a watched
 * value runs recompute() over the same stream. The watch list grows only in the first pass.
 */
#include "framework/ui/values/UPatternValue.h"

#include "framework/files/FMemoryStream.h"
#include "framework/object/CmTime.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/values/UFormatedValue.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

UPatternValue::UPatternValue(const char* pattern, IController* controller)
    : UStringValue(), FSimpatParser(), pattern(pattern ? pattern : ""), searched(controller) {
    start();
}

UPatternValue::UPatternValue(const UPatternValue& other)
    : UStringValue(other), FSimpatParser(), pattern(other.pattern), searched(other.searched) {
    start();
}

UPatternValue::~UPatternValue() {
    // The watched values refer to this object as a dependent, so it must sign off before it goes.
    for (UValue* value : watched)
        value->removeDependent(this);
    watched.clear();
    // The parser lets go of the stream before the stream is released.
    setStream(nullptr);
    if (patternStream) patternStream->release();
}

void UPatternValue::start() {
    // Over the value's own copy of the pattern, terminator included.
    patternStream = new FMemoryStream(const_cast<char*>(pattern.str()), pattern.length() + 1);
    setStream(patternStream);
    collecting = true;
    // Names resolve to nothing during this pass, so its text is thrown away.
    FTypes::String scratch;
    expandInto(scratch);
    collecting = false;
    recompute();
}

void UPatternValue::expandInto(FTypes::String& out) {
    // Back to the start of the pattern, since an earlier expansion has read it to the end.
    restart();
    while (expand(out)) {
        // A closer outside any group is plain text.
        out.append(getCurrent());
        // Without this step expand() would stop at the same closer again and the loop wouldn't
        // end.
        advance();
    }
}

void UPatternValue::recompute() {
    FTypes::String text;
    expandInto(text);
    fromString(text.str());
    // A pattern that names no values is enabled, as all_of is true for an empty list.
    setEnabled(std::all_of(watched.begin(), watched.end(), [](UValue* value) { return value->isEnabled(); }));
}

void UPatternValue::update(CmObject* sender, int32 message) {
    // No recompute follows, so the text keeps what the departing value last contributed until
    // another watched value changes.
    if (message == kDestroyed) {
        const auto found = std::find(watched.begin(), watched.end(), sender);
        if (found != watched.end()) {
            (*found)->removeDependent(this);
            watched.erase(found);
        }
        return;
    }
    recompute();
}

void UPatternValue::watch(UValue* value) {
    // A name used twice is registered once, matching the single removal in the destructor.
    // Watching itself would make each recompute trigger the next.
    if (!value || value == this || std::find(watched.begin(), watched.end(), value) != watched.end()) return;
    watched.push_back(value);
    value->addDependent(this);
}

bool UPatternValue::readIdentifier(FTypes::String& out) {
    // The cast matters for bytes above 127: a negative char is undefined input for isalpha().
    if (!std::isalpha(static_cast<unsigned char>(getCurrent()))) return false;
    out.fill(getCurrent(), 1);
    advance();
    while (std::isalnum(static_cast<unsigned char>(getCurrent())) || getCurrent() == '.') {
        out.append(getCurrent());
        advance();
    }
    return true;
}

int32 UPatternValue::findFunction(const char* name) {
    if (!name) return 0;
    if (strcasecmp(name, "timeSegments") == 0) return kTimeSegments;
    if (strcasecmp(name, "timeVerbose") == 0) return kTimeVerbose;
    return 0;
}

// A controller answers any object by name; only values take part in a pattern.
static UValue* findValue(IController* controller, const char* name) {
    CmObject* object = controller->getValue(name);
    return object && object->isKindOf("UValue") ? static_cast<UValue*>(object) : nullptr;
}

void UPatternValue::applyFunction(int32 function, FTypes::String& text) {
    if ((function != kTimeSegments && function != kTimeVerbose) || !searched) return;
    // text arrives as the argument, such as "length", and leaves as the formatted time. If no
    // value has that name, it stays as it is.
    UValue* value = findValue(searched, text.str());
    if (collecting) {
        watch(value);
        return;
    }
    if (!value) return;
    // Negative values count as 0; converted directly, -1 would become 4294967295 seconds.
    const uint32 seconds = uint32(std::max(value->getValue(), 0));
    if (function == kTimeSegments)
        UFormatedValue::formatTimeCode(text, seconds, false, UFormatedValue::kNoUnit);
    else
        CmTime::formatDuration(text, seconds, false);
}

bool UPatternValue::getVariable(const char* name, FTypes::String& out) {
    if (!searched) return false;
    UValue* value = findValue(searched, name);
    if (collecting) {
        watch(value);
        return false;
    }
    if (!value) return false;
    value->toString(out);
    return true;
}
