#pragma once

#include "sampler/plugin/KorvelPlayer.h"

class KorvelEditor;

// The plug-in object that both hosts' entry points create: the player with its editor attached,
// so the engine always has an editor to tell. The editor goes with the plug-in object.
class VstSamplerEdit : public KorvelPlayer {
public:
    // The installed plug-in carries the player's editor; the development bundle the full one.
    enum class Edition { kPlayer, kFull };
    explicit VstSamplerEdit(PlugInHostContext host, Edition edition = Edition::kPlayer);
    ~VstSamplerEdit() override = default;
    VstSamplerEdit(const VstSamplerEdit&) = delete;
    VstSamplerEdit& operator=(const VstSamplerEdit&) = delete;

    // The attached editor's interface; none once the editor is gone.
    IVsEditor* getSamplerEditor() const override;
    KorvelEditor* getKorvelEditor() const;
    // The full edition is named "Korvel" where hosts and their windows show a name (the product
    // string is the effect name); the player keeps its own name.
    bool getEffectName(char* name) override;

    // The entry's factory: a new plug-in object for the component instance.
    static plat::ComponentBase* create(plat::ComponentInstance instance);

private:
    Edition edition;
    KorvelEditor* samplerEditor = nullptr;
};

// The component entry's dispatch: the open selector creates the plug-in object as the instance's
// storage (an allocation failure gives -108, a thrown number that number, anything else -1);
// every other selector goes to the kit's dispatch with the stored object.
plat::ComponentResult dispatchVstSamplerEdit(std::int16_t selector, plat::ComponentInstance instance);
extern "C" plat::ComponentResult VstSamplerEditEntry(std::int16_t selector, plat::ComponentInstance instance);
