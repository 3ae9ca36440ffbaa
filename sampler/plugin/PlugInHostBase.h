#pragma once

// The host binding every plug-in class of the module sits on. The plug-in sources are one source
// built twice: with SAMPLER_AUDIO_UNIT_BUILD on the Audio Unit adapter, otherwise on the VST 2
// base. Operations the VST 2 base (or its editor base) declares and the adapter (or its editor
// interface) does not are declared by the plug-in classes themselves in the Audio Unit build;
// PLUGIN_HOST_OVERRIDE marks them.
#if defined(SAMPLER_AUDIO_UNIT_BUILD)
#include "sampler/plugin/CPlugIn.h"
#include "sampler/plugin/PluginGUIEditor.h"
using PlugInHostBase = CPlugIn;
using PlugInEditorBase = PluginGUIEditor;
// What a plug-in object is made for: the component instance it answers.
using PlugInHostContext = plat::ComponentInstance;
#define PLUGIN_HOST_OVERRIDE
#else
#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/AudioEffectX.h"
using PlugInHostBase = AudioEffectX;
using PlugInEditorBase = AEffEditor;
// What a plug-in object is made for: the host's callback, or null.
using PlugInHostContext = audioMasterCallback;
#define PLUGIN_HOST_OVERRIDE override
#endif
