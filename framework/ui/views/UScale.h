#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/CmTOrderedArray.h"
#include "framework/ui/values/UIntValue.h"

// One stored step size of a scale; ordered and found by index alone.
struct UTab {
    int32 index = 0;
    int32 size = 0;
    bool operator==(const UTab& other) const { return index == other.index; }
    bool operator<(const UTab& other) const { return index < other.index; }
    bool operator>(const UTab& other) const { return index > other.index; }
    bool operator<=(const UTab& other) const { return index <= other.index; }
    bool operator>=(const UTab& other) const { return index >= other.index; }
};

// Maps indices to pixel positions along one axis (a unit size per step unless a step has its own)
// and carries a zoom factor with a normalised zoom value a control can edit.
class UScale : public CmObject {
    CM_DECLARE_CLASS(UScale, CmObject)
public:
    enum : uint16 { kZoomChanged = 0x4 };
    static constexpr int32 kZoomSteps = 10000;

    UScale(double zoom, double minZoom, double maxZoom);
    // Settings and sizes; the copy has a zoom value of its own.
    UScale(const UScale& other);
    UScale& operator=(const UScale&) = delete;
    ~UScale() override;
    CmObject* clone() const override { return new UScale(*this); }

    bool isEqual(const CmObject* other) const override;
    void onChanged() override;
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;

    virtual int32 getOwnerData1() const { return ownerData1; }
    virtual void setOwnerData1(int32 data) { ownerData1 = data; }
    virtual int32 getOwnerData2() const { return ownerData2; }
    virtual void setOwnerData2(int32 data) { ownerData2 = data; }
    // Clamped into the range; moves the zoom value.
    virtual void setZoom(double newZoom);
    virtual double getZoom() const { return zoom; }
    // Makes the scale the value's controller.
    virtual UIntValue* getZoomValue();
    // False, changing nothing, for min >= max or the current range.
    virtual bool setZoomRange(double min, double max);
    virtual double getMaxZoom() const { return maxZoom; }
    virtual double getMinZoom() const { return minZoom; }
    virtual int32 getSizeCount() const { return sizes.getCount(); }
    // Kept at least 1: positions are divided by it.
    virtual void setUnitSize(int32 pixels);
    virtual int32 getUnitSize() const { return unitSize; }
    // A new index shifts every greater stored index up by one.
    virtual void setIndexSize(int32 index, int32 size);
    // Every greater stored index moves down by one; dependents are not told.
    virtual void removeIndex(int32 index);
    virtual void removeAllSizes();
    virtual int32 getSizeAt(int32 i) const { return sizes.at(i).size; }
    virtual bool getPosition(int32 index, int32& position) const { return positionOfIndex(index, position); }
    virtual bool positionOfIndex(int32 index, int32& position) const;
    // True when the position lies before the end of the last stored size.
    virtual bool indexAtPosition(int32 position, int32& index) const;
    virtual int32 unzoom(int32 pixels) const { return int32(pixels / zoom); }
    virtual int32 unzoom(double pixels) const { return int32(pixels / zoom); }
    virtual int32 zoomPixels(int32 units) const { return int32(units * zoom); }
    virtual int32 zoomPixels(double units) const { return int32(units * zoom); }

    void enableNotifications(bool state) { notificationsOn = state; }
    void setEditReceiver(CmObject* receiver) { editReceiver = receiver; }
    bool wantsEditMessages() const { return zoomValue && zoomValue->wantsEditMessages(); }
    void setWantsEditMessages(bool state) {
        if (zoomValue) zoomValue->setWantsEditMessages(state);
    }
    uint16 getFlags() const { return flags; }

private:
    void changedWhenOn() {
        if (notificationsOn) changed(1);
    }

    mutable CmTOrderedArray<UTab> sizes{10, 10};
    bool notificationsOn = false;
    int32 ownerData1 = 0;
    int32 ownerData2 = 0;
    int32 unitSize = 20;
    double zoom = 1.0;
    double minZoom;
    double maxZoom;
    UIntValue* zoomValue;
    CmObject* editReceiver = nullptr;
    uint16 flags = 0;
};
