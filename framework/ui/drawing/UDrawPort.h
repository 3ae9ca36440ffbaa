#pragma once

#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/UTransform2D.h"

class UPhysicalDrawDevice;

// What a view draws through: maps its coordinates (origin offset, integer scale) to the device
// and forwards each operation. Saves the device's state when made; when it ends it gives the
// device back its clip, forgets the recorded context state and restores the state.
class UDrawPort {
public:
    UDrawPort(UPhysicalDrawDevice* device, const FTypes::Point& origin);
    UDrawPort(const UDrawPort&) = delete;
    UDrawPort& operator=(const UDrawPort&) = delete;
    ~UDrawPort();

    UPhysicalDrawDevice* getDevice() const { return device; }
    UTransform2D& getTransform() { return transform; }
    // rect in port coordinates.
    void setClipRect(const FTypes::Rect& rect);

    void setFont(const UFont& font);
    void setBrush(const UBrush& brush);
    void setPen(const UPen& pen);
    void getFontMetrics(UFontMetrics& out);
    // (0, 0, width, height); the height is answered.
    int32 getStringBounds(const char* text, FTypes::Rect& out);
    void fillRect(const FTypes::Rect& rect);
    void frameRect(const FTypes::Rect& rect);
    void drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment = 1, int32 margin = 0);
    void drawString(const char* text, const FTypes::Point& point);
    void drawBitmap(UBitmap* bitmap, const FTypes::Point& point, int16 mode);
    void drawBitmapRect(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, int16 mode);

private:
    FTypes::Rect map(const FTypes::Rect& rect) const;
    FTypes::Point map(const FTypes::Point& point) const;

    UPhysicalDrawDevice* device;
    UTransform2D transform;
    URect savedClip;
};
