#pragma once

#include "sampler/files/AudioFileHandler.h"

#include <vector>

// One slice record of the beat-slice data that REX files carry, kept in stored order.
struct AudioFileSlice {
    int32 values[3] = {};
};

// The beat-slice data of an AIFF file: its tempo and slices, and whether a file held them.
struct AudioFileSliceData {
    double tempo = 120.0;
    std::vector<AudioFileSlice> slices;
    bool present = false;
};

// AIFF files, and AIFC files with uncompressed or 32-bit float samples: big-endian samples and
// numbers, loops as INST play modes over MARK positions, and the beat-slice application chunk.
class AIFFFileHandler : public AudioFileHandler {
public:
    static constexpr uint32 kRexLayout = 0xD1D1D1DA;
    static constexpr uint32 kRexHeaderSize = 1020;
    static constexpr uint32 kSliceSize = 12;

    using AudioFileHandler::AudioFileHandler;

    bool readHeader() override;
    bool writeHeader() override;
    bool finishWrite() override;
    virtual AudioFileSliceData& getSliceData() { return sliceData; }

protected:
    // COMM: false when the format is one this handler does not read.
    bool readCommon(uint32 size, bool aifc, bool floatMarked, int16& sampleSize);
    void readRex(uint32 size);
    void readMarkers(int64 body, uint32 size, const uint8 loopData[20]);
    bool writeMarkers();
    bool writeInstrumentLoops();
    bool writeCompression(bool isFloat);
    bool writeRex();
    bool writesLoops();

    AudioFileSliceData sliceData;
};

// The 80-bit extended numbers of AIFF sample rates, most significant byte first.
double ieeeExtendedToDouble(const uint8 bytes[10]);
void doubleToIeeeExtended(double value, uint8 bytes[10]);
