/*
 * Builds the one known nib window in code and runs it app-modally, either through the installed
 * runner or from a queue of scripted answers. createWindowFromNib hands a fresh window to the
 * caller, who owns it; runAppModalLoopForWindow asks activeNibDriver which way to run it, passes
 * commands to the handler until the modal flag falls, then keeps a copy for lastNibWindow.
 * answersLock guards the queue and that copy.
 */
#include "platform/PlatNib.h"

#include "platform/PlatOpen.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace plat {

namespace {

struct Answer {
    std::int32_t value;
    std::uint32_t command;
};

std::mutex answersLock;
std::deque<Answer> answers;
NibWindow lastWindow;
NibDriver chosenDriver = NibDriver::kAutomatic;

// Set from other units' static initialisers, so made on first use.
NibWindowRunner& windowRunner() {
    static NibWindowRunner runner;
    return runner;
}

// The array size admits four-character literals and their terminator. fourCC("ACPS") gives
// 0x41435053; the step through uint8_t keeps a negative char from spreading its sign into the
// higher bytes.
constexpr std::uint32_t fourCC(const char (&c)[5]) {
    return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
           std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint32_t(std::uint8_t(c[3]));
}

} // namespace

// The pointer leads into popups, so adding or removing pop-ups may invalidate it.
NibPopup* NibWindow::findPopup(std::uint32_t signature, std::int32_t id) {
    for (NibPopup& popup : popups)
        if (popup.signature == signature && popup.id == id) return &popup;
    return nullptr;
}

bool hasNib(const char* nib) {
    return nib && std::strcmp(nib, "ASIOControlPanel") == 0;
}

std::unique_ptr<NibWindow> createWindowFromNib(const char* nib, const char* window) {
    if (!hasNib(nib) || !window || std::strcmp(window, "Window") != 0) return nullptr;
    auto made = std::make_unique<NibWindow>();
    made->name = window;
    made->title = "ASIO Control Panel";
    NibPopup sizes;
    sizes.signature = fourCC("ACPS");
    sizes.id = 0;
    sizes.label = "Buffer Size:";
    sizes.items.push_back({"256", true, 0});
    sizes.value = 1;
    sizes.maximum = 1;
    made->popups.push_back(sizes);
    return made;
}

void setNibWindowRunner(NibWindowRunner runner) {
    windowRunner() = std::move(runner);
}

void setNibDriver(NibDriver driver) {
    chosenDriver = driver;
}

NibDriver activeNibDriver() {
    NibDriver driver = chosenDriver;
    if (driver == NibDriver::kAutomatic) {
        const char* named = std::getenv("SAMPLER_NIB_WINDOWS");
        if (named && std::strcmp(named, "scripted") == 0)
            driver = NibDriver::kScripted;
        else if (named && std::strcmp(named, "window") == 0)
            driver = NibDriver::kWindow;
        else
            driver = isHeadlessSession() ? NibDriver::kScripted : NibDriver::kWindow;
    }
    // Even an explicit kWindow falls back to the scripted answers while no runner is installed.
    return driver == NibDriver::kWindow && windowRunner() ? NibDriver::kWindow : NibDriver::kScripted;
}

void runAppModalLoopForWindow(NibWindow& window, const NibCommandHandler& handler) {
    window.shown = true;
    window.modal = true;
    if (activeNibDriver() == NibDriver::kWindow) {
        // The runner may be replaced while its window runs.
        const NibWindowRunner runner = windowRunner();
        runner(window, handler);
        window.modal = false;
    }
    while (window.modal) {
        // With nothing queued this default stands: cancel, leaving the pop-up's value as it was.
        Answer answer{0, kNibCommandCancel};
        {
            // The lock covers just the taking of an answer, so a handler may itself call
            // scriptNibAnswer without a deadlock.
            std::lock_guard<std::mutex> hold(answersLock);
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
        }
        if (answer.value != 0 && !window.popups.empty()) window.popups[0].value = answer.value;
        // A cancel the handler does not take ends the loop here; after any other command, or a
        // cancel it takes, the handler ends it through quitAppModalLoopForWindow.
        if (!handler(window, answer.command) && answer.command == kNibCommandCancel) window.modal = false;
    }
    window.shown = false;
    std::lock_guard<std::mutex> hold(answersLock);
    lastWindow = window;
}

void quitAppModalLoopForWindow(NibWindow& window) {
    window.modal = false;
}

void scriptNibAnswer(std::int32_t popupValue, std::uint32_t command) {
    std::lock_guard<std::mutex> hold(answersLock);
    answers.push_back({popupValue, command});
}

void clearNibAnswers() {
    std::lock_guard<std::mutex> hold(answersLock);
    answers.clear();
}

NibWindow lastNibWindow() {
    std::lock_guard<std::mutex> hold(answersLock);
    return lastWindow;
}

} // namespace plat
