#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/VstPlugObject.h"

class AudioFileHandler;

// The instrument and loop data stored beside the samples, the same for every format. Loop ends
// are the frame behind the loop's last frame.
struct AudioFileInstrument {
    int8 baseNote = 36;
    int8 detune = 0;
    int8 lowNote = 36;
    int8 highNote = 36;
    int8 lowVelocity = 0;
    int8 highVelocity = 127;
    int16 gain = 0;
    int32 sustainLoopMode = 0; // 0 off, 1 forward, 2 forward and backward
    uint32 sustainLoopStart = 0;
    uint32 sustainLoopEnd = 0;
    int32 releaseLoopMode = 0;
    uint32 releaseLoopStart = 0;
    uint32 releaseLoopEnd = 0;
    bool present = false; // a reader found instrument or loop data
    bool write = false;   // the writer stores instrument and loop data

    void reset() { *this = AudioFileInstrument(); }
    // Loop points at or beyond the last frame are moved onto it.
    void clampLoops(int64 frameCount);
};

// One WAV, AIFF or AIFC sample file: its format, its frames and the instrument data beside them.
// The format itself is the business of the handler chosen by identify.
//
// Frame buffers of writeFrames hold, per sample: 8 bits as stored; 16 and 32 bits in host
// order; 24 bits as one float each (full scale 1.0). The buffer is changed in place.
class AudioFile : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AudioFile, VstPlugObject)

    enum FileKind : int32 { kAiff = 0, kWave = 2, kAiffSlices = 4, kUnknown = 7 };
    enum SampleFormat : int32 { kUnsigned = 0, kSigned = 1, kFloat = 2 };
    // The sample rates played, in Hz: every rate of the PCM formats in use (up to 768 kHz) with
    // room to spare. A file stating a rate outside (0, a negative or an endless one included) is
    // malformed and refused.
    static constexpr double kMinSampleRate = 1.0;
    static constexpr double kMaxSampleRate = 1000000.0;
    static bool isPlayableRate(double rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; }

    // A path that does not exist yet names a new file, written as AIFF unless the owner installs
    // another handler.
    explicit AudioFile(const VstPath* path);
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    ~AudioFile() override;
    // A new file object on the same path.
    CmObject* clone() const override { return new AudioFile(&path); }

    virtual bool open(int32 mode);
    virtual bool create();
    virtual bool close();
    // Raw bytes of sample data at the current position, never past the last frame offered; the
    // whole frames read, 0 at the end.
    virtual int64 readData(int64 byteCount, void* buffer);
    // The same from frame, read in place where the file can (the position is then unspecified).
    int64 readDataAt(int64 frame, int64 byteCount, void* buffer);
    // Frames with their samples in host order (24-bit samples stay as stored).
    virtual int64 readFrames(int64 frames, void* buffer);
    virtual int64 writeFrames(int64 frames, void* buffer);
    virtual int64 seekFrame(int64 frame);
    virtual int64 getStreamPosition();
    // Frames of all channels as interleaved floats; the buffer holds frames x channels floats.
    // Answers the frames read (0 at the end, -1 on an error); the part of the buffer no frame
    // reached is cleared.
    virtual int64 readFloat(int64 frames, float* buffer);
    // Frames of one channel as floats, one per frame; answers as readFloat.
    virtual int64 readChannelFloat(int64 frames, float* out, int32 channel);
    virtual int32 getFileKind() { return fileKind; }
    virtual int32 getReservedValue() { return reserved; }
    virtual int32 getSampleFormat() { return handler ? sampleFormat : int32(kSigned); }
    virtual int64 getDataOffset() { return handler ? dataOffset : 0; }
    virtual int16 getBytesPerFrame() { return handler ? bytesPerFrame : int16(2); }
    virtual void setBytesPerFrame(int16 bytes) { bytesPerFrame = bytes; }
    virtual bool isBigEndian() { return handler && bigEndian != 0; }
    virtual int16 getChannels() { return handler ? channels : int16(0); }
    virtual void setChannels(int16 count) { channels = count; }
    virtual float getSampleRate() { return handler ? sampleRate : 0.0f; }
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual int64 getFrameCount() { return handler ? frameCount : 0; }
    virtual void setFrameCount(int64 count) { frameCount = count; }
    virtual int16 getBitsPerSample() { return handler ? bitsPerSample : int16(0); }
    virtual void setBitsPerSample(int16 bits) { bitsPerSample = bits; }
    virtual VstPath* getPath() { return &path; }
    virtual AudioFileHandler* getHandler() { return handler; }
    virtual void setHandler(AudioFileHandler* newHandler);
    virtual AudioFileInstrument& getInstrument() { return instrument; }
    // The peak overview of points points per channel, of one channel or (-1) of every channel in
    // blocks of points; kept in a peak cache file beside the sample (see PeakCacheFile).
    virtual bool buildPeaks(uint8* positive, uint8* negative, int64 points, int16 channel);
    virtual bool identify();

    // What the format handlers fill in, and the owner of a new float file sets.
    void setSampleFormat(int32 format) { sampleFormat = format; }
    void setDataOffset(int64 offset) { dataOffset = offset; }
    void setBigEndian(bool on) { bigEndian = on ? 1 : 0; }
    void setReservedValue(int32 value) { reserved = value; }
    bool isOpen() const { return openFlag; }
    bool isWritten() const { return writtenFlag; }

protected:
    // For a reader that goes on to read the file: the file identified stays open, its header
    // walked, so that it is opened once (see identify).
    struct KeepOpen {};
    AudioFile(const VstPath* path, KeepOpen);
    // Tries one format: installs its handler and opens the file for reading.
    bool tryFormat(bool wave);
    // The file position behind the last frame offered.
    int64 getDataEnd() const;
    // Bytes per sample when the frame layout is one every reader can convert, else 0.
    int32 getSampleBytes() const;
    // Converts count whole frames in place from their stored form to floats.
    void convertInPlace(void* buffer, int64 frames);
    float convertSample(const uint8* sample, int32 bytes) const;

    VstPath path;
    AudioFileInstrument instrument;
    int32 fileKind = kUnknown;
    int64 frameCount = 0;
    int64 dataOffset = 0;
    int16 bigEndian = 0;
    float sampleRate = 44100.0f;
    int16 bitsPerSample = 16;
    int16 bytesPerFrame = 2;
    int32 sampleFormat = kSigned;
    int32 reserved = 0;
    int16 channels = 1;
    bool openFlag = false;
    bool writtenFlag = false;
    // Set while the KeepOpen constructor identifies the file.
    bool keepOpen = false;
    AudioFileHandler* handler = nullptr;
};
