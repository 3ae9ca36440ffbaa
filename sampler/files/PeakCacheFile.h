#pragma once

#include "framework/foundation/FTypes.h"

class AudioFile;
class VstFileStream;
class VstPath;

// The peak overview of a sample and the cache file that keeps it beside the sample, in the
// folder "Images" as the sample's name with ".peak" appended. The cache holds, after a 64-byte
// header of 32-bit numbers in host order, one block per channel of (positive, negative) byte
// pairs. A cache is trusted only when every part of it matches the sample and the request;
// anything else is rebuilt.
class PeakCacheFile {
public:
    static constexpr int32 kVersion = 100;
    static constexpr int32 kHeaderSize = 64;
    static constexpr int32 kMaxChannels = 11;
    // Frames read per step while peaks are computed.
    static constexpr int64 kBlockFrames = 8192;

    struct Header {
        int32 version = kVersion;
        int32 headerSize = kHeaderSize;
        int32 channels = 0;
        int32 points = 0;
        int32 framesPerPoint = 0;
    };

    // The cache path of a sample: its folder, the sub-folder "Images" (made when missing) and the
    // name with ".peak" appended. False when the sample path has no folder and name or the
    // folder cannot be made.
    static bool makeCachePath(const VstPath& sample, VstPath& cache);
    // Reads the header at the stream's position. False unless it begins with "PIFF", states
    // version 100, header size 64 and 1 to 11 channels, and every field could be read.
    static bool readHeader(VstFileStream& stream, Header& header);
    static bool writeHeader(VstFileStream& stream, const Header& header);
    // points pairs of the current channel block, split into the two buffers.
    static bool readPairs(VstFileStream& stream, uint8* positive, uint8* negative, int64 points);
    static bool writePairs(VstFileStream& stream, const uint8* positive, const uint8* negative, int64 points);

    // What AudioFile::buildPeaks does: the overview of the file for points points per channel,
    // of one channel or (channel -1) of every channel, one block of points per channel in the
    // buffers. Opens the file for reading when it is not open and closes it again.
    static bool build(AudioFile& file, uint8* positive, uint8* negative, int64 points, int16 channel);

    // The byte of a point's largest sample and of its smallest one.
    static uint8 positiveByte(float maximum);
    static uint8 negativeByte(float minimum);
};

// Peak points of the file's frames from frame 0 on, framesPerPoint frames each, of one channel or
// (channel -1) of the average of all channels. The file must be open; a last incomplete point is
// not stored. False when the working buffers cannot be had or the arguments make no sense.
bool computePeaks(AudioFile* file, uint8* positive, uint8* negative, int64 points, int64 framesPerPoint, int16 channel);
