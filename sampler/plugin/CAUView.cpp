/*
 * Shows the plug-in's own editor inside a host's Carbon pane. CAUViewEntry creates the view;
 * CreateUI then asks the audio unit for its editor and its plug-in object, opens the editor and
 * links both to the view. The destructor takes back the link, the timer use and the open editor.
 */
#include "sampler/plugin/CAUView.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "sampler/plugin/CPlugIn.h"
#include "sampler/plugin/PluginGUIEditor.h"

#include <new>

using namespace plat;

CAUView::CAUView(ComponentInstance instance) : AUCarbonViewBase(instance, 0.1f) {}

CAUView::~CAUView() {
    // Another view may have taken over the link, so it is cleared only while it still points here.
    if (plugIn && plugIn->getViewLink() == this) plugIn->setViewLink(nullptr);
    if (usesIdleTimer) UCarbonEventHandler::stopIdleTimer();
    if (editor) editor->close();
}

OSStatus CAUView::CreateUI(float x, float y) {
    ComponentInstance unit = GetEditAudioUnit();
    if (!unit) return -1;
    PluginGUIEditor* fetched = nullptr;
    std::uint32_t size = sizeof fetched;
    if (AudioUnitGetProperty(unit, CPlugIn::kEditorProperty, kAudioUnitScope_Global, 0, &fetched, &size) != 0 ||
        !fetched)
        return -1;
    editor = fetched;
    xOffset = x;
    yOffset = y;
    ERect* rect = nullptr;
    editor->getRect(&rect);
    if (rect) SizeControl(rect->right, rect->bottom);
    editor->open(GetCarbonWindow());
    if (void* root = editor->getRootView()) {
        EmbedControl(root);
        MoveControl(root, std::int32_t(xOffset), std::int32_t(yOffset));
    }
    // Guards against a second CreateUI: the destructor gives back one use, so only one may be
    // taken.
    if (!usesIdleTimer) {
        UCarbonEventHandler::startIdleTimer();
        usesIdleTimer = true;
    }
    editor->setViewLink(this);
    // The unit's edit gestures reach the host through this view's event listener.
    CPlugIn* unitObject = nullptr;
    size = sizeof unitObject;
    // Failure here is not an error: the editor still shows, and only the edit gestures go unsent.
    if (AudioUnitGetProperty(unit, CPlugIn::kPlugInProperty, kAudioUnitScope_Global, 0, &unitObject, &size) == 0 &&
        unitObject) {
        plugIn = unitObject;
        plugIn->setViewLink(this);
    }
    return 0;
}

extern "C" ComponentResult CAUViewEntry(std::int16_t selector, ComponentInstance instance) {
    if (selector != kComponentOpenSelect) return ComponentEntryDispatch(selector, instance, nullptr);
    if (!instance || instance->component) return kAudio_ParamError;
    // Exceptions must not cross the C boundary, so they become result codes; a thrown integer is
    // itself the code.
    try {
        instance->component = new CAUView(instance);
        return 0;
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (std::int32_t code) {
        return code;
    } catch (std::int16_t code) {
        return code;
    } catch (...) {
        return -1;
    }
}
