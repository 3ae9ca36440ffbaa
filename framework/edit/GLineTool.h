/*
 * Ties the line tool to its cursor, icon and texts, while the drawing itself is left to the
 * manipulator it creates.
 */
#pragma once

#include "framework/edit/GTool.h"

// Draws curves: each press draws a line with the line manipulator.
class GLineTool : public GTool {
    CM_DECLARE_CLASS(GLineTool, GTool)
    CM_DECLARE_CLONE(GLineTool)
public:
    explicit GLineTool(GViewer* viewer = nullptr) : GTool(viewer) {}
    GLineTool(const GLineTool& other) = default;

    GManipulator* createManipulator(GViewer* target, const UPoint& where) override;
    UCursor* getCursor(const UPoint& where) override;
    UBitmap* getIcon() override { return getSkinBitmap("bmLineIcon"); }
    const char* getTitle() override;
    const char* getName() override { return getToolName(); }

    // Static, so the name can be had without a tool object; getName() returns the same text.
    static const char* getToolName() { return "Curve Tool"; }
};
