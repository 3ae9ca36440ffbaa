#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/IProgress.h"

class UProgressDialog;

// The host's progress window for components, made by the IProgress class identifier: one window
// at a time, from start to finish.
class UPlugProgress : public CmObject, public IProgress {
    CM_DECLARE_CLASS(UPlugProgress, CmObject)
public:
    UPlugProgress() = default;
    UPlugProgress(const UPlugProgress&) = delete;
    UPlugProgress& operator=(const UPlugProgress&) = delete;
    // A window the component left open is closed: it would keep the progress-modal state.
    ~UPlugProgress() override;
    CmObject* clone() const override { return nullptr; }

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 start(int32 kind, const char* title, bool* cancelFlag) override;
    int32 setMinimum(int32 minimum) override;
    int32 setMaximum(int32 maximum) override;
    int32 setPosition(int32 position) override;
    int32 setText(const char* text) override;
    int32 setStepMaximum(int32 maximum) override;
    int32 advance(int32 amount) override;
    int32 setStepText(const char* text) override;
    int32 show() override;
    int32 finish() override;

    UProgressDialog* getWindow() const { return window; }
    bool hasTwoBars() const { return twoBars; }

    // The create function of the host class: a new object's IProgress part, one reference.
    static FUnknown* createInstance();

private:
    UProgressDialog* window = nullptr;
    bool twoBars = false;
};
