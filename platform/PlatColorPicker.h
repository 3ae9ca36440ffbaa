#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace plat {

// The system's colour picker: it starts from a colour, reports every colour the user moves to
// while it runs and ends with OK or Cancel. Without a window system (and in tests) a script plays
// the user: each run takes the next scripted session, or, with none queued, is cancelled at once.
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

void pushColorPickerSession(PickerSession session);
void clearColorPickerSessions();
// The initial colours of the runs so far, oldest first.
const std::vector<PickerColor>& colorPickerRuns();
void clearColorPickerRuns();

} // namespace plat
