#pragma once

#include "framework/ui/drawing/UPoint.h"

class GManipulator;
class GViewer;

// Applies a tracked manipulation in place of the viewer and the tool.
class GManipulatorInterpreter {
public:
    virtual ~GManipulatorInterpreter() = default;
    virtual bool interpret(GManipulator* manipulator) = 0;
};

// Tracks one mouse gesture in a viewer, modally, from the press until the button goes up.
class GManipulator {
public:
    // The edit controller is told to track while the gesture runs.
    enum : int32 { kManipulatorTracking = 0x1 };

    GManipulator(GViewer* viewer, const UPoint& start) : viewer(viewer), startPoint(start) {}
    GManipulator(const GManipulator&) = delete;
    GManipulator& operator=(const GManipulator&) = delete;
    virtual ~GManipulator() = default;

    // True when the gesture is to be applied.
    virtual bool track() { return false; }
    // The viewer the gesture ends in; null: the one it started in.
    virtual GViewer* getView() { return viewer; }

    int32 flags = 0;
    // Not owned.
    GManipulatorInterpreter* interpreter = nullptr;

protected:
    GViewer* viewer;
    UPoint startPoint;
};
