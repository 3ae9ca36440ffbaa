/*
 * Paints a scrolled and scaled piano keyboard from octave bitmaps and turns presses on it into
 * notes, root key choices or zone selections through a player object. State setters fill arrays of
 * 128 entries, one per key, and draw lays that state over the tiled octaves. The scale from
 * KeyPitch decides which of three bitmap sets is used, and the key sizes follow from that set, so
 * setZoom chooses the bitmaps again. A press reaches mouse, which may enter a blocking loop that
 * polls the button and lets idle work through.
 */
#include "sampler/editor/views/KeyboardView.h"

#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/plugin/IKeyboardPlayer.h"

#include "framework/ui/application/UController.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cstdio>

namespace {

// Octave, pressed white key and pressed black key of the small, medium and large sets.
constexpr int32 kBitmapIds[9] = {400, 403, 406, 401, 404, 407, 402, 405, 408};
constexpr CColor kDotBlue{0, 0, 255, 255};
constexpr CColor kLabelText{0, 0, 0, 255};
constexpr CColor kBlackMarkText{210, 210, 210, 255};
constexpr CColor kWhiteMarkText{50, 50, 50, 255};
// Helvetica 10 and 9 of the font table.
constexpr int32 kFont10 = 11;
constexpr int32 kFont9 = 12;

bool validKey(int32 key) {
    return key >= 0 && key < 128;
}

} // namespace

KeyboardView::KeyboardView(const CRect& size, IKeyboardPlayer* player) : KeyboardViewBase(size, player) {
    // The order of the ids makes set * 3 + kind the index: set 1 is entries 3, 4 and 5, so ids
    // 401, 404 and 407.
    for (int32 i = 0; i < 9; ++i)
        bitmaps[i] = CBitmap::fromId(kBitmapIds[i]);
    // The medium set until a zoom picks one.
    chooseBitmaps(1);
    setDirty(true);
}

KeyboardView::~KeyboardView() {
    // The nine entries hold the references to give back. octaveBitmap and the two pressed pointers
    // merely point at some of them and must not be released as well.
    for (CBitmap*& bitmap : bitmaps)
        if (bitmap) {
            bitmap->release();
            bitmap = nullptr;
        }
}

void KeyboardView::chooseBitmaps() {
    const double scale = getScale();
    chooseBitmaps(scale <= 0.25 ? 0 : scale <= 0.5 ? 1 : 2);
}

// The key sizes are derived here from the chosen set, so these fields change together. A missing
// bitmap gives size 0. The white key width stays fractional: an octave 100 pixels wide gives about
// 14.29, and rounding that would let the keys drift from the picture.
void KeyboardView::chooseBitmaps(int32 set) {
    octaveBitmap = bitmaps[set * 3];
    whitePressedBitmap = bitmaps[set * 3 + 1];
    blackPressedBitmap = bitmaps[set * 3 + 2];
    whiteKeyWidth = octaveBitmap ? octaveBitmap->getWidth() / 7.0 : 0;
    octaveHeight = octaveBitmap ? octaveBitmap->getHeight() : 0;
    blackKeyHeight = blackPressedBitmap ? blackPressedBitmap->getHeight() : 0;
    blackKeyWidth = blackPressedBitmap ? blackPressedBitmap->getWidth() : 0;
}

// Presses are counted, so a key held from two sides stays down until both let go: down, down, up
// leaves 1. A surplus release stops at 0 and so can't swallow a later press.
void KeyboardView::setKeyPressed(int32 key, bool down) {
    key = std::clamp(key, 0, 127);
    pressedCount[key] = down ? pressedCount[key] + 1 : std::max(pressedCount[key] - 1, 0);
    setDirty(true);
}

void KeyboardView::releaseAllKeys() {
    std::fill(std::begin(pressedCount), std::end(pressedCount), 0);
    setDirty(true);
}

void KeyboardView::setCurrentKey(int32 key) {
    if (key == currentKey) return;
    currentKey = key;
    setDirty(true);
}

void KeyboardView::clearUsedKeys() {
    std::fill(std::begin(usedKeys), std::end(usedKeys), 0);
}

void KeyboardView::setUsedKey(int32 key, int32 value) {
    if (!validKey(key)) return;
    usedKeys[key] = value;
    setDirty(true);
}

void KeyboardView::clearKeyMarks() {
    std::fill(std::begin(keyMarks), std::end(keyMarks), int8(0));
    setDirty(true);
}

void KeyboardView::setKeyMark(int32 key, int32 mark) {
    if (!validKey(key)) return;
    // The array holds int8, so the value is clamped before the cast: 200 becomes 127, where a
    // plain cast would give -56.
    keyMarks[key] = int8(std::clamp(mark, -128, 127));
    setDirty(true);
}

void KeyboardView::getZoom(KeyZoneZoom& out) {
    out = KeyZoneZoom{getScrollPosition(), 1.0, requestedZoomOf(), 1.0};
}

void KeyboardView::setZoom(const KeyZoneZoom& zoom) {
    KeyPitch::setZoom(zoom, getWidth(), true);
    chooseBitmaps();
    invalidateAll();
    setDirty(true);
}

// Below the black keys the whole width belongs to white keys, so a black result falls to the white
// key on its left. Velocity grows with depth: black keys 70 high leave a range of 60, so y = 30
// gives 63 and y = 60 or more gives 127. The lowest velocity is 1, as a MIDI note-on of velocity 0
// means note-off.
int32 KeyboardView::keyAt(const UPoint& where, int32& velocity) {
    int32 key;
    if (where.y < blackKeyHeight) {
        key = getKeyAt(where.x);
    } else {
        key = keyAtPianoX(where.x);
        if (isBlackKey(key)) --key;
    }
    key = std::clamp(key, 0, 127);
    // Black keys of 10 pixels or less leave no velocity range: every click plays at full velocity.
    const int32 range = blackKeyHeight - 10;
    velocity = range > 0 ? where.y * 127 / range : 127;
    if (velocity > 127) velocity = 127;
    if (velocity <= 0) velocity = 1;
    return key;
}

// The label shrinks with the scale. A mark of 3 reads ks3 from scale 1.0, k3 from 0.5 and k below
// that; a mark of -2 reads kr2, kr and r. Zero gives an empty string.
void KeyboardView::markText(int32 mark, char* out, int32 size) const {
    const double scale = getScale();
    if (mark > 0) {
        if (scale < 0.5)
            std::snprintf(out, size_t(size), "k");
        else if (scale < 1.0)
            std::snprintf(out, size_t(size), "k%d", mark);
        else
            std::snprintf(out, size_t(size), "ks%d", mark);
    } else if (mark < 0) {
        if (scale < 0.5)
            std::snprintf(out, size_t(size), "r");
        else if (scale < 1.0)
            std::snprintf(out, size_t(size), "kr");
        else
            std::snprintf(out, size_t(size), "kr%d", -mark);
    } else if (size > 0) {
        out[0] = 0;
    }
}

CColor KeyboardView::dotColor() const {
    // Brightness follows velocity around a middle of 63: velocity 1 gives -20 and the colour 75,
    // 155, 191, while 127 gives 21 and 116, 196, 232.
    const int32 e = (currentVelocity - 63) / 3;
    return CColor{uint8_t(std::clamp(95 + e, 0, 255)), uint8_t(std::clamp(175 + e, 0, 255)),
                  uint8_t(std::clamp(211 + e, 0, 255)), 255};
}

void KeyboardView::getToolTip(FString& out, const UPoint& where) {
    const int32 x = where.x - getFrame().left, y = where.y - getFrame().top;
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) {
        out = "";
        return;
    }
    int32 velocity = 0;
    const int32 key = keyAt(UPoint(x, y), velocity);
    char name[kNoteNameSize], text[64];
    getNoteName(key, name);
    std::snprintf(text, sizeof text, "Key: %s (%d)", name, key);
    out = text;
}

void KeyboardView::draw(CDrawContext* context) {
    // A width of 0 must end here, since the tiling loop below advances by it and would never
    // finish.
    if (!context || !octaveBitmap || octaveBitmap->getWidth() <= 0) {
        CView::draw(context);
        return;
    }
    const URect& frame = getFrame();
    auto at = [&frame](int32 l, int32 t, int32 r, int32 b) {
        return CRect(l + frame.left, t + frame.top, r + frame.left, b + frame.top);
    };
    const int32 width = getWidth(), height = getHeight();
    const double scale = getScale();
    const int32 tile = octaveBitmap->getWidth();
    const int32 first = getFirstKey();
    int32 x = 0;
    int32 labelKey = first;
    // When the first visible key isn't a C, the rest of its octave is drawn as a cut tile and
    // whole tiles follow from the next C. With first = 40 the cut starts at semitone 4 and
    // labelKey becomes 48.
    if (first % 12 != 0) {
        const int32 from = std::min(int32(pianoUnits(first % 12) * scale), tile);
        octaveBitmap->draw(context, at(0, 0, std::min(tile - from, width), height), UPoint(from, 0));
        x = tile - from;
        labelKey = first - first % 12 + 12;
    }
    char text[16];
    context->setFontColor(kLabelText);
    context->setFont(scale < 0.5 ? kFont9 : kFont10);
    for (; x < width; x += tile) {
        octaveBitmap->draw(context, at(x, 0, std::min(x + tile, width), height));
        const CRect label(x, octaveHeight - 23, int32(x + whiteKeyWidth), octaveHeight - 10);
        if (label.right < width) {
            std::snprintf(text, sizeof text, scale < 0.5 ? "%d" : "C%d", labelKey / 12 - 2);
            context->drawString(text, at(label.left, label.top, label.right, label.bottom), 0, 0);
            labelKey += 12;
        }
    }

    // Dot diameter: half a black key, adjusted by scale. Black keys 12 wide give 8 up to scale
    // 0.25, 6 up to 0.5 and 4 above. No dot is drawn when the result isn't positive.
    const int32 o = blackKeyWidth / 2 + (scale <= 0.25 ? 2 : scale > 0.5 ? -2 : 0);
    const int32 m = scale <= 0.25 ? 1 : 2;
    const double octave = kOctaveUnits * scale;
    int32 runValue = 0;
    bool firstColour = false;
    UPoint pen;
    for (int32 key = first; key < 128; ++key) {
        // Whole octaves counted from the first key's C, plus the place within the octave, less the
        // part scrolled off. With first = 7, key 14 lies one octave plus pianoUnits(2) minus
        // pianoUnits(7) along, both scaled.
        const double kx =
            ((key - first + first % 12) / 12) * octave + pianoUnits(key % 12) * scale - pianoUnits(first % 12) * scale;
        if (kx + whiteKeyWidth >= width) break;
        const int32 r = int32(kx + 0.5), xi = int32(kx);
        const bool black = isBlackKey(key);
        if (pressedCount[key] > 0) {
            if (black && blackPressedBitmap)
                blackPressedBitmap->draw(context, at(r + 1, 0, r + 1 + blackKeyWidth, blackKeyHeight));
            else if (!black && whitePressedBitmap) {
                const int32 g = whitePressedBitmap->getHeight();
                whitePressedBitmap->draw(context, at(r, octaveHeight - g, int32(r + whiteKeyWidth), octaveHeight));
            }
        }
        if (key == currentKey && o > 0) {
            const int32 left =
                black ? xi + (blackKeyWidth - o) / 2 - m + 4 : xi + int32((whiteKeyWidth - o) * 0.5 - m + 2);
            const int32 top = black ? blackKeyHeight - o - 3 : octaveHeight - o - 3;
            context->setFillColor(kDotBlue);
            context->fillEllipse(at(left, top, left + o, top + o));
            context->setFillColor(dotColor());
            context->fillEllipse(at(left - 1, top - 1, left - 1 + o, top - 1 + o));
        }
        if (usedKeys[key] > 0) {
            const int32 semitone = key % 12;
            int32 start, end;
            if (black) {
                start = r + 2;
                end = r + 2 + blackKeyWidth - 1;
            } else {
                // C and F have no black key on their left, E and B none on their right, so their
                // bars run close to that edge. Elsewhere the bar keeps half a black key away.
                start = semitone == 0 || semitone == 5 ? r + 2 : r + blackKeyWidth / 2;
                end = semitone == 4 || semitone == 11 ? int32(r + whiteKeyWidth) - 1
                                                      : int32(r + whiteKeyWidth) - blackKeyWidth / 2;
            }
            context->setLineWidth(3);
            // A new value starts a new bar and swaps the colour, so adjoining runs differ. An
            // equal value leaves pen at the end of the last bar, so the line bridges the space
            // between neighbouring keys.
            if (usedKeys[key] != runValue || !mergeUsedRuns) {
                firstColour = !firstColour;
                context->setFrameColor(firstColour ? usedKeyColor1 : usedKeyColor2);
                pen = UPoint(start + frame.left, 2 + frame.top);
                if (mergeUsedRuns) runValue = usedKeys[key];
            }
            const UPoint to(end + frame.left, 2 + frame.top);
            const UPoint points[2] = {pen, to};
            context->polyLine(points, 2);
            pen = to;
            context->setLineWidth(1);
        }
        if (keyMarks[key] != 0) {
            markText(keyMarks[key], text, sizeof text);
            context->setFont(kFont9);
            context->setFontColor(black ? kBlackMarkText : kWhiteMarkText);
            const int32 left = black ? xi + (blackKeyWidth - o) / 2 - m + 3 : xi + int32((whiteKeyWidth - o) * 0.5) - m;
            const int32 top = black ? blackKeyHeight - o - 15 : blackKeyHeight - 1;
            context->drawString(text, at(left, top, left + o + 2, top + o), 0, 0);
        }
    }
    CView::draw(context);
}

namespace {
constexpr int32 kRight = 4, kShift = 8, kCommand = 16, kOption = 32, kControl = 64;
constexpr int32 kSweepPause = 150;
constexpr int32 kRunPause = 500;
} // namespace

void KeyboardView::pause(int32 milliseconds) {
    plat::Clock& clock = plat::currentClock();
    clock.waitUntil(clock.now() + milliseconds, -1);
}

bool KeyboardView::leftHeld() {
    return (UController::getButtonState() & UController::kLeftButton) != 0;
}

bool KeyboardView::trackStep() {
    UController* controller = UController::getController();
    if (controller) controller->idleWhileTracking();
    doIdleStuff();
    return !controller || !controller->hasPointerLeft();
}

void KeyboardView::play(int32 key, int32 velocity, bool on) {
    if (player) player->playKey(on ? 1 : 0, key, velocity);
}

void KeyboardView::mouse(CDrawContext* context, UPoint& where) {
    if (!context) return;
    const URect& frame = getFrame();
    const UPoint local(where.x - frame.left, where.y - frame.top);
    int32 velocity = 0;
    const int32 key = keyAt(local, velocity);
    const int32 buttons = context->getMouseButtons();
    if (player) {
        // The order of these tests decides mixed modifiers: Shift with Command selects zones,
        // because Shift is tested before the two remaining Command cases. Without a player the
        // modifiers are passed over and the press goes to playAndGlide.
        if (buttons & (kRight | kControl)) {
            player->showKeyInfo(where, key, velocity);
            return;
        }
        if ((buttons & kOption) && !(buttons & kCommand)) {
            player->setRootKey(key);
            return;
        }
        if (buttons & kShift) {
            player->selectKeyZones(key, (buttons & kCommand) != 0, true);
            return;
        }
        if ((buttons & kCommand) && (buttons & kOption)) {
            velocitySweep(context, key);
            return;
        }
        if (buttons & kCommand) {
            chromaticRun(context, key, velocity);
            return;
        }
    }
    playAndGlide(context, key, velocity);
}

void KeyboardView::velocitySweep(CDrawContext* context, int32 key) {
    // The button is read once per key, so after a release the present key still finishes its
    // velocity steps.
    for (; key <= 127 && leftHeld(); ++key) {
        setCurrentKey(key);
        for (int32 c = 0;; ++c) {
            // The steps run 1, 12, 25, 38 and so on, ending before 127 is exceeded. The first is 1
            // because the formula would give 0.
            const int32 velocity = c == 0 ? 1 : int32(float(c) * 12.7f);
            if (velocity > 127) break;
            play(key, velocity, true);
            currentVelocity = velocity;
            setDirty(true);
            trackStep();
            pause(kSweepPause);
            play(key, velocity, false);
        }
    }
}

void KeyboardView::chromaticRun(CDrawContext* context, int32 key, int32 velocity) {
    for (; key <= 127 && leftHeld(); ++key) {
        play(key, velocity, true);
        setCurrentKey(key);
        currentVelocity = velocity;
        trackStep();
        pause(kRunPause);
        play(key, velocity, false);
    }
}

// One note sounds at a time, and key names it. A change of key releases the old note before it
// starts the new one, and the call after the loop releases the last.
void KeyboardView::playAndGlide(CDrawContext* context, int32 key, int32 velocity) {
    play(key, velocity, true);
    setCurrentKey(key);
    currentVelocity = velocity;
    // The note sounds until the release, or until the pointer leaves the window (the release
    // may then never come here).
    while (leftHeld()) {
        if (!trackStep()) break;
        // The step may have handled the release, so the button is read again before the pointer
        // position counts as a glide.
        if (!leftHeld()) break;
        UPoint at;
        context->getMouseLocation(at);
        const UPoint local(at.x - getFrame().left, at.y - getFrame().top);
        if (local.x < 0 || local.x >= getWidth()) continue;
        int32 newVelocity = 0;
        const int32 newKey = keyAt(local, newVelocity);
        currentVelocity = newVelocity;
        velocity = newVelocity;
        if (newKey != key) {
            play(key, newVelocity, false);
            play(newKey, newVelocity, true);
            key = newKey;
            setCurrentKey(newKey);
        }
    }
    play(key, velocity, false);
}

bool KeyboardView::onWheel(CDrawContext* context, UPoint& where, float distance) {
    return player ? player->onWheel(where, distance) : false;
}
