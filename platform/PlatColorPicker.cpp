#include "platform/PlatColorPicker.h"

#include <deque>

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

bool runColorPicker(const PickerColor& initial, const std::function<void(const PickerColor&)>& onChange,
                    PickerColor& picked) {
    PickerScript& record = script();
    record.runs.push_back(initial);
    picked = initial;
    if (record.sessions.empty()) return false;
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
