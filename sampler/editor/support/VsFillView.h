#pragma once

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UView.h"

// A view whose background is one colour. The editor's window draws no background of its own, so
// whatever fills a page area paints it before the page's views, or a switch leaves the last
// page's pixels where the new one draws nothing.
class VsFillView : public UView {
public:
    VsFillView(const URect& frame, const char* name, const UColor& fill) : UView(frame, name), color(fill) {}

    bool drawBackground(const URect&) override {
        UDrawPort port(this);
        port.useFrameCoordinates();
        port.setBrush(UBrush(color));
        port.fillRect(URect(0, 0, frame.getWidth(), frame.getHeight()));
        return true;
    }

private:
    UColor color;
};
