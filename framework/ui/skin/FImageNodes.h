#pragma once

#include "framework/ui/skin/FViewNode.h"

// "image": a view of a bitmap resource, its kind in the low 8 style bits; usable when it names
// the bitmap.
class FImageNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    F_SKIN_NODE_ROW(FImageNode, FViewNode, kImage)

    FString bitmap;
    int32 style = 0;
};

// "bitmapscale": a scale of two film strips that follows a value, up to the controller value
// named by maximum; usable when it names both strips.
class FBitmapScaleNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty() && !background.isEmpty(); }
    F_SKIN_NODE_ROW(FBitmapScaleNode, FViewNode, kBitmapScale)

    FString maximum;
    int32 style = 0;
    FString bitmap;
    FString background;
    UPoint offset;
    int32 segmentSize = 1;
};

// "bitmapdisplay": a film strip whose frame follows a value; usable when it names the strip.
class FBitmapDisplayNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    F_SKIN_NODE_ROW(FBitmapDisplayNode, FViewNode, kBitmapDisplay)

    FString bitmap;
};
