#include "sampler/plugin/PluginGUIEditor.h"

void PluginGUIEditor::idle() {
    if (updateFlag) {
        updateFlag = 0;
        update();
    }
}
