#pragma once

#include "sampler/files/AudioFileHandler.h"

// RIFF WAVE files: little-endian samples and numbers, loops in "smpl", key ranges in "inst".
class WaveFileHandler : public AudioFileHandler {
public:
    using AudioFileHandler::AudioFileHandler;

    bool readHeader() override;
    bool writeHeader() override;
    bool finishWrite() override;

protected:
    bool readFormat(uint32 size, uint16& blockAlign);
    void readSampler(uint32 size, bool instrumentSeen);
    void readInstrument(uint32 size);
};
