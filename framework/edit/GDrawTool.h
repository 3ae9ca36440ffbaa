/*
 * Apart from making the manipulator, the class gives constant answers about itself and adds one
 * flag to those its base constructor set.
 */
#pragma once

#include "framework/edit/GTool.h"

// Draws directly: each press becomes a direct manipulator the viewer follows.
class GDrawTool : public GTool {
    CM_DECLARE_CLASS(GDrawTool, GTool)
    CM_DECLARE_CLONE(GDrawTool)
public:
    explicit GDrawTool(GViewer* viewer = nullptr) : GTool(viewer) { flags |= kToolCrossHair; }
    GDrawTool(const GDrawTool& other) = default;

    GManipulator* createManipulator(GViewer* target, const UPoint& where) override;
    UCursor* getCursor(const UPoint& where) override;
    UBitmap* getIcon() override { return getSkinBitmap("bmDrawIcon"); }
    const char* getTitle() override;
    int32 getSelectionKind() override { return 1; }
    bool isDrawingTool() override { return true; }
    const char* getName() override { return getToolName(); }

    // Tool commands and stored tool options are looked up by this text, so it stays untranslated,
    // unlike the title.
    static const char* getToolName() { return "Draw Tool"; }
};
