#pragma once

#include "platform/PlatVst2.h"

class AudioEffect;

// Makes the plug-in object that the entry point hands to a host; null when it cannot.
using VstEffectCreator = AudioEffect* (*)(audioMasterCallback audioMaster);

// The shared object names its plug-in class from a static initialiser; the first call also
// registers the module terminator, which runs the module shut-down when the object is unloaded.
void setVstEffectCreator(VstEffectCreator creator);

// The entry point a host calls with its callback: the new plug-in object's record, or null when
// the host gives no interface version, no class is named or the object cannot be made.
extern "C" [[gnu::visibility("default")]] AEffect* VSTPluginMain(audioMasterCallback audioMaster);
