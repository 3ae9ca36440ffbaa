#pragma once

#include "framework/ui/views/UPanel.h"

// The modal dialog "Image Options" in which a picture-file format shows its export options. The
// export goes on only when the dialog was closed with OK.
class UGraphicSettingsDialog : public UModalDialog {
    CM_DECLARE_CLASS(UGraphicSettingsDialog, UModalDialog)
public:
    enum : int32 { kOkTag = 1, kCancelTag = -1 };

    // The options view (its reference taken over; may be null) as the content, a margin around
    // it, OK (tag 1, the default) and Cancel (tag -1) below.
    explicit UGraphicSettingsDialog(UView* options);

    // A value tagged OK sets accepted, one tagged cancel clears it; both close the dialog.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    bool isAccepted() const { return accepted; }

private:
    bool accepted = false;
};
