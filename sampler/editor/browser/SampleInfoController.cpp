/*
 * Turns the header data of the selected sample into display values. The constructor creates one
 * value for each tag, and show() fills them by tag, then enables or disables the details by the
 * state it has just set. Values that a call does not set keep their earlier content, so enabling
 * is what tells current details from stale ones.
 */
#include "sampler/editor/browser/SampleInfoController.h"

#include "sampler/editor/browser/ISampleNode.h"
#include "sampler/files/SamplerHelpers.h"

#include "framework/ui/values/UFloatValue.h"

#include <cfloat>

SampleInfoController::SampleInfoController() {
    addStringValue(nullptr, kName, "name");
    addIntValue(0, 2, nullptr, kState, "state");
    addBoolValue(nullptr, kHasLoop, "hasLoop");
    addStringValue(nullptr, kChannels, "channels");
    addIntValue(0, INT32_MAX, nullptr, kSampleSize, "sampleSize");
    addIntValue(0, INT32_MAX, nullptr, kSampleRate, "sampleRate");
    addIntValue(0, INT32_MAX, nullptr, kSize, "size");
    if (UValue* length = addFloatValue(0.0f, FLT_MAX, nullptr, kLength, "length"))
        static_cast<UFloatValue*>(length)->setPrecision(2);
    addStringValue(nullptr, kPitch, "pitch");
    addStringValue(nullptr, kTune, "tune");
    addIntValue(0, INT32_MAX, nullptr, kLoopStart, "loopStart");
    addIntValue(0, INT32_MAX, nullptr, kLoopEnd, "loopEnd");
    addStringValue(nullptr, kLoopTitle, "loopTitle");
}

void SampleInfoController::show(const SampleInfo* info, const char* name) {
    if (!info || !name) {
        setTagString(kName, "No Selection");
        setTagValue(kState, 0);
    } else {
        setTagString(kName, name);
        setTagValue(kState, 1);
        if (info->channels != 0) {
            setTagValue(kState, 2);
            setTagString(kChannels, info->channels == 2 ? "Stereo" : "Mono");
            setTagValue(kSampleSize, info->sampleSize);
            setTagValue(kSampleRate, int32(info->sampleRate));
            // In 64 bits: a long sample's byte count passes 32 bits.
            const int64 frames = int64(info->end) - int64(info->start) + 1;
            // The product is in bits, and the shift by 13 divides by 8 and by 1024. Start 0 and
            // end 44099 give 44100 frames, since the end is inclusive; in 16-bit stereo that is
            // 1411200 bits, shown as 172.
            const int64 kilobytes = (frames > 0 ? frames : 0) * info->channels * info->sampleSize >> 13;
            setTagValue(kSize, int32(kilobytes < INT32_MAX ? kilobytes : INT32_MAX));
            setTagFloat(kLength,
                        info->sampleRate > 0.0f && frames > 0 ? float(double(frames) / info->sampleRate) : 0.0f);
            char note[kNoteNameSize];
            getNoteName(info->pitch, note);
            FTypes::String text;
            text.format("Pitch: %s (%d)", note, int(info->pitch));
            setTagString(kPitch, text.str());
            // Tune is held in hundredths: 25 shows as 0.25.
            text.format("Tune: %.2f", info->tune / 100.0);
            setTagString(kTune, text.str());
            const bool loop = info->hasLoop == 1;
            setTagValue(kHasLoop, loop ? 1 : 0);
            if (loop) {
                // Loop positions are shown relative to the sample's start, with the end one past
                // the last looped frame. With start 100 and a loop from 100 to 199 the values are
                // 0 and 100.
                setTagValue(kLoopStart, int32(int64(info->loopStart) - int64(info->start)));
                setTagValue(kLoopEnd, int32(int64(info->loopEnd) - int64(info->start) + 1));
                setTagString(kLoopTitle, "----Loop Info----");
            } else {
                setTagString(kLoopTitle, "----No Loop----");
                setTagValue(kLoopStart, 0);
                setTagValue(kLoopEnd, 0);
            }
        }
    }
    const bool details = getTagValue(kState) == 2;
    // Relies on the enum's order: kName and kState come before kHasLoop and are left alone, so a
    // tag added after them is treated as a detail.
    for (int32 tag = kHasLoop; tag < kTagCount; tag++)
        enableTag(tag, details);
    // The loop positions only with a loop.
    const bool loop = details && getTagValue(kHasLoop) != 0;
    enableTag(kLoopStart, loop);
    enableTag(kLoopEnd, loop);
}
