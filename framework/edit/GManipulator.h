#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

class FAttributes;
class GManipulationHook;
class GManipulator;
class GSelection;
class GViewer;
class UDrawPort;
class UOverlayDrawing;
class UView;

// Applies a finished manipulation in place of the manipulator's own finish.
class GInterpreter {
public:
    virtual ~GInterpreter() = default;
    // Whether the manipulation was consumed.
    virtual bool interpret(GManipulator* manipulator) = 0;
};

// Carries out one mouse gesture in a viewer, modally, from the press to the release: tracks the
// mouse, draws its feedback, tells the viewer and its hooks the state (1 begun, 2 moving, 3 ended)
// and applies the result when it is finished. The viewer destroys it at the end of the press.
class GManipulator : public CmObject {
    CM_DECLARE_CLASS(GManipulator, CmObject)
public:
    // The edit controller is told to track while the gesture runs.
    enum : int16 { kManipulatorTracking = 0x1 };
    enum : int32 { kIdle = 0, kBegun = 1, kMoving = 2, kEnded = 3 };

    GManipulator();
    GManipulator(GViewer* view, const UPoint& start, GSelection* selection = nullptr);
    // Every field, the named values and clones of the hooks; no overlay of its own yet.
    GManipulator(const GManipulator& other);
    GManipulator& operator=(const GManipulator&) = delete;
    ~GManipulator() override;
    CmObject* clone() const override { return new GManipulator(*this); }

    // False when the gesture was cancelled or did not start.
    virtual bool track() { return true; }
    virtual bool finish();
    virtual GViewer* getView() { return view; }
    virtual void setView(GViewer* viewer) { view = viewer; }
    virtual bool isSnapping() { return true; }

    void setState(const UPoint& where, int32 newState, bool notifyView);
    int32 getState() const { return state; }
    // Owned from now on.
    void addHook(GManipulationHook* hook);
    int32 countHooks() const { return hooks.getCount(); }
    // A new port over the view (or the manipulator's viewer) for feedback; the caller releases it.
    UDrawPort* getOverlayPort(UView* over);
    void eraseOverlay(const URect& rect, UView* over);
    // Hides (false) or draws again (true) the text feedback of the string-feedback hooks.
    void showStringFeedback(bool show, const UPoint& where);
    // Named values a creator or viewer attaches; made on first use.
    FAttributes& getAttributes();
    const UPoint& getStartPoint() const { return startPoint; }
    GSelection* getSelection() const { return selection; }
    // The feedback drawing made by getOverlayPort, or null.
    UOverlayDrawing* getOverlay() const { return overlay; }

    int16 flags = 0;
    // Not owned.
    GInterpreter* interpreter = nullptr;

protected:
    // One step of a tracking loop: false once the mouse is up or the controller stops it.
    static bool trackingStep();
    // The controller's modifier bits now.
    static int32 currentModifiers();

    FAttributes* attributes = nullptr;
    GViewer* view = nullptr;
    GSelection* selection = nullptr;
    UPoint startPoint;
    CmArray hooks;
    int32 state = kIdle;
    UOverlayDrawing* overlay = nullptr;
};

// A press handled completely on mouse-down: accepted or not, without tracking.
class GNullManipulator : public GManipulator, public GInterpreter {
    CM_DECLARE_CLASS(GNullManipulator, GManipulator)
public:
    explicit GNullManipulator(bool accept);
    GNullManipulator(const GNullManipulator& other);
    CmObject* clone() const override { return new GNullManipulator(*this); }

    bool finish() override { return state > 0; }
    bool interpret(GManipulator* manipulator) override { return state > 0; }
};
