/*
 * Holds the description of a device (names, MIDI channel count, output counts and a list of named
 * channels) and converts it to and from a small XML text. A record is filled either by init
 * followed by setOutputs, which derives the channel list from the counts, or by reading a text.
 * Reading goes from readFile through read and parse to the parser, whose startElement passes each
 * recognised element back into the record's setters. The setters bound every index and text
 * length, so the parser can hand over what it finds.
 */
#include "host/rewire/ReWireDeviceDesc.h"

#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What channel() returns for an index out of range, so callers always get a valid reference. All
// such calls share this one object.
ReWireDeviceDesc::Channel emptyChannel{};

// Cuts text to the field and always terminates it; null gives an empty text. The cut counts bytes,
// so it can fall inside a multibyte character.
void copyText(char (&out)[ReWireDeviceDesc::kTextSize], const char* text) {
    const std::size_t length = text ? std::min(std::strlen(text), sizeof out - 1) : 0;
    if (length) std::memcpy(out, text, length);
    out[length] = 0;
}

// "%d" as sscanf reads it: 0 when the text is no number.
std::int32_t readNumber(const char* text) {
    // Trailing characters are ignored, so "12abc" gives 12, and null gives 0. A caller cannot tell
    // a written 0 from an unreadable number.
    int value = 0;
    if (!text || std::sscanf(text, "%d", &value) != 1) return 0;
    return value;
}

// The text with the characters that would end or break an attribute written as references.
std::string escaped(const char* text) {
    std::string out;
    FxmlParser::appendEscaped(out, text);
    return out;
}

// Null means the attribute is missing, while one present without a value gives "". startElement
// relies on the difference to skip incomplete info elements.
const char* attribute(const char* wanted, int count, const char** names, const char** values) {
    for (int i = 0; i < count; ++i)
        if (names[i] && std::strcmp(names[i], wanted) == 0) return values[i] ? values[i] : "";
    return nullptr;
}

} // namespace

ReWireDeviceDesc::~ReWireDeviceDesc() {
    delete[] channels;
}

// One record for the whole process, constructed on the first call. The language makes that
// construction thread-safe, but later access is not locked.
ReWireDeviceDesc& ReWireDeviceDesc::global() {
    static ReWireDeviceDesc record;
    return record;
}

// Empties the whole record before filling in the names. The arguments must therefore not point
// into this record's own fields, which are already cleared when they are copied.
void ReWireDeviceDesc::init(const char* name, const char* signature) {
    delete[] channels;
    deviceName[0] = deviceDLLName[0] = deviceIPCName[0] = deviceSignature[0] = midiChannelPrefix[0] = 0;
    numMidiChannels = numStereoOutputs = numMonoOutputs = num51Outputs = numChannels = 0;
    channels = nullptr;
    valid = 0;
    if (name) {
        copyText(deviceName, name);
        copyText(deviceDLLName, name);
        // The four extra bytes hold "IPC" for a name of any permitted length, so the text is cut
        // only by copyText. "Foo" becomes "FooIPC".
        char ipc[kTextSize + 4];
        std::snprintf(ipc, sizeof ipc, "%sIPC", deviceName);
        copyText(deviceIPCName, ipc);
    }
    if (signature) copyText(deviceSignature, signature);
}

// The counts are checked before anything is stored, so a refusal at this point leaves the record
// as it was. The new list must exist before nameChannels can fill it.
bool ReWireDeviceDesc::setOutputs(const VstOutputCounts& counts, const char* prefix) {
    if (counts.stereo < 0 || counts.mono < 0 || counts.surround51 < 0 || counts.channelCount() > kMaxChannels)
        return false;
    numStereoOutputs = counts.stereo;
    numMonoOutputs = counts.mono;
    num51Outputs = counts.surround51;
    if (!setChannelCount(counts.channelCount())) return false;
    return nameChannels(prefix);
}

// Fills the list in a fixed order: stereo pairs, then mono, then 5.1 groups. With 2 stereo, 1 mono
// and one 5.1 output there are 4 + 1 + 6 = 11 channels: 0 to 3 are stereo, 4 is mono and 5 to 10
// are the surround speakers. A list of another length is refused before any name changes.
bool ReWireDeviceDesc::nameChannels(const char* prefix) {
    if (numChannels != 2 * numStereoOutputs + 6 * num51Outputs + numMonoOutputs) return false;
    const char* p = prefix ? prefix : "";
    char name[kLineSize];
    std::int32_t index = 0;
    for (std::int32_t k = 1; k <= numStereoOutputs; ++k) {
        std::snprintf(name, sizeof name, "%s St(%d) L", p, int(k));
        // The flag marks the left channel of a pair; the right one that follows carries false, as
        // a mono channel does.
        setChannel(index++, name, true);
        std::snprintf(name, sizeof name, "%s St(%d) R", p, int(k));
        setChannel(index++, name, false);
    }
    for (std::int32_t k = 1; k <= numMonoOutputs; ++k) {
        std::snprintf(name, sizeof name, "%s Mono %d", p, int(k));
        setChannel(index++, name, false);
    }
    static const char* const kSpeakers[] = {"Front L", "Front R", "Center", "LFE", "Rear L", "Rear R"};
    for (std::int32_t k = 1; k <= num51Outputs; ++k)
        for (int s = 0; s < 6; ++s) {
            std::snprintf(name, sizeof name, "%s 5.1(%d) %s", p, int(k), kSpeakers[s]);
            // Speakers 0 and 4, the front and rear left, each begin a pair with the next one.
            // Center and LFE stand alone.
            setChannel(index++, name, s == 0 || s == 4);
        }
    return true;
}

// Replaces the list with n zeroed entries, so old channel names do not carry over; 0 leaves no
// list at all.
bool ReWireDeviceDesc::setChannelCount(std::int32_t n) {
    if (n < 0 || n > kMaxChannels) return false;
    // Allocated before the old list is deleted: if the allocation throws, the record still holds
    // its former list and count.
    Channel* list = n > 0 ? new Channel[std::size_t(n)]() : nullptr;
    delete[] channels;
    channels = list;
    numChannels = n;
    return true;
}

// An index outside the list changes nothing and returns false. The parser depends on this when a
// text has more channel elements than numChannels announced.
bool ReWireDeviceDesc::setChannel(std::int32_t index, const char* name, bool stereo) {
    if (index < 0 || index >= numChannels || !channels) return false;
    copyText(channels[index].name, name);
    channels[index].stereo = stereo ? 1 : 0;
    return true;
}

const ReWireDeviceDesc::Channel& ReWireDeviceDesc::channel(std::int32_t index) const {
    if (index < 0 || index >= numChannels || !channels) return emptyChannel;
    return channels[index];
}

// Stores one named value through the tables of member pointers below, so a new field needs only a
// new row. Unknown names are ignored and still return true, which lets a text with additional
// entries load.
bool ReWireDeviceDesc::setInfo(const char* name, const char* value) {
    if (!name || !value) return true;
    struct TextRow {
        const char* name;
        char (ReWireDeviceDesc::*field)[kTextSize];
    };
    static const TextRow kTexts[] = {{"deviceName", &ReWireDeviceDesc::deviceName},
                                     {"deviceDLLName", &ReWireDeviceDesc::deviceDLLName},
                                     {"deviceIPCName", &ReWireDeviceDesc::deviceIPCName},
                                     {"deviceSignature", &ReWireDeviceDesc::deviceSignature},
                                     {"midiChannelPrefix", &ReWireDeviceDesc::midiChannelPrefix}};
    struct NumberRow {
        const char* name;
        std::int32_t ReWireDeviceDesc::*field;
    };
    static const NumberRow kNumbers[] = {{"numMidiChannels", &ReWireDeviceDesc::numMidiChannels},
                                         {"numStereoOutputs", &ReWireDeviceDesc::numStereoOutputs},
                                         {"numMonoOutputs", &ReWireDeviceDesc::numMonoOutputs},
                                         {"num51Outputs", &ReWireDeviceDesc::num51Outputs}};
    for (const TextRow& row : kTexts)
        if (std::strcmp(name, row.name) == 0) {
            copyText(this->*row.field, value);
            return true;
        }
    for (const NumberRow& row : kNumbers)
        if (std::strcmp(name, row.name) == 0) {
            // Only the MIDI channel count is brought into range here, so "-3" becomes 0. The
            // output counts are stored as read and are not compared with the channel list.
            std::int32_t number = readNumber(value);
            // The device offers one event bus of at most 16 MIDI channels.
            if (row.field == &ReWireDeviceDesc::numMidiChannels)
                number = number < 0 ? 0 : number > kMaxMidiChannels ? kMaxMidiChannels : number;
            this->*row.field = number;
            return true;
        }
    return true;
}

// Produces the layout that startElement recognises, so element and attribute names must change in
// both places. The && chains stop at the first write that fails.
bool ReWireDeviceDesc::write(VstFileStream& stream) const {
    char line[kLineSize];
    auto put = [&stream](const char* text) { return stream.writeBytes(text, int64(std::strlen(text))); };
    auto info = [&](const char* name, const std::string& value) {
        std::snprintf(line, sizeof line, "\t\t<info name=\"%s\" value=\"%s\"/>\n", name, value.c_str());
        return put(line);
    };
    auto number = [](std::int32_t value) { return std::to_string(value); };
    bool ok = put("<ReWireDeviceDescription>\n") && put("\t<ReWireDeviceInfos>\n") &&
              info("deviceName", escaped(deviceName)) && info("deviceDLLName", escaped(deviceDLLName)) &&
              info("deviceIPCName", escaped(deviceIPCName)) && info("deviceSignature", escaped(deviceSignature)) &&
              info("numMidiChannels", number(numMidiChannels)) && put("\t</ReWireDeviceInfos>\n") && put("\n") &&
              put("\t<VSTOutputInfos>\n") && info("numStereoOutputs", number(numStereoOutputs)) &&
              info("numMonoOutputs", number(numMonoOutputs)) && info("num51Outputs", number(num51Outputs)) &&
              put("\t</VSTOutputInfos>\n") && put("\n");
    // The count goes ahead of the channel elements because the parser allocates its list from it
    // before the first channel arrives.
    std::snprintf(line, sizeof line, "\t<ReWireChannels numChannels=\"%d\">\n", int(numChannels));
    ok = ok && put(line);
    for (std::int32_t i = 0; ok && i < numChannels; ++i) {
        // The temporary string from escaped lives until the end of this full expression, so its
        // c_str() stays valid throughout the snprintf call.
        std::snprintf(line, sizeof line, "\t\t<channel name=\"%s\" stereo=\"%d\"/>\n", escaped(channel(i).name).c_str(),
                      channel(i).stereo ? 1 : 0);
        ok = put(line);
    }
    return ok && put("\t</ReWireChannels>\n") && put("</ReWireDeviceDescription>\n");
}

bool ReWireDeviceDesc::writeFile(const char* path) const {
    VstPath file(path);
    VstFileStream stream(&file);
    if (!stream.open(VstFileStream::kModeWrite)) return false;
    // A failed write does not return early: the stream is still cut at its position and closed,
    // and only then is the failure reported.
    const bool ok = write(stream);
    // A stream opened for writing starts empty; where it cannot be cut, there is nothing beyond.
    stream.setSize(stream.tell());
    stream.close();
    return ok;
}

bool ReWireDeviceDesc::read(VstFileStream& stream) {
    // The limit is 16777216 bytes, which also keeps the later conversion of the length to 32 bits
    // exact.
    const int64 size = stream.getSize();
    // A description is a small text; anything larger is no description.
    if (size <= 0 || size > (int64(1) << 24)) return false;
    // The extra zero byte terminates the text behind the last character read.
    std::vector<char> text(std::size_t(size) + 1, 0);
    // With an item size of 1 the result counts bytes. A short read is not an error in itself;
    // whatever arrived is parsed.
    const int64 got = stream.readItems(text.data(), 1, size);
    if (got <= 0) return false;
    return parse(text.data(), std::int32_t(got));
}

bool ReWireDeviceDesc::readFile(const char* path) {
    if (!path || !path[0]) return false;
    VstPath file(path);
    VstFileStream stream(&file);
    if (!stream.open(VstFileStream::kModeRead)) return false;
    const bool ok = read(stream);
    stream.close();
    return ok;
}

// Elements are applied to the record as they are met, so a text refused halfway can leave it
// partly changed. This method does not reset the record itself.
bool ReWireDeviceDesc::parse(const char* text, std::int32_t length) {
    if (!text || length <= 0) return false;
    ReWireDeviceDescParser parser(*this, text, length);
    return parser.parse();
}

// Handles one element according to where it stands: state 0 is outside the root, 1 inside it, 2 in
// the device infos, 3 in the output infos and 4 in the channel list. An unknown element below the
// root keeps its parent's state, so it is passed over without failing. Returning false refuses the
// text.
bool ReWireDeviceDescParser::startElement(const char* name, bool empty, int count, const char** names,
                                          const char** values) {
    const int parent = state;
    int child = parent;
    if (parent == 0) {
        if (std::strcmp(name, "ReWireDeviceDescription") != 0) return false;
        child = 1;
    } else if (parent == 1 && std::strcmp(name, "ReWireDeviceInfos") == 0) {
        child = 2;
    } else if (parent == 1 && std::strcmp(name, "VSTOutputInfos") == 0) {
        child = 3;
    } else if (parent == 1 && std::strcmp(name, "ReWireChannels") == 0) {
        // Each list counts its channels from 0 again, since channel elements carry no index and
        // their order alone decides the slot.
        channelIndex = 0;
        const std::int32_t n = readNumber(attribute("numChannels", count, names, values));
        // Above the record's room the list is refused, and so is the description.
        if (n > ReWireDeviceDesc::kMaxChannels) return false;
        // A missing, unreadable or zero count leaves the present list in place.
        if (n > 0) desc.setChannelCount(n);
        child = 4;
    } else if ((parent == 2 || parent == 3) && std::strcmp(name, "info") == 0) {
        const char* key = attribute("name", count, names, values);
        const char* value = attribute("value", count, names, values);
        // An info element lacking either attribute is skipped and does not fail the description.
        if (key && value) desc.setInfo(key, value);
    } else if (parent == 4 && std::strcmp(name, "channel") == 0) {
        const char* channelName = attribute("name", count, names, values);
        const char* stereo = attribute("stereo", count, names, values);
        // A channel without a name still takes its slot, so the ones after it keep their
        // positions. With numChannels="2" a third element reaches index 2, which setChannel
        // refuses.
        desc.setChannel(channelIndex, channelName ? channelName : "", stereo && readNumber(stereo) != 0);
        // Grows only while in range: a long list cannot wrap the index.
        if (channelIndex < ReWireDeviceDesc::kMaxChannels) ++channelIndex;
    }
    // An element closed in its own tag has no content to parse, so the state stays the parent's.
    if (empty) return true;
    // The child's state holds only while its content is parsed. It is put back even after a
    // failure, so siblings are judged against the right parent.
    state = child;
    const bool ok = parseContent(name);
    state = parent;
    return ok;
}
