#pragma once

// The key geometry the keyboard and key-zone views share: MIDI keys to horizontal pixel positions
// and back, for a keyboard scrolled by key and zoomed. The piano layout places each key where it
// starts on a piano (black keys overlap the white ones); the lane layout cuts the octave into
// twelve adjacent lanes so that zones of neighbouring keys never overlap. Both share one origin:
// the first key's piano position.
// The zoom record of the key-zone page: horizontal position, vertical position, horizontal zoom
// and vertical zoom, each 0..1. Each program keeps its own.
struct KeyZoneZoom {
    double xPosition = 0.25;
    double yPosition = 1.0;
    double xZoom = 0.5;
    double yZoom = 1.0;
};

class KeyPitch {
public:
    // Layout units of one octave.
    static constexpr int kOctaveUnits = 280;
    // The smallest scale an unstepped zoom gives: a zoom of 0 would make every octave 0 pixels wide,
    // leaving no key at any position.
    static constexpr double kSmallestScale = 0.05;

    // x and z from 0 to 1: the horizontal position (x x 128 is the wanted first key) and the zoom.
    // Stepped, the zoom picks one of three scales (0.25, 0.5, 1), each with its own last first key;
    // unstepped, the scale is the zoom itself.
    void setView(double x, double z, bool stepped);
    // setView with the last position and zoom, stepped.
    void reapplyStepped() { setView(requestedPosition, requestedZoom, true); }

    // The key's left edge in the piano layout, relative to the first key's left edge.
    double pianoKeyX(int key);
    // The left edge of the key's lane, in the same coordinates.
    double laneX(int key) const;
    // The key whose lane holds x: 0 left of every lane, 127 right of them.
    int keyAtLaneX(double x) const;
    // The last key whose piano left edge lies at or before x (black keys are not on top), at least 0.
    int keyAtPianoX(double x);

    static bool isBlackKey(int key);

    // The views' names of the operations above: the record's x position and zoom, snapped to the
    // three steps or not (the width is not used).
    void setZoom(const KeyZoneZoom& zoom, double width, bool snap) { setView(zoom.xPosition, zoom.xZoom, snap); }
    void updateZoom(double width) { reapplyStepped(); }
    // The key whose lane holds x, 0..127.
    int getKeyAt(double x) const { return keyAtLaneX(x); }
    double getStripeX(int key) const { return laneX(key); }
    double getKeyX(int key) { return pianoKeyX(key); }
    // Left edge of the key in an octave of the piano image, in layout units.
    static int pianoUnits(int keyInOctave);

    double getScale() const { return scale; }
    double getOctaveWidth() const { return octaveWidth; }
    double getScrollPosition() const { return scrollPosition; }
    int getFirstKey() const { return firstKey; }
    double requestedZoomOf() const { return requestedZoom; }

private:
    double pianoOffset(int key) const;

    double scale = 1.0;
    double scrollPosition = 0.5;
    double octaveWidth = 100.0;
    double requestedPosition = 0.5;
    double requestedZoom = 0.5;
    int firstKey = 36;
};
