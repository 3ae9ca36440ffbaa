#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UPoint.h"

class UDeviceColor;

// A drop shadow: offset (x right, y down), colour, opacity and blur, with the device colour built
// from colour and alpha kept ready for the devices.
class UShadow : public CmObject {
    CM_DECLARE_CLASS(UShadow, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UShadow)
public:
    UShadow();
    explicit UShadow(const FTypes::Point& offset);
    UShadow(const FTypes::Point& offset, const UColor& color, float blurFactor, float alpha);
    UShadow(const UShadow& other);
    UShadow& operator=(const UShadow& other);
    ~UShadow() override;

    bool operator==(const UShadow& other) const {
        return offset.x == other.offset.x && offset.y == other.offset.y && color == other.color &&
               blurFactor == other.blurFactor && alpha == other.alpha;
    }
    bool operator!=(const UShadow& other) const { return !(*this == other); }

    void setColor(const UColor& newColor);
    const UColor& getColor() const { return color; }
    const UPoint& getOffset() const { return offset; }
    float getBlurFactor() const { return blurFactor; }
    float getAlpha() const { return alpha; }
    void setOffset(const FTypes::Point& newOffset) { offset = newOffset; }
    void setBlurFactor(float factor) { blurFactor = factor; }
    // Rebuilds the device colour, which carries the alpha.
    void setAlpha(float newAlpha);

    // Offset, colour, alpha, blur factor. Reading and loading rebuild the device colour.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "Offset" and "Color" as nested trees, "Alpha" and "BlurFactor" as floats.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // The colour for the device, in the shared device colour space; owned by the shadow.
    UDeviceColor* getCGColor() const { return cachedColor; }

private:
    void rebuildColor();

    UPoint offset{1, 1};
    UColor color{0};
    float alpha = 0.333f;
    float blurFactor = 0.f;
    UDeviceColor* cachedColor = nullptr;
};
