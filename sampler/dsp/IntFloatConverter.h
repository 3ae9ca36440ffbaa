/*
 * Declares an abstract table of sample conversions, one virtual method for each combination of
 * sample format, byte order and channel layout. A caller picks the method that fits the file data,
 * turns it into float buffers with an input form, and sends float buffers back with an output
 * form. Gain ramps and peaks carry on from block to block only through the arguments, so the
 * caller has to keep them between calls. Callers and module must agree on the position of each
 * method, not just on its name.
 */
#pragma once

#include "framework/foundation/FTypes.h"

// The common base of the objects an optional code module hands out.
class BaseModule {
public:
    // The virtual destructor lets a module object be deleted through a BaseModule pointer. It also
    // takes its place in the virtual table ahead of the methods of derived classes, so removing it
    // or adding a virtual method here would shift all of theirs.
    virtual ~BaseModule() = default;
};

// Converts sample data between the integer and float formats of audio files and 32-bit float
// samples. The operations' order is the table an optional module implements; never reorder them.
//
// Input forms scale by a gain; "Stereo" forms split interleaved pairs into two buffers. Output
// forms ramp their gain linearly so that the last sample uses the end gain, track the peak of the
// scaled samples (before clipping, full scale 1.0) and can clear their sources afterwards.
class IntFloatConverter : public BaseModule {
public:
    // This overrides the base's destructor and therefore adds no new entry to the table.
    ~IntFloatConverter() override = default;

    // These two queries come before the conversions and count as part of the fixed order. Each
    // method in the class has a name of its own; keep it so, because some compilers, MSVC among
    // them, do not lay out overloaded virtual methods in the order of declaration.
    virtual int32 getInfoCode() = 0;
    virtual int32 getOptions() = 0;

    // The source is untyped and const: the format is given by the method chosen, and nothing
    // checks it against the data. 8-bit samples have no byte order, so they need no LE and BE
    // pair.
    virtual void int8ToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    // frames counts pairs, so the source holds twice as many samples, while left and right each
    // receive frames floats. The two gains are independent, which allows a balance to be applied
    // while splitting.
    virtual void int8StereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                   float gainRight) = 0;
    // Unsigned 8-bit audio rests at 128, signed at 0. The byte 0x80 is silence here but the
    // negative extreme for int8ToFloat, so mixing up the two forms turns silence into a full-scale
    // offset.
    virtual void uint8ToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    virtual void uint8StereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                    float gainRight) = 0;
    // LE and BE name the byte order of the file data, not of the machine. The bytes 00 40 read as
    // LE are 0x4000, or 16384, half of full scale; read as BE they are 0x0040, or 64.
    virtual void int16LEToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    // For 100 frames of 16-bit stereo the source holds 200 samples, or 400 bytes.
    virtual void int16LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                      float gainRight) = 0;
    virtual void int16BEToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    virtual void int16BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                      float gainRight) = 0;
    // C++ has no 24-bit integer type, which is one reason for the untyped pointer. Samples that
    // are stored in 32-bit words belong to the int32 forms with a shift instead.
    virtual void int24LEToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    virtual void int24LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                      float gainRight) = 0;
    virtual void int24BEToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    virtual void int24BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                      float gainRight) = 0;
    // The 32-bit integer forms shift each value left before scaling (for narrower samples stored
    // right-aligned).
    virtual void int32LEToFloat(const void* src, float* dst, int32 samples, float gain, int32 shift) = 0;
    // A 24-bit sample in the low bits needs a shift of 8, which moves its sign bit from bit 23 to
    // bit 31: 0x400000 becomes 0x40000000, half of full scale in both widths. Samples that fill
    // the whole word need 0.
    virtual void int32LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                      float gainRight, int32 shift) = 0;
    // A float carries 24 significant bits, so full 32-bit integers lose their lowest bits on the
    // way: 16777217 becomes 16777216.
    virtual void int32BEToFloat(const void* src, float* dst, int32 samples, float gain, int32 shift) = 0;
    virtual void int32BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                      float gainRight, int32 shift) = 0;
    virtual void float32LEToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    virtual void float32LEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                        float gainRight) = 0;
    virtual void float32BEToFloat(const void* src, float* dst, int32 samples, float gain) = 0;
    virtual void float32BEStereoToFloat(const void* src, float* left, float* right, int32 frames, float gainLeft,
                                        float gainRight) = 0;

    // The ramp is anchored at its end: with 4 samples, an end gain of 1.0 and a step of 0.1 the
    // gains are 0.7, 0.8, 0.9 and 1.0. To continue it, the next block's end gain is this one plus
    // its own sample count times the step. The peak so far goes in by value and the new one comes
    // back as the result, so pass 0 to start measuring.
    virtual float floatToFloat32LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                   bool clearSource) = 0;
    virtual float floatToFloat32BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                   bool clearSource) = 0;
    // Both end gains come before both steps. All four are floats, so a call that pairs each gain
    // with its step compiles without complaint. One peak and one clear flag serve both sources.
    virtual float mixToFloat32LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                                 float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    virtual float mixToFloat32BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                                 float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    // The source is not const because clearSource may write to it. Pass false when the buffer is
    // still needed after the call.
    virtual float floatToInt8(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                              bool clearSource) = 0;
    virtual float mixToInt8(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                            float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    virtual float floatToUint8(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                               bool clearSource) = 0;
    virtual float mixToUint8(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                             float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    // A peak above 1.0 tells the caller that samples went over full scale: 0.8 at a gain of 1.5
    // gives 1.2, even though the integer output cannot hold it.
    virtual float floatToInt16LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                 bool clearSource) = 0;
    virtual float floatToInt16BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                 bool clearSource) = 0;
    // From 16 bits on, both byte orders of the single form come before both of the mix form. The
    // order of the groups also differs from the input side, where float32 comes last, so a
    // position cannot be worked out by analogy.
    virtual float mixToInt16LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                               float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    virtual float mixToInt16BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                               float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    virtual float floatToInt24LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                 bool clearSource) = 0;
    virtual float floatToInt24BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                 bool clearSource) = 0;
    virtual float mixToInt24LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                               float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    virtual float mixToInt24BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                               float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource) = 0;
    // The shift follows the clear flag. bool and int32 convert into each other silently, so a call
    // with the two swapped still compiles.
    virtual float floatToInt32LE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                 bool clearSource, int32 shift) = 0;
    virtual float floatToInt32BE(float* src, void* dst, int32 samples, float endGain, float gainStep, float peak,
                                 bool clearSource, int32 shift) = 0;
    virtual float mixToInt32LE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                               float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource,
                               int32 shift) = 0;
    virtual float mixToInt32BE(float* src1, float* src2, void* dst1, void* dst2, int32 samples, float endGain1,
                               float endGain2, float gainStep1, float gainStep2, float peak, bool clearSource,
                               int32 shift) = 0;
    // Stereo outputs interleave left and right; the peaks are read from and written back through
    // the pointers (a null pointer starts from 0 and receives nothing).
    virtual void stereoToInt8(float* left, float* right, void* dst, int32 frames, float endGainLeft, float endGainRight,
                              float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                              bool clearSource) = 0;
    // Each channel has its own end gain, step and peak, so a pan movement can be ramped within a
    // block. What the peak pointers refer to is the starting value, so the caller sets it to 0
    // before a new measurement.
    virtual void stereoToUint8(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                               float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                               float* peakRight, bool clearSource) = 0;
    virtual void stereoToInt16LE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                 float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                                 float* peakRight, bool clearSource) = 0;
    virtual void stereoToInt16BE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                 float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                                 float* peakRight, bool clearSource) = 0;
    virtual void stereoToInt24LE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                 float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                                 float* peakRight, bool clearSource) = 0;
    virtual void stereoToInt24BE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                 float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                                 float* peakRight, bool clearSource) = 0;
    // Here float32 follows the integer formats, unlike in the single and mix outputs above.
    virtual void stereoToFloat32LE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                   float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                                   float* peakRight, bool clearSource) = 0;
    virtual void stereoToFloat32BE(float* left, float* right, void* dst, int32 frames, float endGainLeft,
                                   float endGainRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                                   float* peakRight, bool clearSource) = 0;
    // This form takes one destination where mixToFloat32LE takes two, so the calls are not
    // interchangeable. The mix pair also stands before the single pair, the reverse of the group
    // above.
    virtual float mixToFloat32LEUnclipped(float* src1, float* src2, void* dst, int32 samples, float endGain1,
                                          float endGain2, float gainStep1, float gainStep2, float peak,
                                          bool clearSource) = 0;
    virtual float mixToFloat32BEUnclipped(float* src1, float* src2, void* dst, int32 samples, float endGain1,
                                          float endGain2, float gainStep1, float gainStep2, float peak,
                                          bool clearSource) = 0;
    // There is no stereo counterpart in this group. A method added after the last one keeps the
    // existing positions, but it may be called only on a module that implements it.
    virtual float floatToFloat32LEUnclipped(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                            float peak, bool clearSource) = 0;
    virtual float floatToFloat32BEUnclipped(float* src, void* dst, int32 samples, float endGain, float gainStep,
                                            float peak, bool clearSource) = 0;
};
