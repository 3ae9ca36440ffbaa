/*
 * Turns the bytes of a drum-kit script into checked records. readKitScript reads the header and
 * the kit's words, then calls readRecord until one is rejected. A single FieldReader carries the
 * position through all of it, so fields must be read in exactly the order they stand in the text.
 * Numbers come back as -1 when unusable, and readRecord decides for each field whether that
 * rejects the record or selects a default.
 */
#include "sampler/files/KitScriptReader.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32 kMaxDigits = 10;
constexpr int32 kMaxLength = 1999999999;

bool isWordChar(uint8 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
           c == '\\';
}

// Fields read one byte at a time; every byte outside a field's alphabet is skipped.
class FieldReader {
public:
    FieldReader(const uint8* bytes, size_t count) : data(bytes), size(count) {}

    // Up to limit characters; true when one was kept and the file did not end.
    bool word(std::string& out, size_t limit) {
        out.clear();
        while (at < size) {
            const uint8 c = data[at++];
            // Only a comma ends a field; line breaks are skipped like other foreign bytes. Leading
            // spaces are dropped and later ones kept, so a line break followed by " Kick 1," gives
            // "Kick 1".
            if (c == ',') return !out.empty();
            if (isWordChar(c) || (c == ' ' && !out.empty())) {
                out.push_back(char(c));
                if (out.size() >= limit) return true;
            }
        }
        return false;
    }

    // Digits (and with fraction one '.') up to a comma; -1 for none, a '-', too many digits, a
    // value out of range or the end of the file.
    double number(bool fraction) {
        std::string text;
        int32 digits = 0;
        while (at < size) {
            const uint8 c = data[at++];
            if (c == ',') {
                if (digits == 0) return -1.0;
                return fraction ? std::strtod(text.c_str(), nullptr) : double(std::strtoll(text.c_str(), nullptr, 10));
            }
            if (c == '-') return -1.0;
            if ((c >= '0' && c <= '9') || (fraction && c == '.')) {
                text.push_back(char(c));
                if (c != '.' && ++digits > kMaxDigits) return -1.0;
                // Points are not counted as digits, so this bounds a run of them: the text never
                // grows past 18 characters.
                if (text.size() > size_t(kMaxDigits) + 8) return -1.0;
            }
        }
        return -1.0;
    }

    int32 integer() {
        const double value = number(false);
        // Ten digits can reach 9999999999. The range is tested before the cast, since converting a
        // double that int32 cannot hold is undefined.
        return value > double(INT32_MAX) ? -1 : int32(value);
    }

    float real() {
        const double value = number(true);
        return value > 1e30 ? -1.0f : float(value);
    }

private:
    const uint8* data;
    size_t size;
    size_t at = 0;
};

// The record's fields in order; false at the first that rejects it.
bool readRecord(FieldReader& in, KitScriptRecord& r) {
    r.number = in.integer();
    // The end of the text also arrives here as -1, which is how the record loop normally stops.
    if (r.number < 1) return false;
    r.start = in.integer();
    if (r.start < 0) return false;
    r.length = in.integer();
    if (r.length <= 0 || r.length > kMaxLength) r.length = -1;
    r.key = in.integer();
    if (r.key < 1 || r.key > 127) return false;
    if (!in.word(r.name, 64)) return false;
    // This is the last field that can reject the record. Everything after it falls back to a
    // default, so a text ending here still yields a sound.
    if (!in.word(r.file, 128)) return false;
    r.velocityLow = in.integer();
    r.velocityHigh = in.integer();
    // A high velocity of 0 means no upper limit: 100 and 0 become 100 to 127. A reversed pair such
    // as 90 and 40 opens to the full range below.
    if (r.velocityHigh == 0) r.velocityHigh = 127;
    if (r.velocityLow < 0 || r.velocityLow > 127 || r.velocityHigh < 0 || r.velocityHigh > 127 ||
        r.velocityHigh < r.velocityLow) {
        r.velocityLow = 0;
        r.velocityHigh = 127;
    }
    const int32 keyLow = in.integer();
    const int32 keyHigh = in.integer();
    // The range must contain the sound's own key: for key 60, 48 to 72 is kept, while 61 to 72
    // shrinks to 60 alone.
    const bool rangeHolds = keyLow >= 0 && keyHigh >= 0 && keyLow <= r.key && r.key <= keyHigh && keyHigh <= 127;
    r.keyLow = rangeHolds ? keyLow : r.key;
    r.keyHigh = rangeHolds ? keyHigh : r.key;
    for (float* gain : {&r.gainA, &r.gainB}) {
        const float value = in.real();
        *gain = value > 0.0f && value < 8.0f ? value : 1.0f;
    }
    // An unreadable group of -1 becomes 0, and 20 becomes 15.
    r.group = std::clamp(in.integer(), 0, 15);
    const int32 voices = in.integer();
    r.voices = voices <= 0 ? 16 : std::min(voices, 128);
    return true;
}

} // namespace

bool readKitScript(const uint8* data, size_t size, KitScript& out) {
    out = KitScript();
    if (!data || size > kMaxKitScriptSize) return false;
    FieldReader in(data, size);
    std::string header, unused;
    if (!in.word(header, 128) || header != "vst samples") return false;
    if (!in.word(out.kitName, 256) || !in.word(out.samplesFolder, 256) || !in.word(unused, 256)) return false;
    // Each turn starts from a fresh record, so no value carries over from the sound before. A
    // script without any sound still succeeds.
    for (KitScriptRecord record; readRecord(in, record); record = KitScriptRecord())
        out.records.push_back(record);
    return true;
}
