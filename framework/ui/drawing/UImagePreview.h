#pragma once

#include "framework/ui/views/UView.h"

class UScaledImage;

// The picture preview an open dialog shows beside its file list: it follows the file
// selector's "FileSelector" messages and shows the picture the user selected, fitted.
class UImagePreview : public UView {
    CM_DECLARE_CLASS(UImagePreview, UView)
public:
    explicit UImagePreview(const URect& frame);
    UImagePreview(const UImagePreview&) = delete;
    UImagePreview& operator=(const UImagePreview&) = delete;

    // 0 for other messages, -1 without "Type", else 1. "NewSelectedPath" shows the picture of
    // "SelectedPath" when it reads; anything else keeps the picture shown.
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override { return UView::draw(updateRect); }

    UScaledImage* getImage() const { return image; }

private:
    UScaledImage* image = nullptr;
};
