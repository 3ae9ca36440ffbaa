#pragma once

#include "framework/edit/GManipulator.h"

class URubberBand;

// The rubber band of the select tool: spans from the press to the mouse in any direction and,
// when finished, adds the objects it crosses to the selection or, with Command, toggles them.
class GSelectManipulator : public GManipulator {
    CM_DECLARE_CLASS(GSelectManipulator, GManipulator)
public:
    GSelectManipulator(GViewer* view, const UPoint& start, GSelection* selection);
    // The copy gets no band of its own: a band belongs to the gesture that draws it.
    GSelectManipulator(const GSelectManipulator& other) : GManipulator(other) {}
    GSelectManipulator& operator=(const GSelectManipulator&) = delete;
    ~GSelectManipulator() override;
    CmObject* clone() const override { return new GSelectManipulator(*this); }

    bool track() override;
    bool finish() override;
    // Unchanged without a band.
    virtual void getBandRect(URect& out);

private:
    URubberBand* band = nullptr;
};
