#pragma once

#include "framework/foundation/FTypes.h"

#include <cstdint>

// The event records a host hands to the plug-in with each block, laid out as the published
// plug-in interface defines them.

enum : int32 { kVstMidiType = 1, kVstSysExType = 6 };

// The common head of every event; the type tells which record it is.
struct VstEvent {
    int32 type;
    int32 byteSize;
    int32 deltaFrames;
    int32 flags;
    char data[16];
};

// One short MIDI message: up to three bytes, the frame inside the block, and a detune in cents.
struct VstMidiEvent {
    int32 type;
    int32 byteSize;
    int32 deltaFrames;
    int32 flags;
    int32 noteLength;
    int32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The events of one block; the host allocates the pointer array with numEvents entries.
struct VstEvents {
    int32 numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};
