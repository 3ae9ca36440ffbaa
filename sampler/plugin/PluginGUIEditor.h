#pragma once

#include "framework/foundation/FTypes.h"

class CPlugIn;
struct ERect;

// The editor interface of the Audio Unit adapter and its view, with its defaults: no size, a
// window stored on open, and a posted update that the next idle carries out.
class PluginGUIEditor {
public:
    explicit PluginGUIEditor(CPlugIn* effect) : effect(effect) {}
    PluginGUIEditor(const PluginGUIEditor&) = delete;
    PluginGUIEditor& operator=(const PluginGUIEditor&) = delete;
    virtual ~PluginGUIEditor() = default;

    virtual bool getRect(ERect** rect) {
        if (rect) *rect = nullptr;
        return false;
    }
    virtual bool open(void* window) {
        systemWindow = window;
        return false;
    }
    virtual void close() { viewLink = nullptr; }
    // Carries out an update posted since the last idle.
    virtual void idle();
    virtual void update() {}
    virtual void postUpdate() { updateFlag = 1; }
    virtual bool onWheel(float distance) { return false; }
    virtual void* getViewLink() { return viewLink; }
    // The native root view of the window the editor built on open; null without one.
    virtual void* getRootView() { return nullptr; }

    // The view that shows this editor; set by the view, cleared by close.
    void setViewLink(void* view) { viewLink = view; }
    CPlugIn* getEffect() const { return effect; }
    void* getSystemWindow() const { return systemWindow; }

protected:
    CPlugIn* effect = nullptr;
    void* viewLink = nullptr;
    void* systemWindow = nullptr;
    int32 updateFlag = 0;
};
