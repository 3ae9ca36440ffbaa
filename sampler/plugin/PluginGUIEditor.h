#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/AEffEditor.h"

class CPlugIn;

// The editor interface of the Audio Unit adapter and its view, over the VST 2 editor base: no
// size, a window stored on open, and a posted update that the next idle carries out.
class PluginGUIEditor : public AEffEditor {
public:
    explicit PluginGUIEditor(CPlugIn* effect);

    bool getRect(ERect** rect) override {
        if (rect) *rect = nullptr;
        return false;
    }
    bool open(void* window) override {
        systemWindow = window;
        return false;
    }
    void close() override {
        viewLink = nullptr;
        AEffEditor::close();
    }
    // Carries out an update posted since the last idle.
    void idle() override;
    virtual void update() {}
    virtual void postUpdate() { updateFlag = 1; }
    bool onWheel(float distance) override { return false; }
    virtual void* getViewLink() { return viewLink; }
    // The native root view of the window the editor built on open; null without one.
    virtual void* getRootView() { return nullptr; }

    // The view that shows this editor; set by the view, cleared by close.
    void setViewLink(void* view) { viewLink = view; }
    void* getSystemWindow() const { return systemWindow; }

protected:
    void* viewLink = nullptr;
    int32 updateFlag = 0;
};
