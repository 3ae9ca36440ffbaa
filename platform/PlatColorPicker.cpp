/*
 * Answers a request for a colour from the first queued session if there is one, else from the
 * zenity program, else with a cancel. Each call of runColorPicker logs its starting colour before
 * anything else, so the log grows however the run ends. Queue and log share one function-local
 * static, but each is cleared by its own function. What zenity prints passes through
 * parsePickerAnswer, which widens 8-bit channels to the 16-bit ones of PickerColor.
 */
#include "platform/PlatColorPicker.h"

#include "platform/PlatOpen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace plat {

namespace {

struct PickerScript {
    std::deque<PickerSession> sessions;
    std::vector<PickerColor> runs;
};

PickerScript& script() {
    static PickerScript record;
    return record;
}

} // namespace

bool parsePickerAnswer(const std::string& text, PickerColor& out) {
    unsigned r = 0, g = 0, b = 0;
    // A pattern that fails halfway may leave some channels written; the one that matches writes
    // all three again.
    if (std::sscanf(text.c_str(), "rgb(%u,%u,%u)", &r, &g, &b) != 3 &&
        std::sscanf(text.c_str(), "rgba(%u,%u,%u", &r, &g, &b) != 3 &&
        std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
        return false;
    // The decimal forms accept any number, so 300 must be refused here; two hex digits cannot pass
    // 255.
    if (r > 255 || g > 255 || b > 255) return false;
    // The byte becomes the high half: 255 gives 0xFF00, and the shift by 8 in runZenityPicker
    // gives 255 back.
    out = {std::uint16_t(r << 8), std::uint16_t(g << 8), std::uint16_t(b << 8)};
    return true;
}

namespace {

// The desktop's picker: one change, the colour chosen, when the user accepts.
bool runZenityPicker(const PickerColor& initial, const std::function<void(const PickerColor&)>& onChange,
                     PickerColor& picked) {
    char start[8];
    std::snprintf(start, sizeof start, "#%02x%02x%02x", initial.red >> 8, initial.green >> 8, initial.blue >> 8);
    std::string output;
    int status = -1;
    if (!runProgramForOutput({"zenity", "--color-selection", std::string("--color=") + start}, output, status, 256) ||
        status != 0 || !parsePickerAnswer(output, picked)) {
        picked = initial;
        return false;
    }
    if (onChange) onChange(picked);
    return true;
}

} // namespace

bool runColorPicker(const PickerColor& initial, const std::function<void(const PickerColor&)>& onChange,
                    PickerColor& picked) {
    PickerScript& record = script();
    record.runs.push_back(initial);
    picked = initial;
    if (record.sessions.empty()) {
        if (!isHeadlessSession() && isProgramInPath("zenity")) return runZenityPicker(initial, onChange, picked);
        return false;
    }
    // Taken off the queue before it plays: a change may start another picker.
    const PickerSession session = std::move(record.sessions.front());
    record.sessions.pop_front();
    for (const PickerColor& color : session.changes) {
        picked = color;
        if (onChange) onChange(color);
    }
    if (!session.accepted) picked = initial;
    return session.accepted;
}

void pushColorPickerSession(PickerSession session) {
    script().sessions.push_back(std::move(session));
}

void clearColorPickerSessions() {
    script().sessions.clear();
}

const std::vector<PickerColor>& colorPickerRuns() {
    return script().runs;
}

void clearColorPickerRuns() {
    script().runs.clear();
}

} // namespace plat
