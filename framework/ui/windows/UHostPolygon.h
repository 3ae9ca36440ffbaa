#pragma once

#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/windows/IHostView.h"

// A polygon a component builds through IPolygon, drawn by the drawing context (UDrawContext).
class UHostPolygon : public CmObject, public IPolygon {
    CM_DECLARE_CLASS(UHostPolygon, CmObject)
    CM_DECLARE_CLONE(UHostPolygon)
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    UHostPolygon() = default;
    UHostPolygon(const UHostPolygon& other) : CmObject(other), IPolygon(), polygon(other.polygon) {}
    UHostPolygon& operator=(const UHostPolygon&) = delete;

    int32 queryInterface(const TUID iid, void** obj) override;
    void addPoint(const FTypes::Point* point) override;
    void clear() override { polygon.clear(); }

    const UPolygon& getPolygon() const { return polygon; }
    // The host polygon behind an IPolygon, null for another implementation.
    static UHostPolygon* fromInterface(IPolygon* polygon);

private:
    UPolygon polygon{48};
};
