#pragma once

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Fills its client area with one colour.
class FilledView : public UView {
public:
    FilledView(const URect& frame, uint32 rgb) : UView(frame), rgb(rgb) {}
    bool draw(const URect& r) override {
        {
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(rgb)));
            URect all;
            getClientBounds(all);
            port.fillRect(all);
        }
        return UView::draw(r);
    }
    uint32 rgb;
};

// A shown, painted document window at (100, 100) of 200 x 150 with a white background and a
// grey child at (20, 30, 120, 80), over which overlays are laid.
class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetDisplays();
        plat::resetInput();
        window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kNoCompositing | UWindow::kNoTitleBar, "covered");
        window->setBackground(UBrush(UColor(0xFFFFFFu)));
        child = new FilledView(URect(20, 30, 120, 80), 0x808080u);
        window->addView(child);
        window->show();
        window->setDrawingSuspended(false);
        window->invalidateAll();
        window->update(true);
    }
    void TearDown() override { window->close(); }

    // A scroll view at (10, 10, 110, 90) of the window without bars, its content 100 x 300 with a
    // red target at (10, 40, 60, 70) of the content.
    FilledView* addScrolledTarget() {
        auto* content = new UView(URect(0, 0, 100, 300));
        auto* target = new FilledView(URect(10, 40, 60, 70), 0xC00000u);
        content->addView(target);
        scroll = new UScrollView(URect(10, 10, 110, 90), 0, content, 0);
        window->addView(scroll);
        window->invalidateAll();
        window->update(true);
        return target;
    }
    // Scrolls to the position and lets the values' deferred changes and the posted messages
    // arrive.
    void scrollTo(int32 y) {
        scroll->setVerticalPosition(y);
        FDependencies::instance->deliverDeferredChanges(nullptr);
        FMessenger::instance->dispatch();
    }

    static plat::WindowRef native(UWindow* w) { return static_cast<plat::WindowRef>(w->getNativeWindow()); }
    static std::vector<uint8> backbuffer(UWindow* w) {
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(native(w)), bytes, width, height);
        return bytes;
    }
    static std::vector<uint8> output(UWindow* w) {
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readWindowOutput(native(w), bytes, width, height);
        return bytes;
    }
    // A, R, G, B of a pixel of a w pixels wide buffer.
    static uint32 pixel(const std::vector<uint8>& bytes, int32 width, int32 x, int32 y) {
        const uint8* p = &bytes[size_t((y * width + x) * 4)];
        return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UDocWindow* window = nullptr;
    FilledView* child = nullptr;
    UScrollView* scroll = nullptr;
};
