#pragma once

#include "framework/ui/application/IController.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/ui/views/UPanel.h"

#include <string>

class UBitmap;

// The editor's modal about box: the skin's "about" template bound to the version, the scrolling
// credits and their scroll switch, or without that template the about bitmap with the version on
// it. A click that no control takes closes it.
class VstAboutDialog : public UModalDialog, public IController {
    CM_DECLARE_CLASS(VstAboutDialog, UModalDialog)
public:
    static constexpr int32 kWidth = 500;
    static constexpr int32 kHeight = 300;
    static constexpr int32 kStyle = 0x10000000;
    // Blanks the credits scroll in from.
    static constexpr int32 kLeadingBlanks = 30;

    // Without a bitmap the skin's "bmAbout" is used, when there is one.
    VstAboutDialog(const char* version, const char* credits, UBitmap* bitmap);
    VstAboutDialog(const VstAboutDialog&) = delete;
    VstAboutDialog& operator=(const VstAboutDialog&) = delete;
    ~VstAboutDialog() override;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return UModalDialog::addRef(); }
    uint32 release() override { return UModalDialog::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override { return UModalDialog::notify(message); }
    CmObject* getValue(const char* name) override;

    bool mouseDown(const UPoint& where) override;
    // The "scroll" switch starts and stops the scrolling credits.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    // The template's root holds the dialog as its controller: it lets go before the window goes.
    void close() override;
    // Whether the skin's template was built (else the bitmap and label).
    bool usesTemplate() const { return fromTemplate; }
    UValueContainer& getValues() { return values; }

private:
    UValueContainer values;
    bool fromTemplate = false;
    // Not held: a child of the dialog.
    UView* templateRoot = nullptr;
    // Held by the container.
    UValue* scrollSwitch = nullptr;
};
