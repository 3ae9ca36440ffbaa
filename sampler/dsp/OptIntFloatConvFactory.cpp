/*
 * Finds a converter module beside the running code, accepts it only if its check function answers
 * the expected interface version, and then obtains converters through its create function. One
 * process-wide factory is built and loaded on first use, which a static below forces at start-up.
 * createIntFloatConverter passes in a built-in converter as the fallback, so it still has one to
 * return when no module was taken.
 */
#include "sampler/dsp/OptIntFloatConvFactory.h"

#include "framework/foundation/FSharedLibrary.h"
#include "framework/foundation/FTypesString.h"
#include "sampler/dsp/IntFloatConverterGeneric.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

namespace {

using CheckEntry = int32 (*)();
using CreateEntry = IntFloatConverter* (*)(IntFloatConverter* fallback, int32 argument);

constexpr const char* kInterfaceName = "IntFloatConverter";

// The folder of the module holding this code, with its trailing '/'; empty when unknown.
std::string defaultFolder() {
    FTypes::String module;
    if (!FSharedLibrary::getModulePath(module)) return {};
    std::string_view path(module.str());
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // The slash stays so that the module name can be appended directly: "/a/b.so" gives "/a/".
    return std::string(path.substr(0, slash + 1));
}

// The comma expression makes the call for its side effect during static initialisation.
[[maybe_unused]] const bool loadedAtStart = (getOptIntFloatConvFactory(), true);

} // namespace

bool OptIntFloatConvFactory::load(const char* folder) {
    unload();
    char checkName[256];
    char createName[256];
    std::snprintf(checkName, sizeof(checkName), "Check%s", kInterfaceName);
    std::snprintf(createName, sizeof(createName), "Create%s", kInterfaceName);

    std::string path;
    if (folder) {
        path = folder;
        path += '/';
    } else {
        path = defaultFolder();
        // Without a folder the bare name would be left to the system's library search.
        if (path.empty()) return false;
    }
    path += kModuleName;

    module = std::make_unique<FSharedLibrary>(path.c_str(), true);
    auto check = reinterpret_cast<CheckEntry>(module->loaded ? module->getSymbol(checkName) : nullptr);
    // createEntry is set only after this check, so a non-null entry belongs to an accepted module.
    if (!check || check() != kInterfaceVersion) {
        unload();
        return false;
    }
    createEntry = module->getSymbol(createName);
    return true;
}

void* OptIntFloatConvFactory::create(void* fallback, int32 argument) {
    return createConverter(static_cast<IntFloatConverter*>(fallback), argument);
}

IntFloatConverter* OptIntFloatConvFactory::createConverter(IntFloatConverter* fallback, int32 argument) {
    if (!createEntry) return fallback;
    IntFloatConverter* converter = reinterpret_cast<CreateEntry>(createEntry)(fallback, argument);
    return converter ? converter : fallback;
}

bool OptIntFloatConvFactory::getInfoText(int32 code, char* buffer, int32 size) {
    return OptFactory::getInfoText(code, buffer, size);
}

OptIntFloatConvFactory& getOptIntFloatConvFactory() {
    static OptIntFloatConvFactory factory;
    // A second local static makes load run once, after the factory exists, even when several
    // threads arrive together.
    static const bool loaded = factory.load(nullptr);
    (void)loaded;
    return factory;
}

IntFloatConverter* createIntFloatConverter() {
    IntFloatConverter* fallback = new (std::nothrow) IntFloatConverterGeneric;
    if (!fallback) return nullptr;
    return getOptIntFloatConvFactory().createConverter(fallback, 0);
}

bool getConverterInfoText(char* buffer, int32 size) {
    // A converter is made only to ask for its info code and is deleted before returning.
    IntFloatConverter* converter = createIntFloatConverter();
    if (!converter) {
        if (buffer && size > 0) buffer[0] = 0;
        return false;
    }
    bool result = getOptIntFloatConvFactory().getInfoText(converter->getInfoCode(), buffer, size);
    delete converter;
    return result;
}
