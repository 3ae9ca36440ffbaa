// Reads arbitrary bytes as an fxb bank file or an fxp program file through the plug-in's loaders.

#include "sampler/files/VstPath.h"
#include "fuzz/support/FuzzSampler.h"
#include "sampler/plugin/VstSampler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The first byte chooses the loader and its last argument. The rest goes to a temporary file,
// since both loaders take a path, and the file is removed after the load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    VstSampler* sampler = &fuzzSampler();
    static const std::string file = "/tmp/fuzz-plugin-file-" + std::to_string(getpid()) + ".fxb";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    VstPath path(file.c_str());
    // A first byte of 3 loads program 0 with the flag set, 2 a bank with program 1, and 0 a bank
    // with null.
    if ((data[0] & 1) != 0)
        sampler->loadProgramFile(&path, sampler->getProgram(0), (data[0] & 2) != 0);
    else
        sampler->loadBankFile(&path, (data[0] & 2) != 0 ? sampler->getProgram(1) : nullptr);
    std::remove(file.c_str());
    return 0;
}
