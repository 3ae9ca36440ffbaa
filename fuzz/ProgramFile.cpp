// Takes arbitrary bytes as a program or bank file: recognised with and without a sampler, its
// category read, written in place and read back. A category write changes four bytes inside the
// file and nothing else.
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstProgramFile.h"

#include "support/FuzzFolder.h"
#include "support/FuzzSampler.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzzfolder::root() + "/program.fxp";
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    VstPath path(file.c_str());
    const VstSampler* sampler = &fuzzSampler();
    isProgramFile(&path, nullptr);
    isProgramFile(&path, sampler);
    isBankFile(&path, nullptr);
    isBankFile(&path, sampler);

    VsPatchCategory category;
    const bool read = programFileCategory(&path, category, false, nullptr);
    VsPatchCategory written{int16(category.main ^ 0x5A5A), int16(category.sub + 1)};
    if (programFileCategory(&path, written, true, nullptr)) {
        if (!read) __builtin_trap();
        const std::vector<char> after = contents(file);
        if (after.size() != size) __builtin_trap();
        std::size_t changed = 0;
        for (std::size_t i = 0; i < size; ++i)
            changed += after[i] != char(data[i]);
        if (changed > 4) __builtin_trap();
        VsPatchCategory back;
        if (!readProgramFileCategory(path, back) || back != written) __builtin_trap();
    } else if (read) {
        __builtin_trap();
    }
    return 0;
}
