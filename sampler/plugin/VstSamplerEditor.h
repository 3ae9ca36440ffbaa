#pragma once

#include "framework/ui/application/IController.h"
#include "sampler/plugin/IKeyboardPlayer.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VSTPluginEditor.h"

class UView;

// The base of the sampler's editor: the host's editor, the engine's editor interface, the root
// controller of the skin and the on-screen keyboard's player, all with their defaults.
class VstSamplerEditor : public VSTPluginEditor, public IVsEditor, public IController, public IKeyboardPlayer {
    CM_DECLARE_CLASS(VstSamplerEditor, VSTPluginEditor)
public:
    enum : int32 {
        kHostModePlugIn = 0,     // inside a plug-in host
        kHostModeAudioUnit = 2,  // inside an Audio Unit host
        kHostModeRewireSlave = 3 // inside the standalone host in ReWire slave mode
    };

    explicit VstSamplerEditor(PlugInHostBase* plugIn);
    ~VstSamplerEditor() override = default;

    // The object behind the named sub-controller, when it has one and, with a class name, is of
    // that kind.
    CmObject* getControllerObject(const char* name, const char* className = nullptr);

    // No named values yet.
    CmObject* getValue(const char* name) override { return nullptr; }

    void setHostMode(int32 mode) override { hostMode = mode; }
    int32 getHostMode() override { return hostMode; }

    // Both interfaces queue the keyboard's notes; the default does nothing.
    void playKey(int32 type, int32 key, int32 velocity) override {}

    UView* getKeyboardView() const { return keyboard; }
    // Not held: the skin's view tree owns it.
    void setKeyboardView(UView* view) { keyboard = view; }

protected:
    // The skin's keyboard view, once the full editor has made it; the key displays go to it.
    UView* keyboard = nullptr;

private:
    int32 hostMode = kHostModePlugIn;
};
