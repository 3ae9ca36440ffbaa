#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/URect.h"

#include <string>

// A toolkit window: its frame, style word and name. Headless for now: nothing is drawn, the frame
// is what the window would occupy.
class UWindow : public CmObject {
    CM_DECLARE_CLASS(UWindow, CmObject)
public:
    UWindow(const URect& frame, int32 style, const char* name) : frame(frame), style(style), name(name ? name : "") {}
    UWindow(const UWindow&) = delete;
    UWindow& operator=(const UWindow&) = delete;
    ~UWindow() override = default;

    const URect& getFrame() const { return frame; }
    int32 getStyle() const { return style; }
    const char* getName() const { return name.c_str(); }

    // Takes the window out of use; it stays closed.
    virtual void close() { closed = true; }
    bool isClosed() const { return closed; }

protected:
    URect frame;

private:
    int32 style = 0;
    std::string name;
    bool closed = false;
};
