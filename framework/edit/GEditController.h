#pragma once

#include "framework/object/CmObject.h"

// The controller of one editor window: gathers its edit units and knows whether a gesture is
// being tracked in any of its viewers.
class GEditController : public CmObject {
    CM_DECLARE_CLASS(GEditController, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    GEditController() = default;
    GEditController(const GEditController& other) : CmObject(other) {}
    GEditController& operator=(const GEditController&) = delete;
    CmObject* clone() const override { return new GEditController(*this); }

    // Nested calls count, so the last one to end clears it.
    virtual void setTracking(bool state) { tracking += state ? 1 : (tracking > 0 ? -1 : 0); }
    bool isTracking() const { return tracking > 0; }

private:
    int32 tracking = 0;
};
