/*
 * Reverts unsaved changes before read-only mode starts, then clears the modified value.
 */
#include "host/devices/nodes/PPresetEditController.h"

bool PPresetEditController::setEditable(bool flag) {
    if (!flag && modified.getValue() != 0) {
        revert();
        modified.setAndNotify(0);
    }
    editable = flag;
    return true;
}
