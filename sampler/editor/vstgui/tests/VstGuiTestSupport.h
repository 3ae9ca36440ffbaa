#pragma once

// A fixture of the VST-style layer: the controls' fixture (fake clock, scheme, shown windows whose
// pixels can be read) and a CView that counts its paints and records what reaches it.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <functional>
#include <string>
#include <vector>

class TestCView : public CView {
public:
    explicit TestCView(const URect& size) : CView(size) {}
    using CView::draw;

    void draw(CDrawContext* context) override {
        ++paints;
        if (painter) painter(context);
        CView::draw(context);
    }
    void mouse(CDrawContext* context, UPoint& where) override { clicks.push_back(where); }
    int32 onKeyDown(VstKeyCode& key) override {
        keys.push_back(key);
        return keyAnswer;
    }
    bool onDrop(char** items, int32 count, int32 type, UPoint& where) override {
        dropped.clear();
        for (int32 i = 0; i < count; ++i)
            dropped.emplace_back(items[i]);
        dropType = type;
        dropPoint = where;
        return true;
    }
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override {
        wheels.push_back(distance);
        wheelPoint = where;
        return wheelAnswer;
    }

    std::function<void(CDrawContext*)> painter;
    int32 paints = 0;
    std::vector<UPoint> clicks;
    std::vector<VstKeyCode> keys;
    int32 keyAnswer = 1;
    std::vector<std::string> dropped;
    int32 dropType = -1;
    UPoint dropPoint;
    std::vector<float> wheels;
    UPoint wheelPoint;
    bool wheelAnswer = true;
};

class VstGuiFixture : public ControlFixture {
protected:
    // A frame filling a shown window of that size.
    CFrame* showFrame(int32 width, int32 height) {
        auto* frame = new CFrame(URect(0, 0, width, height));
        showInWindow(frame, URect(100, 100, 100 + width, 100 + height));
        return frame;
    }
    // One idle step of the controller, which runs once per due time.
    void idleStep() {
        clock.advance(20);
        controller.runIdle();
    }
};

// Every drawing operation of the layer, in the view's size coordinates (the view sits at 10, 10),
// and a bitmap of four coloured quadrants it draws.
inline constexpr CColor kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kBlue{40, 80, 200, 255},
    kGreen{30, 160, 60, 255};

inline void paintEverything(CDrawContext* context, UBitmap* picture) {
    const CRect size(10, 10, 290, 190);
    context->setFillColor(kWhite);
    context->fillRect(size);

    context->setFrameColor(kBlack);
    context->setLineWidth(2);
    const UPoint zigzag[] = {UPoint(20, 40), UPoint(40, 20), UPoint(60, 40), UPoint(80, 20)};
    context->polyLine(zigzag, 4);
    context->setLineWidth(1);
    context->setLineStyle(1);
    const UPoint dashed[] = {UPoint(20, 50), UPoint(80, 50)};
    context->polyLine(dashed, 2);
    context->setLineStyle(0);

    // Rectangles with their corners in order and reversed.
    context->drawRect(CRect(100, 20, 140, 50));
    context->drawRect(CRect(190, 50, 150, 20));
    context->setFillColor(kGreen);
    context->fillRect(CRect(240, 50, 200, 20));
    context->fillRect(CRect(250, 20, 280, 50));

    context->drawEllipse(CRect(20, 60, 70, 90));
    context->setFillColor(kBlue);
    context->fillEllipse(CRect(80, 60, 130, 90));
    const UPoint triangle[] = {UPoint(140, 90), UPoint(165, 60), UPoint(190, 90)};
    context->fillPolygon(triangle, 3);
    for (int32 i = 0; i < 10; ++i)
        context->drawPoint(UPoint(200 + 3 * i, 60 + 3 * i), CColor{200, 0, 0, 255});
    // Half-transparent red over the blue.
    context->setFillColor(kBlue);
    context->fillRect(CRect(240, 60, 280, 90));
    context->setFillColor(CColor{255, 0, 0, 128});
    context->fillRect(CRect(250, 70, 270, 100));

    context->setFontColor(kBlack);
    context->setFont(9, 0, 0);
    const int32 alignments[] = {1, 0, 2};
    for (int32 i = 0; i < 3; ++i) {
        context->setFrameColor(CColor{180, 180, 180, 255});
        context->drawRect(CRect(20 + 90 * i, 110, 100 + 90 * i, 130));
        context->drawString(i == 0   ? "Left"
                            : i == 1 ? "Centre"
                                     : "Right",
                            CRect(20 + 90 * i, 110, 100 + 90 * i, 130), 0, alignments[i]);
    }

    CBitmap bitmap(picture);
    bitmap.draw(context, CRect(20, 140, 60, 180));
    bitmap.draw(context, CRect(70, 140, 90, 160), UPoint(20, 20));

    COffscreenContext offscreen(context, 60, 40, CColor{250, 230, 120, 255});
    offscreen.setFillColor(kBlue);
    offscreen.fillEllipse(CRect(5, 5, 35, 35));
    offscreen.copyFrom(context, CRect(110, 140, 170, 180), UPoint(0, 0));
    // Drawn again after a copy, with the device's defaults set again.
    offscreen.setFillColor(kGreen);
    offscreen.fillRect(CRect(40, 10, 55, 30));
    offscreen.copyFrom(context, CRect(180, 140, 220, 180), UPoint(20, 0));
}

inline UDIBitmap* quadrants() {
    return paintBitmap(40, 40, [](UDrawPort& port) {
        const uint32 colors[] = {0xD02020u, 0x20A020u, 0x2040D0u, 0xE0C020u};
        for (int32 i = 0; i < 4; ++i) {
            port.setBrush(UBrush(UColor(colors[i])));
            port.fillRect(URect((i % 2) * 20, (i / 2) * 20, (i % 2) * 20 + 20, (i / 2) * 20 + 20));
        }
    });
}
