/*
 * Turns an update request into one update() call on the next idle, however many requests came in
 * between.
 */
#include "sampler/plugin/PluginGUIEditor.h"

#include "sampler/plugin/CPlugIn.h"

PluginGUIEditor::PluginGUIEditor(CPlugIn* effect) : AEffEditor(effect) {}

void PluginGUIEditor::idle() {
    if (updateFlag) {
        // The flag is cleared first, so a request made from inside update() survives for the next
        // idle.
        updateFlag = 0;
        update();
    }
}
