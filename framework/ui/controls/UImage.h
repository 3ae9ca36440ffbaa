#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/skin/ISkinDependent.h"
#include "framework/ui/views/UView.h"

class FNPath;
class UBitmap;
class UDragPack;
class UDrawPort;
class UFilmStripAnimation;

// A view that shows one bitmap of its list, at its natural size from the frame's top left, in
// drawBackground (frame coordinates) so that it covers the whole frame. Mouse messages go to an
// optional receiver.
class UImage : public UView {
    CM_DECLARE_CLASS(UImage, UView)
public:
    // The skin's image style words.
    enum : int32 {
        kScale = 0x1,
        kHRepeat = 0x2,
        kVRepeat = 0x4,
        kAnimate = 0x8,
        kCustom = 0x10,
        kTiledMargin = 0x20,
        kTiledBorder = 0x40,
        kKeepAspect = 0x100
    };
    static constexpr int32 kDefaultMargin = 18;

    // The view a style word makes (its low byte decides); null for a custom image without bitmap.
    static UImage* create(const URect& frame, UBitmap* bitmap, int32 style);
    // The style word of a skin's "style" text.
    static int32 parseStyle(const char* text);

    UImage();
    // A frame of width (height) 0 or less takes the bitmap's; the bitmap (even null) is list
    // entry 0 and current.
    UImage(const URect& frame, UBitmap* bitmap);
    // Resource bitmaps of the ids first .. first + count - 1 of the resource file; entry 0 current.
    UImage(const URect& frame, int32 firstResourceId, int32 count, int32 resourceFile);
    UImage(const UImage& other);
    UImage& operator=(const UImage&) = delete;
    ~UImage() override;
    CmObject* clone() const override { return new UImage(*this); }

    UBitmap* getBitmap() const { return current; }
    int32 countBitmaps() const { return bitmaps.getCount(); }
    // The current bitmap leaves the list; a new one is appended and made current.
    virtual void setBitmap(UBitmap* bitmap);
    // Appended; the first becomes current when there is none.
    void addBitmap(UBitmap* bitmap);
    void addResourceBitmap(int32 resourceId, int32 resourceFile);
    void selectBitmap(int32 index);
    void setDrawMode(int16 mode) { drawMode = mode; }
    int16 getDrawMode() const { return drawMode; }
    // Not counted.
    void setReceiver(CmObject* object) { receiver = object; }
    CmObject* getReceiver() const { return receiver; }

    bool drawBackground(const URect& frameRelativeRect) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseUp(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override { return receiver != nullptr; }

protected:
    // The bitmap's place in frame coordinates when it is drawn at natural size.
    bool drawNatural(UDrawPort& port, const URect& updateRect);
    void tellReceiver(const char* name, const UPoint& where);
    UBitmap* bitmapAt(int32 index) const;

    UBitmap* current = nullptr;
    CmArray bitmaps{5, 5};
    CmObject* receiver = nullptr;
    int16 drawMode = 4;
};

// An image stretched into the view, or fitted with keepaspect (kFit): centred at its natural size
// when it fits, scaled down keeping its proportions when it does not; never enlarged.
class UScaledImage : public UImage {
    CM_DECLARE_CLASS(UScaledImage, UImage)
public:
    enum : int32 { kFit = kKeepAspect };

    UScaledImage(const URect& frame, UBitmap* bitmap, int32 flags);
    UScaledImage(const UScaledImage& other) = default;
    CmObject* clone() const override { return new UScaledImage(*this); }
    int32 getOption() const { return flags; }
    // Where the whole bitmap goes in the client area.
    URect placeBitmap(int32 width, int32 height) const;

    bool drawBackground(const URect& frameRelativeRect) override;
    bool sizeChanged(const URect& oldClientRect) override;

private:
    int32 flags;
};

// Copies of the bitmap at natural size across the view: rows (hrepeat), columns, or both.
class URepeatedImage : public UImage {
    CM_DECLARE_CLASS(URepeatedImage, UImage)
public:
    URepeatedImage(const URect& frame, UBitmap* bitmap, int32 flags);
    URepeatedImage(const URepeatedImage& other) = default;
    CmObject* clone() const override { return new URepeatedImage(*this); }
    bool drawBackground(const URect& frameRelativeRect) override;

private:
    int32 flags;
};

// A film strip played while the view is shown and attached (auto start); "AnimationDone" goes on
// to the receiver.
class UAnimatedImage : public UImage {
    CM_DECLARE_CLASS(UAnimatedImage, UImage)
public:
    UAnimatedImage(const URect& frame, UBitmap* bitmap, bool autoStart);
    UAnimatedImage(const UAnimatedImage& other);
    ~UAnimatedImage() override;
    CmObject* clone() const override { return new UAnimatedImage(*this); }

    UFilmStripAnimation* getAnimation() const { return animation; }
    // Counted; replaces the old one.
    void setAnimation(UFilmStripAnimation* value);
    void setAutoStart(bool state) { autoStart = state; }
    bool getAutoStart() const { return autoStart; }
    void start();
    void stop();

    bool drawBackground(const URect& frameRelativeRect) override;
    bool show() override;
    bool hide() override;
    bool attached(UView* parent) override;
    bool removed(UView* parent) override;
    int32 notify(FMessage* message) override;

private:
    UFilmStripAnimation* animation = nullptr;
    bool autoStart = true;
};

// A bitmap cut into nine parts by its margins (left, top, right, bottom widths): corners at their
// natural size, edges repeated along the sides, the centre repeated over the middle.
class UTiledMarginImage : public UImage {
    CM_DECLARE_CLASS(UTiledMarginImage, UImage)
public:
    UTiledMarginImage(const URect& frame, UBitmap* bitmap, int32 type, const URect& margins);
    UTiledMarginImage(const URect& frame, UBitmap* bitmap, int32 type, int32 margin);
    UTiledMarginImage(const UTiledMarginImage& other) = default;
    CmObject* clone() const override { return new UTiledMarginImage(*this); }
    const URect& getMargins() const { return margins; }

    bool drawBackground(const URect& frameRelativeRect) override;
    bool sizeChanged(const URect& oldClientRect) override;

protected:
    // The nine parts; the centre only when asked.
    void drawParts(UDrawPort& port, bool centre);

    URect margins;
    int32 type;
};

// The nine-part frame without its centre.
class UTiledBorderImage : public UTiledMarginImage {
    CM_DECLARE_CLASS(UTiledBorderImage, UTiledMarginImage)
public:
    using UTiledMarginImage::UTiledMarginImage;
    UTiledBorderImage(const UTiledBorderImage& other) = default;
    CmObject* clone() const override { return new UTiledBorderImage(*this); }
    bool drawBackground(const URect& frameRelativeRect) override;
};

// A source bitmap and its copy at a wanted size (the source itself at its own size).
class UScaledBitmap : public CmObject {
    CM_DECLARE_CLASS(UScaledBitmap, CmObject)
public:
    explicit UScaledBitmap(UBitmap* source = nullptr);
    UScaledBitmap(const UScaledBitmap&) = delete;
    UScaledBitmap& operator=(const UScaledBitmap&) = delete;
    ~UScaledBitmap() override;

    void setSize(const UPoint& size);
    void setSource(UBitmap* bitmap);
    UBitmap* getSource() const { return source; }
    UBitmap* getScaled() const { return scaled; }

private:
    UBitmap* source = nullptr;
    UBitmap* scaled = nullptr;
    UPoint size;
};

// A picture the user replaces by dropping an image file on it; the picture is remembered in the
// defaults under the image's key and shown again in the skin's windows until a skin reset.
class UCustomImage : public UImage, public ISkinDependent {
    CM_DECLARE_CLASS(UCustomImage, UImage)
public:
    static constexpr const char* kPathEntry = "Path";

    // The bitmap must not be null.
    UCustomImage(const URect& frame, UBitmap* bitmap, int32 type, const char* key);
    UCustomImage(const UCustomImage& other);
    UCustomImage& operator=(const UCustomImage&) = delete;
    ~UCustomImage() override;
    CmObject* clone() const override { return new UCustomImage(*this); }

    const FString& getKey() const { return key; }
    FNPath* getPicturePath() const { return picturePath; }
    UScaledBitmap* getScaledBitmap() const { return scaledBitmap; }
    // Decodes the file; false, nothing changed, when it is no picture.
    bool loadPicture(const FNPath& path);
    // The path a dragged package carries, when it names an image file; false else.
    static bool findImagePath(UDragPack* pack, FNPath& out);

    void skinChanged() override {}
    // Forgets the remembered picture and shows the skin's bitmap again.
    virtual void skinReset();

    bool drawBackground(const URect& frameRelativeRect) override;
    bool attached(UView* parent) override;
    bool removed(UView* parent) override;
    bool dragEnter(const UPoint& where, UDragPack* pack) override;
    bool dragOver(const UPoint& where, UDragPack* pack) override;
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;

private:
    void makeKey();
    // Whether the view under the mouse lets the drop through to this one.
    bool mouseOverThis() const;

    FString key;
    int32 type;
    FNPath* picturePath = nullptr;
    UScaledBitmap* scaledBitmap = nullptr;
};
