#pragma once

#include "framework/foundation/FTypesString.h"

#include <optional>
#include <string>
#include <vector>

// The standard small dialogs that ask the user for one thing. Headless for now: each question
// takes the next scripted answer (none left: Cancel) and is recorded for tests.
class UCommonDialog {
public:
    struct Question {
        std::string title;
        std::string label;
        std::string initial;
        bool password = false;
    };

    // True on OK, with the text in result; result is untouched on Cancel.
    static bool askString(const char* title, const char* label, const char* initial, FTypes::String& result,
                          bool password = false);
    static bool askPassword(const char* title, const char* label, const char* initial, FTypes::String& result) {
        return askString(title, label, initial, result, true);
    }

    // The next answer: a text typed and OK, or Cancel (no text).
    static void scriptAnswer(std::optional<std::string> text);
    static void clearScript();
    static std::vector<Question> getQuestions();
    static void clearQuestions();
};
