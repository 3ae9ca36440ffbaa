/*
 * Keeps a program's name and parameter array, fills both from a preset record and writes the
 * values out as source text. Loops and bounds checks run on count, which rises above 0 only once
 * the array is allocated, so a failed allocation acts as a program without parameters. Texts go
 * through copyText, which clears the rest of the field, so nothing of a longer earlier text stays
 * behind.
 */
#include "sampler/dsp/VstProgram.h"

#include "sampler/files/VstFileStream.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string>

namespace {

// Up to size - 1 characters of text, zero-terminated; null is empty.
void copyText(char* target, int32 size, const char* text, int32 available) {
    int32 n = 0;
    if (text)
        while (n < size - 1 && n < available && text[n])
            ++n;
    if (n > 0) std::memcpy(target, text, size_t(n));
    std::memset(target + n, 0, size_t(size - n));
}

constexpr int32 kUnbounded = 0x7fffffff;

} // namespace

VstProgram::VstProgram(int32 parameterCount) {
    if (parameterCount > 0) {
        parameters = new (std::nothrow) Parameter[size_t(parameterCount)];
        if (parameters) count = parameterCount;
    }
}

VstProgram::VstProgram(const VstProgram& other) : VstPlugObject(other) {
    std::memcpy(name, other.name, sizeof name);
    if (other.count > 0) {
        parameters = new (std::nothrow) Parameter[size_t(other.count)];
        if (parameters) {
            count = other.count;
            std::memcpy(parameters, other.parameters, size_t(count) * sizeof(Parameter));
        }
    }
}

VstProgram::~VstProgram() {
    delete[] parameters;
}

const VstProgram::Parameter* VstProgram::getParameter(int32 index) const {
    return index >= 0 && index < count ? &parameters[index] : nullptr;
}

void VstProgram::setParameter(int32 index, float value, const char* secondText, const char* firstText) {
    if (index < 0 || index >= count) return;
    Parameter& p = parameters[index];
    p.value = value;
    p.index = index;
    copyText(p.firstText, kTextSize, firstText, kUnbounded);
    copyText(p.secondText, kTextSize, secondText, kUnbounded);
}

bool VstProgram::writeValues(VstFileStream& stream) const {
    // The text is built whole and written in one call, so one length comparison covers it; with
    // nine parameters, line breaks fall before indices 0 and 8.
    std::string text = "  {";
    // The longest finite float needs 49 characters: a sign, 39 digits, the point and 8 decimals.
    char number[64];
    for (int32 i = 0; i < count; ++i) {
        if (i % 8 == 0) text += "\n    ";
        // Fixed notation with eight decimals, whatever locale the process has set.
        auto result =
            std::to_chars(number, number + sizeof number, double(parameters[i].value), std::chars_format::fixed, 8);
        text += ' ';
        text.append(number, result.ec == std::errc() ? result.ptr : number);
        text += "f,";
    }
    text += "\n  },\n";
    return stream.write(text.data(), int64(text.size())) == int64(text.size());
}

bool VstProgram::loadPreset(const void* record, int64 recordSize) {
    // Summed in 64 bits, so a large count cannot overflow; two parameters need 48 + 8 = 56 bytes.
    if (!record || recordSize < kPresetValuesOffset + int64(count) * int64(sizeof(float))) return false;
    const char* bytes = static_cast<const char*>(record);
    copyText(name, kNameSize, bytes, kPresetValuesOffset);
    // Copied bytewise, as the record need not be aligned for float; each parameter's index and
    // texts stay.
    for (int32 i = 0; i < count; ++i)
        std::memcpy(&parameters[i].value, bytes + kPresetValuesOffset + size_t(i) * sizeof(float), sizeof(float));
    return true;
}
