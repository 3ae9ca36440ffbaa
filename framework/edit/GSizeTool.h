#pragma once

#include "framework/edit/GTool.h"

// Resizes the object under the press by the edges its directions name (1 left, 2 top, 4 right,
// 8 bottom, further bits as the size manipulator reads them).
class GSizeTool : public GTool {
    CM_DECLARE_CLASS(GSizeTool, GTool)
    CM_DECLARE_CLONE(GSizeTool)
public:
    explicit GSizeTool(GViewer* viewer = nullptr, int32 directions = 0);
    GSizeTool(const GSizeTool& other) = default;

    GManipulator* createManipulator(GViewer* target, const UPoint& where) override;
    // The edge cursor (id 7) over a single moving edge, else the arrow (id 0).
    UCursor* getCursor(const UPoint& where) override;
    UBitmap* getIcon() override { return getSkinBitmap("bmTrimIcon"); }
    const char* getTitle() override;

    // The edge (or corner) a press at the point moves; 0 without an object there.
    int32 edgeAt(const UPoint& where);

    int32 directions = 0;
};
