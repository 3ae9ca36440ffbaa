#pragma once

class UProgressDialog;
class UScheme;

// The progress of a long editor operation: a text line and a bar and, for operations in steps, a
// second bar with its own text. The step operations do nothing unless a progress window has them.
class IProgressVST {
public:
    virtual ~IProgressVST() = default;
    virtual void setMinimum(int minimum) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual int getStepValue() = 0;
    virtual void setText(const char* text) = 0;
    virtual void setStepMinimum(int minimum) {}
    virtual void setStepMaximum(int maximum) {}
    virtual void setStepValue(int value) {}
    virtual void setStepText(const char* text) {}
};

// The progress of an editor operation in the toolkit's modal progress windows: one bar, or two for
// an operation in steps. It puts back the scheme that was current when it was made, since long
// operations may switch schemes. The caller shows the window and polls isCanceled between items.
class VstProgressDialog : public IProgressVST {
public:
    // With style 1 a two-bar window gets the elapsed-time line; a one-bar window takes the style as
    // its flags. A cancel flag adds the window's cancel button.
    VstProgressDialog(const char* title, bool* cancelFlag, int style, bool multiStep);
    VstProgressDialog(const VstProgressDialog&) = delete;
    VstProgressDialog& operator=(const VstProgressDialog&) = delete;
    ~VstProgressDialog() override;

    void setMinimum(int minimum) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    int getStepValue() override { return stepValue; }
    void setText(const char* text) override;
    void setStepMinimum(int minimum) override;
    void setStepMaximum(int maximum) override;
    void setStepValue(int value) override;
    void setStepText(const char* text) override;
    // Whether the user pressed the window's cancel button; true without a window.
    virtual bool isCanceled();
    // The step bar's style flags (4: an indeterminate bar); only for a two-bar window.
    void setStepBarStyle(int flags);

    void show();
    UProgressDialog* getWindow() const { return window; }
    bool isMultiStep() const { return multiStep; }

protected:
    // A dialog without a window, for operations that report to something else.
    VstProgressDialog() = default;

private:
    UProgressDialog* window = nullptr;
    UScheme* scheme = nullptr;
    int stepValue = 0;
    bool multiStep = false;
};
