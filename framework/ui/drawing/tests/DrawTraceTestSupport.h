#pragma once

// Records the platform context calls of drawing, for checks of which state changes and shapes
// reach the platform.

#include "platform/PlatGraphics.h"

#include <algorithm>
#include <string>
#include <vector>

class DrawTrace {
public:
    DrawTrace() {
        plat::setTraceHook([this](const plat::TraceCall& call) { calls.push_back(call); });
    }
    ~DrawTrace() { plat::setTraceHook(nullptr); }
    DrawTrace(const DrawTrace&) = delete;
    DrawTrace& operator=(const DrawTrace&) = delete;

    int count(const std::string& name) const {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.name == name; }));
    }
    // The arguments of the last call of that name; empty when there was none.
    std::vector<double> last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return it->args;
        return {};
    }
    std::vector<std::vector<double>> all(const std::string& name) const {
        std::vector<std::vector<double>> out;
        for (const auto& c : calls)
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    void clear() { calls.clear(); }

    std::vector<plat::TraceCall> calls;
};
