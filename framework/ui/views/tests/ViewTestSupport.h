#pragma once

#include "framework/foundation/FDependencies.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

inline std::ostream& operator<<(std::ostream& out, const URect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// A view that logs what reaches it under its name and records the rects it is asked to
// invalidate. A root probe stands for a tree on screen: visible while shown, attach events on.
class ProbeView : public UView {
public:
    ProbeView(Log& log, const URect& frame, const char* name, bool root = false)
        : UView(frame, name), log(log), root(root) {}

    bool isVisible() const override { return root ? isShown() : UView::isVisible(); }
    bool canReceiveAttachEvents() const override { return root || UView::canReceiveAttachEvents(); }
    bool invalidate(const URect& rect) override {
        invalidated.push_back(rect);
        return UView::invalidate(rect);
    }
    bool attached(UView* to) override {
        note("attached");
        return UView::attached(to);
    }
    bool removed(UView* from) override {
        note("removed");
        return UView::removed(from);
    }
    void updateClientRect() override {
        note("client");
        UView::updateClientRect();
        if (inset >= 0) clientRect = URect(inset, inset, frame.getWidth() - inset, frame.getHeight() - inset);
    }
    bool sizeChanged(const URect& oldClient) override {
        sizes.push_back(oldClient);
        return UView::sizeChanged(oldClient);
    }
    bool frameMoved() override {
        note("moved");
        return UView::frameMoved();
    }
    // Client rect inset from the frame, as framed views keep it.
    void setInset(int32 pixels) {
        inset = pixels;
        updateClientRect();
    }

    void note(const char* what) { log.push_back(std::string(getName().str()) + " " + what); }

    Log& log;
    bool root = false;
    int32 inset = -1;
    std::vector<URect> invalidated;
    std::vector<URect> sizes;
};

// A view that logs its clicks ("click X,Y" in its own coordinates) and its drawing ("draw").
class ClickLogView : public UView {
public:
    ClickLogView(const URect& frame, Log& log) : UView(frame), log(log) {}
    bool mouseDown(const UPoint& where) override {
        log.push_back("click " + std::to_string(where.x) + "," + std::to_string(where.y));
        return true;
    }
    bool draw(const URect&) override {
        log.push_back("draw");
        return true;
    }
    Log& log;
};

// Records the change messages of the objects it depends on.
class ChangeRecorder : public CmObject {
public:
    ~ChangeRecorder() override { FDependencies::instance->removeDependent(nullptr, this); }
    void update(CmObject* sender, int32 message) override { messages.push_back(message); }
    std::vector<int32> messages;
};

// A window without native window that records the rects its views mark and unmark, in window
// coordinates. Shown, with drawing not suspended.
// A plain window with a native document window of no attributes, for drawing into its backbuffer.
class NativeTestWindow : public UWindow {
public:
    NativeTestWindow(const URect& frame, int32 style, const char* name) : UWindow(frame, style, name) {}
    bool createNativeWindow() override { return createNativeWindowOfClass(plat::kWindowDocument, 0); }
};

class RecordingWindow : public UWindow {
public:
    explicit RecordingWindow(const URect& frame = URect(0, 0, 200, 100), int32 style = 0x80000)
        : UWindow(frame, style, "window") {
        setFlag(kShown, true);
        setDrawingSuspended(false);
    }
    bool invalidate(const URect& rect) override {
        invalidated.push_back(rect);
        return true;
    }
    bool validate(const URect& rect) override {
        validated.push_back(rect);
        return true;
    }
    std::vector<URect> invalidated, validated;
};
