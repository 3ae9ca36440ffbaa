/*
 * Settles the editor's host mode at construction, where an Audio Unit takes precedence over
 * ReWire, and finds the objects behind the skin's named controllers. A lookup gives null when the
 * controller, its object or the requested class is missing.
 */
#include "sampler/plugin/VstSamplerEditor.h"

#include "sampler/plugin/PlugInHostBase.h"

VstSamplerEditor::VstSamplerEditor(PlugInHostBase* plugIn) : VSTPluginEditor(plugIn) {
    if (isForAudioUnit())
        hostMode = kHostModeAudioUnit;
    else if (plugIn && plugIn->canHostDo("MorvanticRewireSlaveMode"))
        hostMode = kHostModeRewireSlave;
}

CmObject* VstSamplerEditor::getControllerObject(const char* name, const char* className) {
    IController* controller = getController(name);
    CmObject* object = controller ? controller->getObject() : nullptr;
    if (!object || (className && !object->isKindOf(className))) return nullptr;
    return object;
}
