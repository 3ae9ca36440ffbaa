/*
 * Gives the tests of stored defaults something to save and ways to look at the result. One object
 * saves and loads three values, as attributes or in a binary form, and counts its loads; two
 * others make reference counting visible. A byte builder makes data in the older layout, small
 * helpers write files and read them back, and a fixture sets up the folders they live in.
 */
#pragma once

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FStream.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"

#include "framework/files/tests/BaseFolders.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace defaultstest {

using Bytes = std::vector<uint8>;

// An object that counts its live instances, to show every reference the store adds or drops.
class Counted : public CmObject {
public:
    Counted() { live++; }
    // Without this constructor a copy would leave live alone while the destructor still lowers it,
    // so one clone made and released would leave the count one short.
    Counted(const Counted& other) : CmObject(other) { live++; }
    ~Counted() override { live--; }
    CmObject* clone() const override { return new Counted(*this); }
    static inline int live = 0;
};

// A foreign interface: no framework object behind it, no counting.
class Foreign : public FUnknown {
public:
    virtual ~Foreign() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++references; }
    // Nothing is deleted at 0, so an instance can live on the stack and references can still be
    // read afterwards.
    uint32 release() override { return --references; }
    int references = 1;
};

// An auto-saver watching three values of the user interface. Its binary form (for the older
// defaults file) is an int32 volume, a double pan and a sized text for the mode.
class MixerSettings : public CmObject {
    CM_DECLARE_CLASS(MixerSettings, CmObject)
public:
    MixerSettings() : volume(0, 100), pan(-1.f, 1.f), mode(kModes) {}

    bool storeAttributes(FAttributes& attributes) override {
        // Refusing comes before the first set, so a refused save leaves the attributes untouched.
        if (refuse) return false;
        FString text;
        mode.toString(text);
        attributes.setInt("Volume", volume.getValue());
        attributes.setFloat("Pan", pan.getFloat());
        attributes.setString("Mode", text, true);
        return true;
    }
    bool loadAttributes(FAttributes& attributes) override {
        int32 storedVolume = 0;
        double storedPan = 0;
        // A value with no stored attribute keeps what it has, and the load still counts.
        if (attributes.getInt("Volume", storedVolume)) volume.setValue(storedVolume);
        if (attributes.getFloat("Pan", storedPan)) pan.setFloat(float(storedPan));
        if (const char* text = attributes.getString("Mode")) mode.selectString(text);
        loads++;
        return true;
    }
    bool read(FArchive& archive) override {
        FStream* stream = archive.getStream();
        int32 storedVolume = 0;
        double storedPan = 0;
        FString text;
        // All three are read into locals before any value is set, so data that ends early changes
        // no value and does not raise loads.
        if (!stream || !stream->readInt32(&storedVolume) || !stream->readDouble(&storedPan) ||
            !text.readStream(*stream))
            return false;
        volume.setValue(storedVolume);
        pan.setFloat(float(storedPan));
        mode.selectString(text.str());
        loads++;
        return true;
    }

    UIntValue volume;
    UFloatValue pan;
    UStringListValue mode;
    bool refuse = false;
    int loads = 0;

    static constexpr const char* kModes[] = {"Mono", "Stereo", "Surround", nullptr};
};

// Stored bytes, little-endian as the older defaults file keeps them.
struct Out {
    Bytes b;
    Out& raw(const void* data, size_t n) {
        auto* p = static_cast<const uint8*>(data);
        b.insert(b.end(), p, p + n);
        return *this;
    }
    Out& u8s(std::initializer_list<uint8> bytes) { return raw(std::data(bytes), bytes.size()); }
    Out& i16(int16 v) { return u8s({uint8(v), uint8(uint16(v) >> 8)}); }
    // Shifting puts the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0,
    // 0.
    Out& i32(int32 v) {
        const auto u = uint32(v);
        return u8s({uint8(u), uint8(u >> 8), uint8(u >> 16), uint8(u >> 24)});
    }
    // Copies the bits of the double and writes the low half first, so 1.0 ends in the bytes F0 3F.
    Out& f64(double v) {
        uint64 u = 0;
        std::memcpy(&u, &v, 8);
        i32(int32(uint32(u)));
        return i32(int32(uint32(u >> 32)));
    }
    // The length counts the closing zero: "Mono" gives 5, 0, 0, 0, the four letters and a 0, nine
    // bytes in all.
    Out& sized(const char* text) { return i32(int32(std::strlen(text) + 1)).raw(text, std::strlen(text) + 1); }
    Out& bytes(const Bytes& more) { return raw(more.data(), more.size()); }
    size_t size() const { return b.size(); }
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back right after.
inline void writeFile(const std::string& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The base folders in a temporary folder, with the native file system serving every file.
class DefaultsFolders : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        FNFileSystem::getNative().makeProcessWide();
        folder("prefs");
    }
    bool present(const std::string& relative) const {
        struct stat status {};
        // lstat does not follow links, so a link counts as present even when its target is gone.
        return lstat(at(relative).c_str(), &status) == 0;
    }
};

} // namespace defaultstest
