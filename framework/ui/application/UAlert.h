#pragma once

#include "framework/foundation/FTypes.h"

#include <string>
#include <vector>

// Alerts shown to the user. Headless for now: every alert is recorded instead of shown, so that
// tests can read what the user would have seen.
class UAlert {
public:
    // An information alert with the note icon; answers the button chosen: the next scripted
    // answer, else 1 (the default button).
    static int32 inform(const char* message, const char* explanation = nullptr, const char* firstButton = nullptr,
                        const char* secondButton = nullptr, const char* thirdButton = nullptr);

    // The messages of the alerts shown so far, oldest first.
    static std::vector<std::string> getShownMessages();
    static void clearShownMessages();

    // Answers for the next alerts, in order (1 the first button, 2 the second, ...).
    static void scriptAnswers(const std::vector<int32>& answers);
    // Drops the answers not yet used.
    static void clearScriptedAnswers();
};
