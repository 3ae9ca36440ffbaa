#pragma once

#include "framework/ui/drawing/URect.h"

class FString;
class GManipulator;
class UPoint;
class UView;

// Feedback added to any manipulator: told every state change of the gesture.
class GManipulationHook : public CmObject {
    CM_DECLARE_CLASS(GManipulationHook, CmObject)
    CM_DECLARE_CLONE(GManipulationHook)
public:
    GManipulationHook() = default;
    GManipulationHook(const GManipulationHook& other) = default;
    virtual void update(GManipulator* manipulator, const UPoint& where) {}
    using CmObject::update;
};

// Shows the cross-hair of the outermost viewer from the begin of a gesture to its end.
class GCrossHairCursorManipHook : public GManipulationHook {
    CM_DECLARE_CLASS(GCrossHairCursorManipHook, GManipulationHook)
    CM_DECLARE_CLONE(GCrossHairCursorManipHook)
public:
    GCrossHairCursorManipHook() = default;
    GCrossHairCursorManipHook(const GCrossHairCursorManipHook& other) = default;
    void update(GManipulator* manipulator, const UPoint& where) override;
    using CmObject::update;
};

// Supplies the text shown beside the mouse during a gesture.
class IStringFeedbackSource {
public:
    virtual ~IStringFeedbackSource() = default;
    // True when a text is to be shown.
    virtual bool getFeedbackText(UView* view, const UPoint& where, FString& out) = 0;
};

// A framed label, black on white, to the right of and below the mouse with the source's text.
class GStringFeedbackManipHook : public GManipulationHook {
    CM_DECLARE_CLASS(GStringFeedbackManipHook, GManipulationHook)
public:
    GStringFeedbackManipHook(IStringFeedbackSource* source, bool ownsSource) : source(source), ownsSource(ownsSource) {}
    // A source the original owns is not shared: the copy gets none.
    GStringFeedbackManipHook(const GStringFeedbackManipHook& other);
    GStringFeedbackManipHook& operator=(const GStringFeedbackManipHook&) = delete;
    ~GStringFeedbackManipHook() override;
    CmObject* clone() const override { return new GStringFeedbackManipHook(*this); }

    void update(GManipulator* manipulator, const UPoint& where) override;
    using CmObject::update;
    // Window coordinates; empty when nothing is shown.
    const URect& getTextRect() const { return textRect; }
    IStringFeedbackSource* getSource() const { return source; }

private:
    IStringFeedbackSource* source = nullptr;
    bool ownsSource = false;
    URect textRect;
};
