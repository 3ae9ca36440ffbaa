#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/ui/views/UPanel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class UStringListValue;

// The small modal dialogs with OK and Cancel that ask the user for one thing: an integer, a
// number, a text, a password, a choice from a list, or a user name and password. Each question
// is recorded; in a headless test run (SAMPLER_HEADLESS=1) a scripted answer stands for the
// user's (none queued: the dialog runs); any other run shows the dialog.
class UCommonDialog : public UModalDialog {
    CM_DECLARE_CLASS(UCommonDialog, UModalDialog)
    CM_DECLARE_CLONE(UCommonDialog)
public:
    enum : int32 { kOkTag = 1, kCancelTag = -1 };
    static constexpr int32 kStyle = int32(0x800420F2u);

    UCommonDialog(const URect& frame, const char* title, int32 style);
    UCommonDialog(const UCommonDialog& other);
    UCommonDialog& operator=(const UCommonDialog&) = delete;
    // OK (tag 1) accepts and closes, Cancel (tag -1) closes.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    bool isAccepted() const { return accepted; }

    // The value entered on OK, 0 on Cancel. A range given upside down is turned round.
    static int32 askInteger(const char* title, const char* label, int32 value, int32 minimum, int32 maximum);
    // The value entered on OK, 0 on Cancel; a value outside the range (or not a number) is bounded.
    static float askFloat(const char* title, const char* label, float value, float minimum, float maximum);
    // True on OK, with the text in result; result is untouched on Cancel.
    static bool askString(const char* title, const char* label, const char* initial, FTypes::String& result,
                          bool password = false);
    static bool askPassword(const char* title, const char* label, const char* initial, FTypes::String& result) {
        return askString(title, label, initial, result, true);
    }
    static bool askChoice(const char* title, const char* label, const char* initial, FTypes::String& result,
                          UStringListValue* choices);
    // Both outputs are written on OK. A scripted answer gives the name, a line feed and the password.
    static bool askLogin(const char* title, const char* message, const char* initialUser, const char* initialPassword,
                         FTypes::String& user, FTypes::String& password);

    struct Question {
        std::string title;
        std::string label;
        std::string initial;
        bool password = false;
    };
    // The next answer: a text typed and OK, or Cancel (no text).
    static void scriptAnswer(std::optional<std::string> text);
    static void clearScript();
    static std::vector<Question> getQuestions();
    static void clearQuestions();

private:
    // The frame (150, 150) wide and high as given, with the inner frame and the buttons.
    static UCommonDialog* make(int32 width, int32 height, const char* title, int32 style, bool innerFrame);
    // Records the question and runs the dialog (or takes the scripted answer, handed to apply);
    // releases it; whether OK was pressed.
    static bool run(UCommonDialog* dialog, UView* focus, const Question& question,
                    const std::function<void(const std::string&)>& apply);

    UView* inner = nullptr;
    bool accepted = false;
};
