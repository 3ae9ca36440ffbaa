#pragma once

#include "framework/ui/application/UDocWindow.h"

#include <cstdint>

class VstPlug;

// The program's main window: holds the plug-in's editor, hands it idle time, keys and the mouse
// wheel, asks before closing and ends the program when it closes.
class VstPlugEditorWind : public UDocWindow {
    CM_DECLARE_CLASS(VstPlugEditorWind, UDocWindow)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr int32 kStyle = 0xDA;

    VstPlugEditorWind(const URect& frame, VstPlug* plug, const char* name);
    VstPlugEditorWind() = default;
    CmObject* clone() const override;

    VstPlug* getPlug() const { return plug; }
    void forgetPlug() { plug = nullptr; }

    int32 notify(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    void idle(const int32& now) override;
    bool canClose() override;
    void close() override;

    // The plug-in's modifiers for the framework's: Shift, Option, Control and Command.
    static float translateModifiers(uint8 modifiers);

    // What effEditOpen is handed: the window system's id of the native window (the X window a
    // plug-in in its own module can live inside), else the native window itself.
    void* getParentForPlugIn() const;
    // From now on the window takes the size the plug-in's editor inside gives itself.
    void followPlugInSize();

private:
    VstPlug* plug = nullptr;
    std::uint64_t sizeHandler = 0;
};
