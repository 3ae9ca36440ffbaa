#pragma once

#include "framework/foundation/FTypes.h"

class VstSample;
struct KeyZoneZoom;

// How the plug-in object tells its editor of changes: keys, controllers, parameters, pages, the
// current zone, program and part, and the busy state. Every default does nothing or answers a
// constant, so the engine runs the same without an editor.
//
// Callers elsewhere name some operations by what they mean to them; each is the slot below:
//
// | name used by the caller                          | operation               |
// |--------------------------------------------------|-------------------------|
// | keyChanged                                       | showKey                 |
// | keyPressed (voice engine), noteReceived          | keyPlayed               |
// | keyReleased (voice engine)                       | showKey                 |
// | pitchBendChanged                                 | setTrackballX           |
// | modulationChanged                                | setTrackballY           |
// | pedalChanged (part, pedal 0/1/2, down)           | controllerStateChanged  |
// | playNote                                         | playKey                 |
// | allKeysReleased, releaseKeyboardKeys             | clearKeys               |
// | busyTick, animateActivity                        | updateStatus            |
// | getPage / setPage                                | getEditorPage / setEditorPage |
// | refreshOptionsPage                               | refreshOptions          |
// | handleMissingSamples                             | offerSampleSearch       |
// | askOutputConfiguration                           | confirmOutputConfiguration |
// | setUp                                            | setUpdating             |
// | hostParameterChanged, parameterChanged (engine)  | parameterChanged        |
// | zoneParameterChanged                             | setQuickControl         |
// | parameterChanged (editor values)                 | refreshZonePages        |
// | setKeyZonesViewArea, setKeyZoneZoom              | showSample              |
// | controllerLearned, setLearnedController          | setLearnedController    |
class IVsEditor {
public:
    // Codes of samplerChanged.
    enum : int32 {
        kCurrentZoneChanged = 1000,
        kCurrentProgramChanged = 1001,
        kCurrentPartChanged = 1002,
        kZoneDisplayChanged = 1003,
        kSelectionChanged = 1004,
        kKeyDisplayCleared = 1005
    };

    virtual ~IVsEditor() = default;

    // A key of a channel went down or up.
    virtual void showKey(int32 channel, int32 key, int32 velocity, bool down) {}
    virtual void setTrackballX(int32 channel, double value) {}
    virtual void setTrackballY(int32 channel, double value) {}
    // Remembers the last played note, then shows it as showKey does.
    virtual void keyPlayed(int32 channel, int32 key, int32 velocity, bool down) {}
    // Kind 1 sostenuto, 2 soft, anything else sustain.
    virtual void controllerStateChanged(int32 channel, int32 kind, int32 value) {}
    // Queues a note of the on-screen keyboard.
    virtual void playKey(int32 type, int32 key, int32 velocity) {}
    virtual void clearKeys() {}
    // Refreshes the status displays; at most every 250 ms.
    virtual void updateStatus() {}
    virtual void reservedHook9(int32 value) {}
    virtual int32 getEditorPage() { return 0; }
    virtual void setEditorPage(int32 page) {}
    virtual void reservedHook12() {}
    virtual void reservedHook13() {}
    virtual void reservedHook14() {}
    virtual void reservedHook15() {}
    virtual void refreshOptions() {}
    // The key under the mouse on the on-screen keyboard, -1 when none.
    virtual int32 getSelectedKey() { return -1; }
    virtual void showAbout() {}
    virtual void showHelp() {}
    // After a load: offers to search for missing samples.
    virtual int32 offerSampleSearch(const char* path, int32 flags) { return 1; }
    // 0 keep the configuration, 1 applied and stop loading, 2 applied and go on.
    virtual int32 confirmOutputConfiguration(int32 mono, int32 stereo, int32 surround) { return 2; }
    virtual int32 reservedQuery22() { return 0; }
    virtual int32 reservedQuery23() { return 0; }
    virtual void setUpdating(bool updating) {}
    virtual void parameterChanged(int32 index, float value) {}
    virtual void quickControlChanged(int32 index, float value) {}
    virtual void setQuickControl(int32 index, float value) {}
    virtual void refreshZonePages(int32 index, float value) {}
    virtual void samplerChanged(int32 what) {}
    // The previous busy state.
    virtual bool setBusy(bool busy) { return false; }
    virtual bool isBusy() { return false; }
    virtual void showSample(VstSample* zone) {}
    // The key-zone page's zoom record, as a view that scrolled itself asks for it.
    virtual void setKeyZoneZoom(const KeyZoneZoom& zoom) {}
    virtual void setHostMode(int32 mode) {}
    virtual int32 getHostMode() { return 0; }
    virtual void setLearnedController(int32 channel, int32 controller, float value) {}
};
