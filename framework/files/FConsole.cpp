/*
 * Builds line input, formatted output and deferred output on the write and readChar that a
 * subclass supplies. A deferred text travels as a message: writeDeferred posts it, the messenger
 * brings it back to notify, and notify calls write. Without a messenger the text is written at
 * once, on the calling thread.
 */
#include "framework/files/FConsole.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "framework/object/FString.h"

#include <cstdio>
#include <utility>

CM_IMPLEMENT_ABSTRACT_CLASS(FConsole, CmObject, 0)

FConsole::~FConsole() {
    // A message still queued names this console as its target, so it has to be withdrawn before
    // the object is gone.
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
}

int32 FConsole::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IConsole)
    return CmObject::queryInterface(iid, obj);
}

int32 FConsole::notify(FMessage* message) {
    if (!message || !message->hasName(kDeferWrite)) return false;
    CmObject* argument = message->getObject(kTextArgument);
    if (argument && argument->isKindOf("CmString")) write(static_cast<CmString*>(argument)->str());
    return true;
}

int32 FConsole::readLine(FString& out) {
    out.assign("");
    // Appended in runs: the string measures its text on every append.
    char run[256];
    // Counts the characters waiting in run. A line of 300 characters is appended as 256 and then
    // 44; an empty line and the end of input both answer 0.
    int32 filled = 0;
    for (;;) {
        const char c = readChar();
        // A terminal on this platform ends a line with LF; CR ends it too.
        if (c == 0 || c == '\r' || c == '\n') break;
        run[filled++] = c;
        if (filled == int32(sizeof run)) {
            out.append(run, filled);
            filled = 0;
        }
    }
    if (filled > 0) out.append(run, filled);
    return out.length();
}

void FConsole::invertColors() {
    std::swap(textColor, backColor);
}

void FConsole::vprintf(const char* format, va_list arguments) {
    if (!format) return;
    char text[kFormatBufferSize];
    // A negative result is a formatting error and writes nothing. Text that is too long still gets
    // through, cut and terminated.
    if (std::vsnprintf(text, sizeof text, format, arguments) < 0) return;
    write(text);
}

void FConsole::printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
}

int32 FConsole::writeDeferred(const char* text) {
    if (!text || !*text) return 0;
    FMessenger* messenger = FMessenger::instance;
    if (!messenger) {
        write(text);
        return 0;
    }
    auto* message = new FMessage(kDeferWrite);
    message->setObject(kTextArgument, new CmString(text), 1);
    messenger->post(static_cast<CmObject*>(this), message, false);
    return 0;
}
