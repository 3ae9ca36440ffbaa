#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/skin/FViewNode.h"

// "scrollbar": 0 horizontal, 1 vertical; a bitmap collection makes a bitmap scroll bar.
class FScrollBarNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FScrollBarNode, FViewNode, kScrollBar)

    int32 style = 0;
    FString bitmaps;
};

// "slider": orientation and behaviour bits; a film strip makes a ribbon slider, else a handle and
// a background make a bitmap slider with its offset and strip colour. A missing "style" reads as
// 0, so horizontal (0x8) holds only for a node not read from XML.
class FSliderNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    // Also writes the film strip, so that a written skin keeps its ribbon sliders.
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FSliderNode, FViewNode, kSlider)

    int32 style = 0x8;
    FString bitmap;
    FString handle;
    FString background;
    UPoint offset;
    UColor stripColor;
};

// "knob": a film strip makes an animated knob, else a handle and a background a bitmap knob. Its
// "knobmode" is the application's knob mode, set while the node is read and never written.
class FKnobNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FKnobNode, FViewNode, kKnob)

    int32 style = 0;
    FString handle;
    FString background;
    FString bitmap;
    UPoint offset;
};

class FUpDownBoxNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FUpDownBoxNode, FViewNode, kUpDownBox)

    int32 style = 0;
};

class FProgressBarNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FProgressBarNode, FViewNode, kProgressBar)

    int32 style = 0;
};
