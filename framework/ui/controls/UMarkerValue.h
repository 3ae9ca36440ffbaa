#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;
class UValue;

// The second value a scale shows as a marker (a maximum or a peak): the scale follows it as a
// dependent, without a reference, until the value goes away or the scale does.
class UMarkerValue {
public:
    explicit UMarkerValue(CmObject* follower, UValue* value = nullptr);
    ~UMarkerValue();
    UMarkerValue(const UMarkerValue&) = delete;
    UMarkerValue& operator=(const UMarkerValue&) = delete;

    void set(UValue* marker);
    UValue* get() const { return value; }
    // 0 without a value.
    float getNormalized() const;
    // From the follower's update: true when the marker changed; a marker that is destroyed is let go.
    bool changed(CmObject* sender, int32 message);

private:
    CmObject* follower;
    UValue* value = nullptr;
};
