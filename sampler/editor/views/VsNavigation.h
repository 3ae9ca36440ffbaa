#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"
#include "sampler/editor/support/KeyPitch.h"

class UScrollValue;

// The scroll and zoom values of a page ("nX", "nY", "xZ", "yZ" and the four zoom commands) that
// the skin's scroll bars and zoom buttons bind to, translated to and from a view record. Each
// position is the normalised scroll value times its scale plus its offset. The owner (not owned)
// hears update(navigation, 1) on every change; dependents hear changed(1).
class VsNavigation : public CmObject, public UValueContainer {
    CM_DECLARE_CLASS(VsNavigation, CmObject)
    CM_DECLARE_CLONE(VsNavigation)
public:
    enum : int32 { kXTag = 100, kYTag, kXZoomTag, kYZoomTag, kZoomInXTag, kZoomOutXTag, kZoomInYTag, kZoomOutYTag };

    VsNavigation();
    VsNavigation(const VsNavigation& other);
    VsNavigation& operator=(const VsNavigation&) = delete;
    ~VsNavigation() override = default;

    // The controller interface counts references on the navigation itself.
    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }

    // The visible share of each axis: its maximum, visible size and steps in resolution units.
    void setVisibleX(double fraction);
    void setVisibleY(double fraction);
    // Keeps the visible shares of both axes.
    void setResolution(int32 units);
    int32 getResolution() const { return resolution; }

    // Positions clamped to 0..1.
    void getPosition(KeyZoneZoom& record) const;
    // Sets the values quietly, then tells the owner (with notify) and the dependents.
    void setPosition(const KeyZoneZoom& record, bool notify);
    // Zoom steps from the minimum: 0, 1 or 2 with the default step.
    int32 getZoomLevelX() const;
    int32 getZoomLevelY() const;
    // The horizontal zoom step of a record's zoom.
    int32 zoomLevelXOf(double xZoom) const { return int32(xZoom / xZoomStep + 0.5); }

    void update(CmObject* sender, int32 message) override;

    void setOwner(CmObject* object) { owner = object; }
    CmObject* getOwner() const { return owner; }
    UScrollValue* getScrollX() const { return scrollX; }
    UScrollValue* getScrollY() const { return scrollY; }

    double xScale = 1.0;
    double yScale = 1.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    double xZoomStep = 0.5;
    double yZoomStep = 0.5;

private:
    static void setVisible(UScrollValue* scroll, double fraction, int32 units);
    void tellChanged();
    void findValues();

    CmObject* owner = nullptr;
    int32 resolution = 500;
    UScrollValue* scrollX = nullptr;
    UScrollValue* scrollY = nullptr;
    UValue* zoomX = nullptr;
    UValue* zoomY = nullptr;
};
