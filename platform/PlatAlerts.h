#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The system's standard alert and ask-save-changes dialog. Headless they are recorded and answered
// by a script; a window-system backend shows them as windows of its own (unless answers are queued).
enum AlertKind : std::int32_t { kAlertNote = 1, kAlertCaution = 2 };

struct AlertParams {
    AlertKind kind = kAlertNote;
    std::string message;
    // Empty: no such button. Buttons are numbered 1 default, 2 cancel, 3 other.
    std::string defaultText, cancelText, otherText;
    // The button Return presses, 0 none; the one Escape presses, 0 none.
    std::int32_t defaultButton = 0;
    std::int32_t cancelButton = 0;
    bool movable = true;
};

// What the user does with an alert: press a button by number, a key, or click at a point of the
// alert's image (x, y).
struct AlertAnswer {
    enum Kind : std::int32_t { kButton, kReturn, kEscape, kClick } kind = kReturn;
    std::int32_t button = 0;
    std::int32_t x = 0, y = 0;
};

// An alert as its window shows it, drawn with Cairo: the icon, the message wrapped to the text
// column, and the buttons in a row at the bottom right (the default one filled), each with the
// answer it gives. Pixels are premultiplied A,R,G,B, rows of width x 4 bytes.
struct AlertImage {
    struct Button {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        std::int32_t answer = 0;
        std::string text;
    };
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Button> buttons;
    // The answer of the button under the point, 0 when none.
    std::int32_t answerAt(std::int32_t x, std::int32_t y) const;
};
AlertImage renderAlert(const AlertParams& params);
// The image of the last alert or ask-save dialog shown.
AlertImage lastAlertImage();

// Runs the alert in its own loop; the number of the button pressed, 0 when none was (the alert
// could not be shown, or the key pressed has no button).
std::int32_t runStandardAlert(const AlertParams& params);

// The ask-save-changes dialog: 1 save, 2 don't save, 3 cancel; 0 when it could not be shown.
enum : std::int32_t { kAskSave = 1, kAskDontSave = 2, kAskCancel = 3 };
std::int32_t runAskSaveDialog(const std::string& message);

// The script for runs without a window system: answers taken in order. Without one the alert's
// default button answers (Save in the ask-save dialog), and the question and that answer are
// printed on stderr.
void pushAlertAnswer(AlertAnswer answer);
void clearAlertAnswers();
// Alerts and ask-save dialogs shown so far (ask-save dialogs as kind 0), oldest first.
const std::vector<AlertParams>& shownAlerts();
void clearShownAlerts();
// Whether alerts can be created; a test turns it off to see the failure path.
void setAlertsAvailable(bool available);
// Called while an alert runs, inside its loop (the idle step goes on through timers).
void setAlertHook(std::function<void(const AlertParams&)> hook);

// Whether this process is the front one; headless settable, in front by default.
bool isFrontProcess();
void setFrontProcess(bool front);

// The attention request (the application's menu entry marked and the alert sound).
void requestAttention();
void cancelAttention();
bool isAttentionRequested();
std::int32_t countAttentionRequests();

} // namespace plat
