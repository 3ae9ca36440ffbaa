#pragma once

// The editor interface of the plug-in object: its busy flag and the tick that keeps it
// responsive during long operations.
class IVsEditor {
public:
    virtual ~IVsEditor() = default;
    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;
    virtual void busyTick() = 0;
};
