#pragma once

// The host binding every plug-in class of the module sits on: one binding for both hosts, the VST
// 2 base with the Audio Unit adapter over it. Which host an object serves is fixed by what it is
// made for (PlugInHostContext).
#include "sampler/plugin/CPlugIn.h"
#include "sampler/plugin/PluginGUIEditor.h"
using PlugInHostBase = CPlugIn;
using PlugInEditorBase = PluginGUIEditor;
