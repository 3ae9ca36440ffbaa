#pragma once

#include "framework/foundation/FTypes.h"

#include <string>
#include <vector>

// Alerts shown to the user. Headless for now: every alert is recorded instead of shown, so that
// tests can read what the user would have seen.
class UAlert {
public:
    // An information alert with the note icon; answers the button chosen (1, the default one).
    static int32 inform(const char* message, const char* explanation = nullptr, const char* firstButton = nullptr,
                        const char* secondButton = nullptr, const char* thirdButton = nullptr);

    // The messages of the alerts shown so far, oldest first.
    static std::vector<std::string> getShownMessages();
    static void clearShownMessages();
};
