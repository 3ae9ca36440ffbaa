#pragma once

#include "framework/foundation/FTypes.h"
#include "platform/PlatAudioUnit.h"

class CPlugIn;
class PluginGUIEditor;

// The unit's view: it shows the plug-in's own editor, fetched from the unit, in the host's pane.
class CAUView : public plat::AUCarbonViewBase {
public:
    explicit CAUView(plat::ComponentInstance instance);
    ~CAUView() override;

    plat::OSStatus CreateUI(float xOffset, float yOffset) override;

private:
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    PluginGUIEditor* editor = nullptr;
    // The unit this view is linked to for edit gestures; null until CreateUI succeeds.
    CPlugIn* plugIn = nullptr;
    // Whether this view holds a use of the idle timer: only a successful CreateUI adds one.
    bool usesIdleTimer = false;
};

// The view component's entry: the open selector creates the view, the rest go to the kit.
extern "C" plat::ComponentResult CAUViewEntry(std::int16_t selector, plat::ComponentInstance instance);
