/*
 * Gives key commands first claim on key-downs and holds painting back while the editor is busy,
 * falling back on the base window otherwise.
 */
#include "sampler/editor/KorvelChildWindow.h"

#include "sampler/editor/KorvelEditor.h"

#include "framework/edit/GCommandManager.h"
#include "framework/ui/menus/UKeyCode.h"

bool KorvelChildWindow::keyDown(const UKeyCode& key) {
    // Key commands are bound by character when there is one.
    UKeyCode command = key;
    if (command.character) command.virtualKey = 0;
    if (GCommandManager::global().performKey(command)) return true;
    return UChildWindow::keyDown(key);
}

void KorvelChildWindow::update(bool now) {
    if (editor && editor->isBusy()) {
        setDrawingSuspended(true);
        suspendedWhileBusy = true;
        return;
    }
    // The first update after the busy spell lifts the suspension, then paints as usual.
    if (suspendedWhileBusy) {
        suspendedWhileBusy = false;
        setDrawingSuspended(false);
    }
    UChildWindow::update(now);
}
