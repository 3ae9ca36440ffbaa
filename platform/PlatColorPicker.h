#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The system's colour picker: it starts from a colour, reports every colour the user moves to
// while it runs and ends with OK or Cancel. A queued script plays the user (tests): each run takes
// the next session. Without one, users get the desktop's picker (zenity, when installed, which
// reports only the colour chosen); headless sessions, or without zenity, the run is cancelled.
struct PickerColor {
    std::uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const PickerColor&) const = default;
};

struct PickerSession {
    // The colours the user moves through, in order.
    std::vector<PickerColor> changes;
    bool accepted = true;
};

// True when the user accepted; picked is then the last colour reported (the initial one when
// none was). onChange is called for every scripted change.
bool runColorPicker(const PickerColor& initial, const std::function<void(const PickerColor&)>& onChange,
                    PickerColor& picked);

// The desktop picker's answer: "rgb(r,g,b)", "rgba(r,g,b,a)" or "#rrggbb"; false for anything else.
bool parsePickerAnswer(const std::string& text, PickerColor& out);

void pushColorPickerSession(PickerSession session);
void clearColorPickerSessions();
// The initial colours of the runs so far, oldest first.
const std::vector<PickerColor>& colorPickerRuns();
void clearColorPickerRuns();

} // namespace plat
