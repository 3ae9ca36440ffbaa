#pragma once

// Windows from interface descriptions ("nibs") built in code: a window with pop-up controls,
// found by signature and id, run app-modally with commands handed to a handler. Headless, the
// user's choices are scripted answers; with no answer queued the window is cancelled.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

constexpr std::uint32_t kNibCommandOK = 0x6f6b2020;     // 'ok  '
constexpr std::uint32_t kNibCommandCancel = 0x6e6f7421; // 'not!'

struct NibMenuItem {
    std::string text;
    bool enabled = true;
    std::uint32_t command = 0;
};

struct NibPopup {
    std::uint32_t signature = 0;
    std::int32_t id = 0;
    std::vector<NibMenuItem> items;
    // 1-based; 0 = none chosen.
    std::int32_t value = 0;
    std::int32_t maximum = 0;
};

struct NibWindow {
    std::string name;
    std::vector<NibPopup> popups;
    bool shown = false;
    bool modal = false;
    NibPopup* findPopup(std::uint32_t signature, std::int32_t id);
};

// Whether the nib is known; the window of that name in it, or null.
bool hasNib(const char* nib);
std::unique_ptr<NibWindow> createWindowFromNib(const char* nib, const char* window);

// Runs the window app-modally until the handler ends the loop. The handler answers whether it
// took the command.
using NibCommandHandler = std::function<bool(NibWindow& window, std::uint32_t command)>;
void runAppModalLoopForWindow(NibWindow& window, const NibCommandHandler& handler);
void quitAppModalLoopForWindow(NibWindow& window);

// A scripted choice: the value the first pop-up takes (0 leaves it), then the command sent.
void scriptNibAnswer(std::int32_t popupValue, std::uint32_t command);
void clearNibAnswers();
// The last window run, as it was when its loop ended (for tests).
NibWindow lastNibWindow();

} // namespace plat
