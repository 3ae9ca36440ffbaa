#include "platform/PlatAlerts.h"

#include "platform/PlatEvents.h"
#include "platform/PlatFonts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>

namespace plat {

namespace {

struct AlertState {
    std::mutex mutex;
    std::deque<AlertAnswer> answers;
    std::vector<AlertParams> shown;
    std::function<void(const AlertParams&)> hook;
    bool available = true;
    bool front = true;
    bool attention = false;
    std::int32_t attentionCount = 0;
    AlertImage lastImage;
};

AlertState& state() {
    static AlertState alerts;
    return alerts;
}

bool hasButton(const AlertParams& params, std::int32_t button) {
    switch (button) {
    case 1:
        return !params.defaultText.empty();
    case 2:
        return !params.cancelText.empty();
    case 3:
        return !params.otherText.empty();
    default:
        return false;
    }
}

// The text of the button an answer presses, for the line a run without a display prints.
const std::string* buttonText(const AlertParams& params, std::int32_t button) {
    const bool askSave = params.kind == AlertKind(0);
    if (button == 1) return &params.defaultText;
    if (button == (askSave ? 3 : 2)) return &params.cancelText;
    if (button == (askSave ? 2 : 3)) return &params.otherText;
    return nullptr;
}

// A question no one could see is answered by its default button: the run says so on stderr, so
// that its user knows what was asked and why it went on.
void reportUnseen(const AlertParams& params) {
    const std::string* text = hasButton(params, params.defaultButton) ? buttonText(params, params.defaultButton) : nullptr;
    std::fprintf(stderr, "%s (no display): \"%s\"; answered %s%s%s\n",
                 params.kind == kAlertNote ? "Message" : "Question", params.message.c_str(), text ? "\"" : "",
                 text ? text->c_str() : "with no button", text ? "\"" : "");
}

// Records and draws the alert and takes the next answer of the script; without one, Return.
AlertAnswer present(const AlertParams& params) {
    AlertState& alerts = state();
    std::function<void(const AlertParams&)> hook;
    AlertImage image = renderAlert(params);
    {
        std::lock_guard<std::mutex> guard(alerts.mutex);
        alerts.shown.push_back(params);
        alerts.lastImage = std::move(image);
        hook = alerts.hook;
    }
    if (hook) hook(params);
    {
        std::lock_guard<std::mutex> guard(alerts.mutex);
        if (!alerts.answers.empty()) {
            AlertAnswer answer = alerts.answers.front();
            alerts.answers.pop_front();
            return answer;
        }
    }
    reportUnseen(params);
    return AlertAnswer{};
}

constexpr double kTextSize = 13;
constexpr std::int32_t kWidth = 420, kMargin = 20, kIcon = 48, kLine = 17, kButtonHeight = 24;
constexpr std::int32_t kTextLeft = kMargin + kIcon + 16;
// Long texts are drawn up to this many lines; the rest is cut.
constexpr std::size_t kMaxLines = 40;

double widthOf(std::int32_t font, const std::string& text) {
    const std::vector<std::uint16_t> units = utf8ToUnits(text, false);
    return units.empty() ? 0 : measureText(font, kTextSize, 0, units.data(), units.size());
}

// Words that fit the width per line; the text's own line feeds end lines, and a word wider than
// the line is cut by characters.
std::vector<std::string> wrap(std::int32_t font, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < kMaxLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size() && lines.size() < kMaxLines) {
            std::size_t next = paragraph.find(' ', at);
            if (next == std::string::npos) next = paragraph.size();
            std::string word = paragraph.substr(at, next - at);
            const std::string joined = line.empty() ? word : line + " " + word;
            if (widthOf(font, joined) <= width) {
                line = joined;
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                while (widthOf(font, word) > width && word.size() > 1 && lines.size() < kMaxLines) {
                    std::size_t cut = word.size() - 1;
                    while (cut > 1 && widthOf(font, word.substr(0, cut)) > width)
                        cut = cut * 3 / 4;
                    lines.push_back(word.substr(0, cut));
                    word = word.substr(cut);
                }
                line = word;
            }
            at = next + 1;
        }
        if (lines.size() < kMaxLines) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void fillRounded(Context& context, double x, double y, double w, double h, double radius) {
    context.beginPath();
    context.moveToPoint(x + radius, y);
    context.addArcToPoint(x + w, y, x + w, y + h, radius);
    context.addArcToPoint(x + w, y + h, x, y + h, radius);
    context.addArcToPoint(x, y + h, x, y, radius);
    context.addArcToPoint(x, y, x + w, y, radius);
    context.closePath();
}

void drawText(Context& context, std::int32_t font, const std::string& text, double x, double y, const float* rgba) {
    const std::vector<std::uint16_t> units = utf8ToUnits(text, false);
    if (!units.empty()) context.showText(font, kTextSize, 0, rgba, units.data(), units.size(), x, y);
}

} // namespace

std::int32_t AlertImage::answerAt(std::int32_t x, std::int32_t y) const {
    for (const Button& button : buttons)
        if (button.left <= x && x < button.right && button.top <= y && y < button.bottom) return button.answer;
    return 0;
}

AlertImage renderAlert(const AlertParams& params) {
    AlertImage image;
    std::int32_t font = findFont(themeFontName().c_str());
    if (!font) font = findFont("Sans");
    const std::vector<std::string> lines = wrap(font, params.message, kWidth - kTextLeft - kMargin);
    // The ask-save dialog answers 1 save, 2 don't save, 3 cancel; its "other" slot is don't save.
    const bool askSave = params.kind == AlertKind(0);
    struct Slot {
        const std::string* text;
        std::int32_t answer;
    };
    const Slot slots[3] = {
        {&params.defaultText, 1}, {&params.cancelText, askSave ? 3 : 2}, {&params.otherText, askSave ? 2 : 3}};
    const std::int32_t textBottom = kMargin + std::int32_t(lines.size()) * kLine;
    image.width = kWidth;
    image.height = std::max(kMargin + kIcon, textBottom) + kMargin + kButtonHeight + kMargin;
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
    auto context = Context::createBitmap(image.pixels.data(), image.width, image.height, image.width * 4,
                                         AlphaInfo::kPremultipliedFirst);
    if (!context) return image;
    context->setRGBFillColor(0.93, 0.93, 0.93, 1);
    context->fillRect({0, 0, double(image.width), double(image.height)});
    // The icon: a caution sign for questions, a note's circle for messages.
    if (params.kind == kAlertNote)
        context->setRGBFillColor(0.25, 0.5, 0.85, 1);
    else
        context->setRGBFillColor(0.95, 0.75, 0.1, 1);
    context->beginPath();
    context->addArc(kMargin + kIcon / 2.0, kMargin + kIcon / 2.0, kIcon / 2.0, 0, 2 * M_PI, false);
    context->fillPath();
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    double baseline = kMargin + kTextSize;
    for (const std::string& line : lines) {
        drawText(*context, font, line, kTextLeft, baseline, black);
        baseline += kLine;
    }
    // Right to left: the default button, the cancel button, then the other one at the far left.
    std::int32_t right = kWidth - kMargin;
    const std::int32_t top = image.height - kMargin - kButtonHeight;
    for (const Slot& slot : slots) {
        if (slot.text->empty()) continue;
        const std::int32_t width = std::max(80, std::int32_t(std::ceil(widthOf(font, *slot.text))) + 24);
        AlertImage::Button button{right - width, top, right, top + kButtonHeight, slot.answer, *slot.text};
        // Buttons that no longer fit the row are left out; the default one always stands.
        if (&slot != &slots[0] && button.left < kMargin) continue;
        right -= width + 12;
        const bool isDefault = slot.answer == params.defaultButton || (askSave && slot.answer == 1);
        if (isDefault)
            context->setRGBFillColor(0.2, 0.45, 0.85, 1);
        else
            context->setRGBFillColor(1, 1, 1, 1);
        fillRounded(*context, button.left + 0.5, button.top + 0.5, width - 1.0, kButtonHeight - 1.0, 5);
        context->fillPath();
        context->setRGBStrokeColor(0.55, 0.55, 0.55, 1);
        context->setLineWidth(1);
        fillRounded(*context, button.left + 0.5, button.top + 0.5, width - 1.0, kButtonHeight - 1.0, 5);
        context->strokePath();
        const double textX = button.left + (width - widthOf(font, *slot.text)) / 2;
        drawText(*context, font, *slot.text, textX, button.top + 16.5, isDefault ? white : black);
        image.buttons.push_back(button);
    }
    context->synchronize();
    return image;
}

AlertImage lastAlertImage() {
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().lastImage;
}

// On a window system the alert is a modal window of its own that waits for the user: a click on
// a button, or Return for the default one and Esc for the cancel one typed at any window of the
// program. Clicks on other windows wait. A quit signal answers with the default button, as an
// alert without a window does, so that the program can end. Null when there is no window system
// or the script has answers.
std::optional<AlertAnswer> askOnScreen(const AlertParams& params, AlertImage& image) {
    {
        std::lock_guard<std::mutex> guard(state().mutex);
        if (!state().answers.empty() || !windowBackend()) return std::nullopt;
    }
    image = renderAlert(params);
    WinRect screen{0, 0, 1280, 1024};
    if (!displays().empty()) screen = displays().front().available;
    const std::int32_t left = screen.left + (screen.right - screen.left - image.width) / 2;
    const std::int32_t top = screen.top + (screen.bottom - screen.top - image.height) / 3;
    // The window the alert belongs to, which the window manager keeps it over and hands the
    // keyboard on from: the one the user works in (it has the keyboard; the window manager may
    // have brought it forward without the order here knowing), else the front one.
    WindowRef owner = nullptr;
    for (WindowRef shown : windowOrder())
        if (shown->visible && (shown->highlighted || !owner)) {
            owner = shown;
            if (shown->highlighted) break;
        }
    WindowRef window = createWindow(kWindowMovableModal, 0, {left, top, left + image.width, top + image.height});
    if (!window) return std::nullopt;
    setWindowTitle(window, params.kind == kAlertNote ? "Message" : "Question");
    setWindowModal(window, true);
    setWindowTransientFor(window, owner);
    if (cairo_surface_t* surface = windowBackbuffer(window)) {
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int rows = std::min(image.height, cairo_image_surface_get_height(surface));
        const int bytes = std::min(image.width, cairo_image_surface_get_width(surface)) * 4;
        // Bytes A,R,G,B in that order into the surface's words of A,R,G,B in host order.
        for (int y = 0; data && y < rows; ++y) {
            const std::uint8_t* from = image.pixels.data() + std::size_t(y) * std::size_t(image.width) * 4;
            auto* to = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
            for (int x = 0; x < bytes / 4; ++x, from += 4)
                to[x] =
                    std::uint32_t(from[0]) << 24 | std::uint32_t(from[1]) << 16 | std::uint32_t(from[2]) << 8 | from[3];
        }
        cairo_surface_mark_dirty(surface);
        if (WindowBackend* backend = windowBackend()) backend->drawn(window, {0, 0, image.width, image.height});
    }
    showWindow(window, true);
    selectWindow(window);
    std::optional<AlertAnswer> answer;
    runWithModalQuitSignals([&] {
        while (!answer) {
            if (quitRequestPending() || quitSignalReceived()) {
                answer = AlertAnswer{AlertAnswer::kReturn};
                break;
            }
            EventRef event = mainQueue().receive({}, 50, true);
            if (!event) continue;
            const bool ours = event->getDestination() == windowTarget(window);
            if (event->is(kClassMouse, kMouseDown) && ours) {
                PointF where;
                if (event->get(kParamMouseLocation, where)) {
                    const std::int32_t x = std::int32_t(where.x) - window->bounds.left;
                    const std::int32_t y = std::int32_t(where.y) - window->bounds.top;
                    if (image.answerAt(x, y)) answer = AlertAnswer{AlertAnswer::kClick, 0, x, y};
                }
            } else if (event->is(kClassKeyboard, kRawKeyDown)) {
                // The program's keyboard is the alert's while it waits: a key typed before the
                // window manager moved the keyboard to it (or when it did not) still answers it.
                std::int64_t character = 0;
                event->get(kParamKeyCharCode, character);
                if (character == '\r' || character == 3) answer = AlertAnswer{AlertAnswer::kReturn};
                if (character == 0x1B) answer = AlertAnswer{AlertAnswer::kEscape};
            } else if (event->is(kClassWindow, kWindowEventClose) && ours) {
                answer = AlertAnswer{AlertAnswer::kEscape};
            } else if (event->getClass() != kClassMouse && event->getClass() != kClassKeyboard) {
                dispatcherTarget().send(*event);
            }
            updateWindows();
            runWaitHook();
        }
    });
    disposeWindow(window);
    return answer;
}

std::int32_t runStandardAlert(const AlertParams& params) {
    if (!state().available) return 0;
    AlertImage shownImage;
    const std::optional<AlertAnswer> asked = askOnScreen(params, shownImage);
    if (asked) {
        std::lock_guard<std::mutex> guard(state().mutex);
        state().shown.push_back(params);
        state().lastImage = shownImage;
    }
    const AlertAnswer answer = asked ? *asked : present(params);
    switch (answer.kind) {
    case AlertAnswer::kButton:
        return hasButton(params, answer.button) ? answer.button : 0;
    case AlertAnswer::kReturn:
        return hasButton(params, params.defaultButton) ? params.defaultButton : 0;
    case AlertAnswer::kEscape:
        return hasButton(params, params.cancelButton) ? params.cancelButton : 0;
    case AlertAnswer::kClick:
        return lastAlertImage().answerAt(answer.x, answer.y);
    }
    return 0;
}

std::int32_t runAskSaveDialog(const std::string& message) {
    if (!state().available) return 0;
    AlertParams params;
    params.kind = AlertKind(0);
    params.message = message;
    params.defaultText = "Save";
    params.cancelText = "Cancel";
    params.otherText = "Don't Save";
    // Return saves and Escape cancels, on screen and without a display alike.
    params.defaultButton = kAskSave;
    params.cancelButton = kAskCancel;
    AlertImage shownImage;
    const std::optional<AlertAnswer> asked = askOnScreen(params, shownImage);
    if (asked) {
        std::lock_guard<std::mutex> guard(state().mutex);
        state().shown.push_back(params);
        state().lastImage = shownImage;
    }
    const AlertAnswer answer = asked ? *asked : present(params);
    switch (answer.kind) {
    case AlertAnswer::kButton:
        return answer.button >= kAskSave && answer.button <= kAskCancel ? answer.button : 0;
    case AlertAnswer::kReturn:
        return params.defaultButton;
    case AlertAnswer::kEscape:
        return params.cancelButton;
    case AlertAnswer::kClick:
        return lastAlertImage().answerAt(answer.x, answer.y);
    }
    return 0;
}

void pushAlertAnswer(AlertAnswer answer) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().answers.push_back(answer);
}

void clearAlertAnswers() {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().answers.clear();
}

const std::vector<AlertParams>& shownAlerts() {
    return state().shown;
}

void clearShownAlerts() {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().shown.clear();
}

void setAlertsAvailable(bool available) {
    state().available = available;
}

void setAlertHook(std::function<void(const AlertParams&)> hook) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().hook = std::move(hook);
}

bool isFrontProcess() {
    return state().front;
}
void setFrontProcess(bool front) {
    state().front = front;
}

void requestAttention() {
    state().attention = true;
    ++state().attentionCount;
}

void cancelAttention() {
    state().attention = false;
}
bool isAttentionRequested() {
    return state().attention;
}
std::int32_t countAttentionRequests() {
    return state().attentionCount;
}

} // namespace plat
