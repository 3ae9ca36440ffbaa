#pragma once

#include "framework/ui/views/UView.h"

class UBitmap;

// A view that shows a bitmap at its natural size from the top left; it holds a reference on it.
class UImage : public UView {
    CM_DECLARE_CLASS(UImage, UView)
public:
    UImage(const URect& frame, UBitmap* bitmap);
    UImage(const UImage& other);
    UImage& operator=(const UImage&) = delete;
    ~UImage() override;
    CmObject* clone() const override { return new UImage(*this); }

    bool draw(const URect& updateRect) override;
    // Takes a reference of its own on the new bitmap, releases the old one and repaints.
    virtual void setBitmap(UBitmap* bitmap);
    UBitmap* getBitmap() const { return bitmap; }

protected:
    // Where the whole bitmap goes in own coordinates.
    virtual URect placeBitmap(int32 width, int32 height) const;

    UBitmap* bitmap = nullptr;
};

// An image drawn by its option: with kFit a bitmap larger than the view is scaled down keeping
// its proportions, a smaller one is centred at its natural size; without it, stretched to fill.
class UScaledImage : public UImage {
    CM_DECLARE_CLASS(UScaledImage, UImage)
public:
    enum : int32 { kFit = 256 };

    UScaledImage(const URect& frame, UBitmap* bitmap, int32 option);
    UScaledImage(const UScaledImage& other) = default;
    UScaledImage& operator=(const UScaledImage&) = delete;
    CmObject* clone() const override { return new UScaledImage(*this); }
    int32 getOption() const { return option; }

protected:
    URect placeBitmap(int32 width, int32 height) const override;

private:
    int32 option;
};
