#include "framework/files/FSimpatParser.h"

char FSimpatParser::acceptOpener() {
    static const char kPairs[][2] = {{'(', ')'}, {'[', ']'}, {'{', '}'}};
    for (const auto& pair : kPairs)
        if (accept(pair[0])) return pair[1];
    return 0;
}

bool FSimpatParser::expand(FTypes::String& out) {
    for (;;) {
        const char c = current;
        if (c == 0) return false;
        const int32 depth = closers.length();
        if (depth > 0 && closers[depth - 1] == c) return true;
        if (!accept('%')) {
            onCharacter(c);
            out.append(c);
            advance();
            continue;
        }
        if (accept('%')) {
            onCharacter('%');
            out.append('%');
            continue;
        }
        if (accept('_')) continue;
        FString name;
        if (!readIdentifier(name)) continue;
        const int32 function = findFunction(name.str());
        if (function == 0) {
            FString value;
            if (getVariable(name.str(), value)) out.append(value);
            continue;
        }
        const char closer = acceptOpener();
        if (closer == 0) continue;
        if (depth >= kMaxDepth) {
            // Too deep: the rest of the input is one unclosed group.
            while (current != 0)
                advance();
            return false;
        }
        closers.append(closer);
        FString inner;
        expand(inner);
        closers.resize(depth);
        if (accept(closer)) {
            applyFunction(function, inner);
            out.append(inner);
        }
    }
}
