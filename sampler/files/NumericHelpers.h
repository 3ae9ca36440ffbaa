#pragma once

#include "framework/foundation/FTypes.h"

// Plain numeric routines on floats and float arrays that the engine, the effects and the
// editor share. Counts of 0 or less touch nothing; averages of nothing are 0. Routines that
// run on the audio thread allocate nothing.

float powFloat(float base, float exponent);
double powDouble(double base, double exponent);
// The next value of the shared 32-bit linear congruential generator (x * 196314165 + 907633515
// from 222222), scaled to 0..1.
float nextRandom();
// 20 * log10(x); 10^(dB / 20).
float toDecibels(float x);
float fromDecibels(float dB);
float degreesToRadians(float degrees);
float radiansToDegrees(float radians);
// int(ms * 0.001 * rate), limited to the int range; frames * 1000 / rate (0 for a rate of 0).
int32 millisecondsToFrames(float ms, int32 rate);
float framesToMilliseconds(int32 frames, int32 rate);
// x mapped from a..b onto c..d; c when a equals b.
float mapRange(float a, float b, float c, float d, float x);
// to when it lies within maxStep of from, else one step of maxStep from from towards to.
float limitStep(float from, float maxStep, float to);
// x in [-pi, pi); x raised by 2 pi until not negative; |a - b| reduced by 2 pi until below pi.
// Values that are not finite come back as they are.
float wrapPhase(float x);
float wrapPhasePositive(float x);
float phaseDistance(float a, float b);
// The largest absolute value, at least floor.
float peakLevel(const float* values, int32 count, float floor);
float rmsLevel(const float* values, int32 count);
float meanLevel(const float* values, int32 count);
// 1, 0 or -1.
float signOf(float x);
// 2 * s / count - 1, where each pair adds 1 when its product is positive or both are 0, and 0.5
// when exactly one is 0: 1 for equal signals, -1 for opposite ones.
float stereoCorrelation(const float* left, const float* right, int32 count);
// Per element: magnitude sqrt(re^2 + im^2) and phase atan2(im, re); and back.
void toPolar(const float* re, const float* im, float* magnitude, float* phase, int32 count);
void phaseOf(const float* re, const float* im, float* phase, int32 count);
void fromPolar(const float* magnitude, const float* phase, float* re, float* im, int32 count);
// Each channel's count samples repeated factor times into its destination, written from the end
// so that source and destination may be the same buffer (count * factor floats long).
void expandSamples(float* const* sources, float* const* destinations, int32 count, int32 factor, int32 channels);
// Values sorted ascending by neighbour exchange, the indices moved alongside.
void sortWithIndex(float* values, int32* indices, int32 count);
// The smallest power of two of at least 256 whose half is not below n; 0 when no int32 power of
// two is that large.
int32 nextBlockSize(int32 n);
bool isEven(int32 n);
// Zero-fill and copy of a byte range (the copy may overlap).
void clearBuffer(void* buffer, int64 bytes);
void copyBuffer(const void* source, void* destination, int64 bytes);
