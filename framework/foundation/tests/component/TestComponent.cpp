// A component bundle for the registry tests: a factory of two classes behind the entry points a
// bundle exports. "Test Gain" keeps one number as its state; "Test Noise" has no state. When
// SAMPLER_TEST_COMPONENT_LOG names a file, the entry and exit calls append a line to it, so tests
// can tell whether the code was loaded. SAMPLER_TEST_COMPONENT_FLAGS sets the factory's flags.

#include "framework/attributes/IObjectPersistence.h"
#include "framework/foundation/IModuleFactory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr FUID kGainClass{0x5A1E0001, 0x11112222, 0x33334444, 0x55556666};
constexpr FUID kNoiseClass{0x5A1E0002, 0x77778888, 0x9999AAAA, 0xBBBBCCCC};
constexpr const char* kGainKey = "Gain";

void logLine(const char* text) {
    const char* file = std::getenv("SAMPLER_TEST_COMPONENT_LOG");
    if (!file || !file[0]) return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fputs(text, out);
        std::fputc('\n', out);
        std::fclose(out);
    }
}

template <size_t N> void copyText(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = 0;
}

// Reference counting shared by the test classes.
template <class Interface> class Counted : public Interface {
public:
    uint32 addRef() override { return ++count; }
    uint32 release() override {
        uint32 left = --count;
        if (left == 0) delete this;
        return left;
    }
    virtual ~Counted() = default;

protected:
    bool answer(const TUID iid, void** obj, const FUID& own, FUnknown* self) {
        if (FUnknown::iid == iid || own == iid) {
            addRef();
            *obj = self;
            return true;
        }
        return false;
    }

private:
    std::atomic<uint32> count{1};
};

class GainComponent final : public Counted<IObjectPersistence> {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (answer(iid, obj, IObjectPersistence::iid, this)) return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    int32 getClassID(char* classId) override {
        std::memcpy(classId, kGainClass.getData(), 16);
        return kResultOk;
    }
    int32 saveState(IAttributes* attributes) override {
        if (!attributes) return kInvalidArgument;
        return attributes->setBinaryData(kGainKey, &gain, sizeof gain, true);
    }
    int32 loadState(IAttributes* attributes) override {
        int32 value = 0;
        if (!attributes || attributes->getBinaryData(kGainKey, &value, sizeof value) != kResultOk) return kResultFalse;
        gain = value;
        return kResultOk;
    }

private:
    int32 gain = 0;
};

class NoiseComponent final : public Counted<FUnknown> {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid == iid) {
            addRef();
            *obj = static_cast<FUnknown*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
};

class Factory final : public Counted<IModuleFactory2> {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (answer(iid, obj, IModuleFactory2::iid, this) || answer(iid, obj, IModuleFactory::iid, this))
            return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    int32 getFactoryInfo(FFactoryInfo* info) override {
        if (!info) return kInvalidArgument;
        copyText(info->vendor, "Test Vendor");
        copyText(info->url, "http://components.invalid");
        // A field filled to its end without a terminator.
        std::memset(info->email, 'm', sizeof info->email);
        const char* flags = std::getenv("SAMPLER_TEST_COMPONENT_FLAGS");
        info->flags = flags ? std::atoi(flags) : 0;
        return kResultOk;
    }
    int32 countClasses() override { return 2; }
    int32 getClassInfo(int32 index, FPluginClassInfo* info) override {
        FPluginClassInfo2 full{};
        int32 result = getClassInfo2(index, &full);
        if (result != kResultOk) return result;
        std::memcpy(info->cid, full.cid, sizeof info->cid);
        info->cardinality = full.cardinality;
        std::memcpy(info->category, full.category, sizeof info->category);
        std::memcpy(info->name, full.name, sizeof info->name);
        return kResultOk;
    }
    int32 getClassInfo2(int32 index, FPluginClassInfo2* info) override {
        if (!info || index < 0 || index > 1) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        if (index == 0) {
            std::memcpy(info->cid, kGainClass.getData(), 16);
            info->cardinality = FPluginClassInfo::kSingleInstance;
            copyText(info->category, "Test Effect");
            copyText(info->name, "Test Gain");
            info->classFlags = 4;
            copyText(info->subCategories, "Fx|Dynamics");
            copyText(info->vendor, "Gain Maker");
            copyText(info->version, "1.2.3");
            copyText(info->sdkVersion, "SDK 2.0");
        } else {
            std::memcpy(info->cid, kNoiseClass.getData(), 16);
            info->cardinality = 16;
            copyText(info->category, "Test Source");
            copyText(info->name, "Test Noise");
        }
        return kResultOk;
    }
    int32 createInstance(const char* cid, const char* iid, void** obj) override {
        if (!cid || !iid || !obj) return kInvalidArgument;
        *obj = nullptr;
        FUnknown* made = nullptr;
        if (std::memcmp(cid, kGainClass.getData(), 16) == 0)
            made = new GainComponent;
        else if (std::memcmp(cid, kNoiseClass.getData(), 16) == 0)
            made = new NoiseComponent;
        if (!made) return kResultFalse;
        int32 result = made->queryInterface(reinterpret_cast<const uint8*>(iid), obj);
        made->release();
        return result;
    }
};

} // namespace

TEST_EXPORT bool bundleEntry(void*) {
    logLine("entry");
    return true;
}

TEST_EXPORT bool bundleExit() {
    logLine("exit");
    return true;
}

TEST_EXPORT IModuleFactory* GetPluginFactory() {
    return new Factory;
}
