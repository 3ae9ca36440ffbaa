#pragma once

#include "sampler/files/FxmlParser.h"

#include <cstdint>

class VstFileStream;

// Output counts of a plug-in a channel list is derived from.
struct VstOutputCounts {
    std::int32_t stereo = 0;
    std::int32_t mono = 0;
    std::int32_t surround51 = 0;
    std::int32_t channelCount() const { return 2 * stereo + mono + 6 * surround51; }
};

// What a ReWire device is called, which link and pipe it uses and which audio channels it offers;
// read from and written to a "rwdef" XML file. Both the device and the panel program hold one.
class ReWireDeviceDesc {
public:
    static constexpr int kTextSize = 256;
    // Channel names the mixer's device record has room for.
    static constexpr std::int32_t kMaxChannels = 256;
    static constexpr std::int32_t kMaxMidiChannels = 16;
    static constexpr int kLineSize = 1036;

    struct Channel {
        char name[kTextSize];
        std::uint8_t stereo;
    };
    static_assert(sizeof(Channel) == 257);

    ReWireDeviceDesc() { init(nullptr, nullptr); }
    ~ReWireDeviceDesc();
    ReWireDeviceDesc(const ReWireDeviceDesc&) = delete;
    ReWireDeviceDesc& operator=(const ReWireDeviceDesc&) = delete;

    // The process's record, cleared when the program or bundle loads.
    static ReWireDeviceDesc& global();

    void init(const char* name, const char* signature);
    bool setOutputs(const VstOutputCounts& counts, const char* prefix);
    bool nameChannels(const char* prefix);
    // Refused (false, nothing changed) above kMaxChannels.
    bool setChannelCount(std::int32_t n);
    bool setChannel(std::int32_t index, const char* name, bool stereo);
    const Channel& channel(std::int32_t index) const;
    bool setInfo(const char* name, const char* value);

    bool write(VstFileStream& stream) const;
    bool writeFile(const char* path) const;
    bool read(VstFileStream& stream);
    bool readFile(const char* path);
    bool parse(const char* text, std::int32_t length);

    char deviceName[kTextSize] = {};
    char deviceDLLName[kTextSize] = {};
    char deviceIPCName[kTextSize] = {};
    char deviceSignature[kTextSize] = {};
    std::int32_t numMidiChannels = 0;
    char midiChannelPrefix[kTextSize] = {};
    std::int32_t numStereoOutputs = 0;
    std::int32_t numMonoOutputs = 0;
    std::int32_t num51Outputs = 0;
    std::int32_t numChannels = 0;
    Channel* channels = nullptr;
    std::uint8_t valid = 0;
};

// The description file's reader on the XML tokenizer: one state per section.
class ReWireDeviceDescParser : public FxmlParser {
public:
    ReWireDeviceDescParser(ReWireDeviceDesc& target, const char* text, std::int32_t length)
        : FxmlParser(text, length), desc(target) {}
    bool parse() { return parseContent(nullptr); }

protected:
    bool startElement(const char* name, bool empty, int count, const char** names, const char** values) override;
    bool characters(const char* text) override { return true; }

private:
    ReWireDeviceDesc& desc;
    int state = 0;
    std::int32_t channelIndex = 0;
};
