#pragma once

#include "sampler/editor/support/KeyPitch.h"
#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

class CBitmap;
class IKeyboardPlayer;

// The on-screen keyboard as the editor and the key-zones page see it.
class KeyboardViewBase : public CControl {
public:
    KeyboardViewBase(const CRect& size, IKeyboardPlayer* player) : CControl(size), player(player) {}

    virtual void setKeyPressed(int32 key, bool down) = 0;
    virtual void releaseAllKeys() = 0;
    virtual int32 getCurrentKey() { return -1; }
    virtual void setCurrentKey(int32 key) {}
    virtual void setCurrentVelocity(int32 velocity) {}
    virtual void clearUsedKeys() {}
    virtual void setUsedKey(int32 key, int32 value) {}
    virtual void clearKeyMarks() {}
    virtual void setKeyMark(int32 key, int32 mark) {}
    virtual void getZoom(KeyZoneZoom& out) {}
    virtual void setZoom(const KeyZoneZoom& zoom) {}

    IKeyboardPlayer* getPlayer() const { return player; }

protected:
    IKeyboardPlayer* player;
};

// Piano keys drawn from the skin's octave bitmaps, following the key-zone view's zoom: held keys,
// the last played key with a dot coloured by its velocity, bars over the keys zones cover and
// labels on trigger keys.
class KeyboardView : public KeyboardViewBase, public KeyPitch {
    CM_DECLARE_CLASS(KeyboardView, CView)
public:
    KeyboardView(const CRect& size, IKeyboardPlayer* player);
    ~KeyboardView() override;

    void setKeyPressed(int32 key, bool down) override;
    void releaseAllKeys() override;
    int32 getCurrentKey() override { return currentKey; }
    void setCurrentKey(int32 key) override;
    void setCurrentVelocity(int32 velocity) override { currentVelocity = velocity; }
    void clearUsedKeys() override;
    void setUsedKey(int32 key, int32 value) override;
    void clearKeyMarks() override;
    void setKeyMark(int32 key, int32 mark) override;
    int32 getKeyMark(int32 key) const { return key >= 0 && key < 128 ? keyMarks[key] : 0; }
    void getZoom(KeyZoneZoom& out) override;
    void setZoom(const KeyZoneZoom& zoom) override;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;
    void getToolTip(FString& out, const UPoint& where) override;
    bool hasToolTip() const override { return true; }
    bool dragEnter(const UPoint& where, UDragPack* pack) override { return false; }
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override { return 0; }
    bool onDrop(char** items, int32 count, int32 type, UPoint& where) override { return false; }

    // The key under a point relative to the view's top left, and the velocity a click there plays.
    int32 keyAt(const UPoint& where, int32& velocity);
    // The label of a trigger-key mark at the present scale.
    void markText(int32 mark, char* out, int32 size) const;
    // The colour of the current key's dot.
    CColor dotColor() const;

    int32 getPressedCount(int32 key) const { return key >= 0 && key < 128 ? pressedCount[key] : 0; }
    int32 getBlackKeyHeight() const { return blackKeyHeight; }
    void setBlackKeyHeight(int32 height) { blackKeyHeight = height; }

    CColor usedKeyColor1{110, 170, 210, 255};
    CColor usedKeyColor2{150, 110, 50, 255};
    bool mergeUsedRuns = true;

protected:
    void chooseBitmaps();
    void velocitySweep(CDrawContext* context, int32 key);
    void chromaticRun(CDrawContext* context, int32 key, int32 velocity);
    void playAndGlide(CDrawContext* context, int32 key, int32 velocity);
    void play(int32 key, int32 velocity, bool on);
    // The button as the platform has it now, and one step of a tracking loop (the idle work and
    // the window system's mouse events); false once the pointer has left the window.
    static bool leftHeld();
    bool trackStep();
    // A pause of the tracking loops, on the user interface's clock.
    static void pause(int32 milliseconds);
    void chooseBitmaps(int32 set);

    double whiteKeyWidth = 0;
    int32 octaveHeight = 0;
    int32 blackKeyHeight = 0;
    int32 blackKeyWidth = 0;
    CBitmap* bitmaps[9] = {};
    CBitmap* octaveBitmap = nullptr;
    CBitmap* whitePressedBitmap = nullptr;
    CBitmap* blackPressedBitmap = nullptr;
    int32 pressedCount[128] = {};
    int32 currentKey = -1;
    int32 currentVelocity = 127;
    int8 keyMarks[128] = {};
    int32 usedKeys[128] = {};
};
