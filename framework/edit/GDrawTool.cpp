/*
 * Answers a press with a new direct manipulator, adding a hook when viewers have the cross-hair
 * enabled; the cursor and title ignore the position and the tool's state.
 */
#include "framework/edit/GDrawTool.h"

#include "framework/edit/GDirectManipulator.h"
#include "framework/edit/GManipulationHook.h"
#include "framework/edit/GViewer.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"

GManipulator* GDrawTool::createManipulator(GViewer* target, const UPoint& where) {
    auto* manipulator = new GDirectManipulator(target, where, 0, 0);
    if (GViewer::isCrossHairEnabled()) manipulator->addHook(new GCrossHairCursorManipHook);
    return manipulator;
}

UCursor* GDrawTool::getCursor(const UPoint& where) {
    return UCursor::getCursor(11);
}

const char* GDrawTool::getTitle() {
    return UTranslator::translate("Draw");
}
