#pragma once

// The progress dialog of long operations (sample searches and the like): a text line, a step bar
// with its ends and position, a step text, and whether the user cancelled.
class IProgressVST {
public:
    virtual ~IProgressVST() = default;
    virtual void setText(const char* text) = 0;
    virtual void setMinimum(int minimum) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void setStepText(const char* text) = 0;
    // True also when the dialog has no window.
    virtual bool isCancelled() = 0;
};

// The editor's dialog implements this; headless callers and tests supply their own.
class VstProgressDialog : public IProgressVST {};
