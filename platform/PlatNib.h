#pragma once

// Windows from interface descriptions ("nibs") built in code: a window with pop-up controls,
// found by signature and id, run app-modally with commands handed to a handler. For a user the
// window runs as a window of the program's toolkit, which installs itself as the runner; tests
// and headless sessions take scripted answers instead, and with no answer queued the window is
// cancelled.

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
    // What the window shows beside it.
    std::string label;
    std::vector<NibMenuItem> items;
    // 1-based; 0 = none chosen.
    std::int32_t value = 0;
    std::int32_t maximum = 0;
};

struct NibWindow {
    std::string name;
    std::string title;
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

// The toolkit's window for a nib window: it shows the window to the user, hands OK and Cancel to
// the handler and returns when the loop has ended.
using NibWindowRunner = std::function<void(NibWindow& window, const NibCommandHandler& handler)>;
void setNibWindowRunner(NibWindowRunner runner);
// Drivers: the scripted answers for tests and headless sessions (SAMPLER_HEADLESS=1), else the
// runner's window when one is installed (else the scripted answers). SAMPLER_NIB_WINDOWS=
// scripted|window chooses too; a test may choose with setNibDriver.
enum class NibDriver : std::int32_t { kAutomatic = 0, kScripted = 1, kWindow = 2 };
void setNibDriver(NibDriver driver);
NibDriver activeNibDriver();

// A scripted choice: the value the first pop-up takes (0 leaves it), then the command sent.
void scriptNibAnswer(std::int32_t popupValue, std::uint32_t command);
void clearNibAnswers();
// The last window run, as it was when its loop ended (for tests).
NibWindow lastNibWindow();

} // namespace plat
