#pragma once

#include "framework/ui/application/UPluginEditor.h"
#include "sampler/plugin/PlugInHostBase.h"

// The plug-in's editor as the host sees it, carried out by the toolkit's plug-in editor: every
// host request goes to the toolkit side. The host side and the toolkit side name close, idle and
// the wheel alike; one operation here serves both.
class VSTPluginEditor : public PlugInEditorBase, public UPluginEditor {
    CM_DECLARE_CLASS(VSTPluginEditor, UPluginEditor)
public:
    explicit VSTPluginEditor(PlugInHostBase* plugIn);
    ~VSTPluginEditor() override = default;

    using UPluginEditor::getRect;
    using UPluginEditor::open;
    // The toolkit editor's rectangle, copied into the one ERect handed out on every call.
    bool getRect(ERect** rect) override;
    // Installs the toolkit's event handlers and opens the toolkit editor in the host's window.
    bool open(void* window) override;
    // As the host's open, for a reloaded skin.
    bool reopen(UHostWindow* parent) override { return open(static_cast<void*>(parent)); }
    // Removes the event handlers, stops the idle timer and closes the toolkit editor.
    void close() override;
    void idle() override { UPluginEditor::idle(); }
    bool onWheel(float distance) override { return UPluginEditor::onWheel(distance); }
    using UPluginEditor::draw;
    // The host's update rectangle, drawn by the toolkit editor's window.
    void draw(ERect* rect) override;
    // A click at the host's point in the editor's window; 1 when a view took it.
    VstInt32 mouse(VstInt32 x, VstInt32 y) override;
    // The key with command and control exchanged, to the toolkit.
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    // Stores the knob mode for every knob of the module (UKnob::knobMode); a mode outside 0..2 is
    // stored as circular.
    bool setKnobMode(VstInt32 mode) override;
    // The root view of the window the editor built; the unit's view embeds it in the host's pane.
    void* getRootView() override;

    // Asks a VST host that can to size its window to the rectangle's size, and resizes the
    // editor's window to it when it is a child of the host's.
    void resizeToRect(const URect& rect);

    PlugInHostBase* getPlugIn() const;
    // Whether the editor's plug-in object serves an Audio Unit host.
    bool isForAudioUnit() const;
    // Control (0x08) becomes command (0x04) and command becomes control; both give control.
    static uint8 exchangeCommandAndControl(uint8 modifier);
    static int16 getKnobMode();
    // Set by an editor made for a host that must not be asked to resize.
    static bool isNoResizeHost();

private:
    ERect rect{};
};
