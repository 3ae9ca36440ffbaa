#include "sampler/plugin/VstSamplerEditor.h"

#include "sampler/plugin/AudioEffectX.h"

VstSamplerEditor::VstSamplerEditor(AudioEffectX* plugIn) : VSTPluginEditor(plugIn) {
    if (plugIn && plugIn->canHostDo("MorvanticRewireSlaveMode")) hostMode = kHostModeRewireSlave;
}

CmObject* VstSamplerEditor::getControllerObject(const char* name, const char* className) {
    IController* controller = getController(name);
    CmObject* object = controller ? controller->getObject() : nullptr;
    if (!object || (className && !object->isKindOf(className))) return nullptr;
    return object;
}
