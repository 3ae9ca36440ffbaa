#pragma once

// A fixture of the VST-style layer: the controls' fixture (fake clock, scheme, shown windows whose
// pixels can be read) and a CView that counts its paints and records what reaches it.

#include "framework/ui/controls/tests/ControlTestSupport.h"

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
