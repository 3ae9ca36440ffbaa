/*
 * Converts audio blocks between raw sample buffers and float. The readers take one untyped buffer
 * and a constant gain per channel. The writers take float blocks, a gain given as an end value and
 * a step, and a peak that goes in and comes back out. Each sample format and byte order has its
 * own method, so a caller settles the format once and not per sample. The class adds no fields of
 * its own; the scalar switch is static, so setting it affects every instance at once.
 */
#pragma once

#include "sampler/dsp/IntFloatConverter.h"

// The built-in converter: every conversion in plain scalar code, without state, so one instance
// serves the audio and the streaming thread at once. The 24-bit mono readers use byte shuffles
// where the processor has them (checked once), and the 16-bit little-endian readers vector
// registers with them, with the same results.
class IntFloatConverterGeneric : public IntFloatConverter {
public:
    // Whether the shuffle forms are in use: the processor has them and they are not forced off.
    static bool usesShuffles();
    // Test seam: true makes every reader use the scalar form.
    static void forceScalar(bool on);

    // Both answers are fixed and do not change with the processor or with forceScalar. Code that
    // needs to know which form runs has to ask usesShuffles.
    int32 getInfoCode() override { return 0; }
    int32 getOptions() override { return 0; }

    // The readers take a const source, unlike the writers, whose source can be cleared. The
    // untyped pointer carries no element size, so the method chosen must match the data and the
    // count is in samples, not bytes.
    void int8ToFloat(const void* src, float* dst, int32 samples, float gain) override;
    // One source buffer feeds two separate outputs here. The count is in frames, so 256 frames
    // fill 256 floats in left and 256 in right, 512 source samples in all. Each side has its own
    // gain.
    void int8StereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                           float gainRight) override;
    // Unsigned bytes need their own method because the same byte stands for a different level in
    // each form: 0xFF is -1 as a signed byte and 255 as an unsigned one.
    void uint8ToFloat(const void* src, float* dst, int32 samples, float gain) override;
    void uint8StereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                            float gainRight) override;
    // Has a vector form and a scalar one, which must keep giving the same results. A change to
    // either has to be made in both and can be compared by switching forceScalar.
    void int16LEToFloat(const void* src, float* dst, int32 samples, float gain) override;
    void int16LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                              float gainRight) override;
    // Byte order is part of the method and not a parameter. The bytes 0x01 0x02 are 0x0201 read
    // little-endian and 0x0102 read big-endian, so a wrong choice gives noise, not an error.
    void int16BEToFloat(const void* src, float* dst, int32 samples, float gain) override;
    void int16BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                              float gainRight) override;
    // One of the two mono 24-bit readers with a shuffle form, this one for little-endian data. No
    // processor integer type is 24 bits wide, so the bytes of a sample have to be moved into a
    // wider one before conversion.
    void int24LEToFloat(const void* src, float* dst, int32 samples, float gain) override;
    // The stereo 24-bit readers stay scalar whatever the processor offers, so forceScalar makes no
    // difference to them.
    void int24LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                              float gainRight) override;
    void int24BEToFloat(const void* src, float* dst, int32 samples, float gain) override;
    void int24BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                              float gainRight) override;
    // The 32-bit integer methods carry an extra shift argument that the narrower formats lack. It
    // has to be passed on every call, since the converter keeps nothing between calls.
    void int32LEToFloat(const void* src, float* dst, int32 samples, float gain, int32 shift) override;
    void int32LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft, float gainRight,
                              int32 shift) override;
    void int32BEToFloat(const void* src, float* dst, int32 samples, float gain, int32 shift) override;
    void int32BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft, float gainRight,
                              int32 shift) override;
    // The source is already float, but it still comes as untyped bytes in a stated order, and the
    // gain still applies, so this is not simply a copy.
    void float32LEToFloat(const void* src, float* dst, int32 samples, float gain) override;
    void float32LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                float gainRight) override;
    void float32BEToFloat(const void* src, float* dst, int32 samples, float gain) override;
    void float32BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                float gainRight) override;

    // The source is not const because clearSource lets the call modify it; a caller that still
    // needs the block must pass false. The peak goes in by value and the result is returned, so a
    // caller following a peak over several blocks has to carry the returned value into the next
    // call.
    float floatToFloat32LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                           bool clearSource) override;
    float floatToFloat32BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                           bool clearSource) override;
    // Takes two sources and two destinations, each source with its own end gain and step, but only
    // one peak in and one result out for the pair.
    float mixToFloat32LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                         float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float mixToFloat32BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                         float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) override;
    // From here on the integer writers have the same parameters as the float ones, so the formats
    // can be exchanged without changing how a caller prepares its gains and peak.
    float floatToInt8(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                      bool clearSource) override;
    float mixToInt8(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                    float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float floatToUint8(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                       bool clearSource) override;
    float mixToUint8(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                     float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float floatToInt16LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                         bool clearSource) override;
    float floatToInt16BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                         bool clearSource) override;
    float mixToInt16LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                       float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float mixToInt16BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                       float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float floatToInt24LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                         bool clearSource) override;
    float floatToInt24BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                         bool clearSource) override;
    float mixToInt24LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                       float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float mixToInt24BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                       float gainStep1, float gainStep2, float peak, bool clearSource) override;
    // As with the 32-bit readers, the shift comes last, after clearSource. That makes the
    // signature differ from the narrower writers, so the two kinds cannot share one method pointer
    // type.
    float floatToInt32LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                         bool clearSource, int32 shift) override;
    float floatToInt32BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                         bool clearSource, int32 shift) override;
    float mixToInt32LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                       float gainStep1, float gainStep2, float peak, bool clearSource, int32 shift) override;
    float mixToInt32BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1, float endGain2,
                       float gainStep1, float gainStep2, float peak, bool clearSource, int32 shift) override;
    // Left and right share one destination but keep separate gains and peaks. One return value
    // cannot carry two peaks, so they go through the pointers and the method returns nothing.
    void stereoToInt8(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                      float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                      bool clearSource) override;
    void stereoToUint8(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                       float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                       bool clearSource) override;
    void stereoToInt16LE(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                         float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                         bool clearSource) override;
    void stereoToInt16BE(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                         float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                         bool clearSource) override;
    void stereoToInt24LE(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                         float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                         bool clearSource) override;
    void stereoToInt24BE(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                         float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                         bool clearSource) override;
    // The float stereo writers follow the integer ones in every parameter, including the two peak
    // pointers; only the destination format differs.
    void stereoToFloat32LE(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                           float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                           bool clearSource) override;
    void stereoToFloat32BE(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                           float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                           bool clearSource) override;
    // Unlike the other mix methods this one has a single destination for its two sources.
    float mixToFloat32LEUnclipped(float* src1, float* src2, void* dst, int32 samples, float endGain1, float endGain2,
                                  float gainStep1, float gainStep2, float peak, bool clearSource) override;
    float mixToFloat32BEUnclipped(float* src1, float* src2, void* dst, int32 samples, float endGain1, float endGain2,
                                  float gainStep1, float gainStep2, float peak, bool clearSource) override;
    // Has the same parameters as floatToFloat32LE, so a caller can switch between the two without
    // other changes. The choice is made by method, not by a flag.
    float floatToFloat32LEUnclipped(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                    bool clearSource) override;
    float floatToFloat32BEUnclipped(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                    bool clearSource) override;
};
