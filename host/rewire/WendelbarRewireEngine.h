#pragma once

class VstPlug;

// The slave side of a ReWire mixer: opens the link to a ReWire device that started this program
// and lets the device drive the plug-in. Without the link layer no device is ever found.
class WendelbarRewireEngine {
public:
    WendelbarRewireEngine() = default;
    WendelbarRewireEngine(const WendelbarRewireEngine&) = delete;
    WendelbarRewireEngine& operator=(const WendelbarRewireEngine&) = delete;

    // True when a ReWire device waits for this program.
    bool open();
    void close();
    bool isOpen() const { return opened; }
    // The device drives the plug-in from now on.
    void setPlug(VstPlug* plug) { this->plug = plug; }
    VstPlug* getPlug() const { return plug; }

private:
    bool opened = false;
    VstPlug* plug = nullptr;
};
