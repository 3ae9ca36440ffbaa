/*
 * Answers a press with a new GLineManipulator, which does the tracking, and supplies the tool's
 * cursor and translated title.
 */
#include "framework/edit/GLineTool.h"

#include "framework/edit/GLineManipulator.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"

GManipulator* GLineTool::createManipulator(GViewer* target, const UPoint& where) {
    return new GLineManipulator(target, where);
}

UCursor* GLineTool::getCursor(const UPoint& where) {
    return UCursor::getCursor(1);
}

const char* GLineTool::getTitle() {
    return UTranslator::translate("Line");
}
