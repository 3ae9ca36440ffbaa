// Reads arbitrary bytes as the chunk of a program or bank file behind a valid header of ours (the
// first byte chooses which) and lists what the browser skims of it, folder by folder.

#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/plugin/VstSamplerID.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void word(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Lists the node's children and theirs, a few levels down.
size_t walk(BrowserNode* node, int depth) {
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    node->getChildren(children);
    size_t count = size_t(children.getCount());
    if (depth < 3)
        for (int32 i = 0; i < children.getCount(); i++)
            count += walk(static_cast<BrowserNode*>(children.at(i)), depth + 1);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const bool bank = data[0] & 1;
    std::vector<uint8_t> file;
    file.insert(file.end(), {'C', 'c', 'n', 'K'});
    word(file, uint32_t(size));
    file.insert(file.end(), {'F', bank ? uint8_t('B') : uint8_t('P'), 'C', 'h'});
    word(file, 1);
    word(file, uint32_t(VstSamplerID::getUniqueID()));
    word(file, 1);
    word(file, 1);
    file.resize(file.size() + (bank ? 128 : 28));
    word(file, uint32_t(size - 1));
    file.insert(file.end(), data + 1, data + size);

    static const std::string name =
        (std::filesystem::temp_directory_path() / ("ProgramFileSkim-" + std::to_string(getpid()))).string();
    const std::string path = name + (bank ? ".fxb" : ".fxp");
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    auto* fnPath = new FNPath(path.c_str(), FPath::kFile);
    BrowserNode* node = bank ? static_cast<BrowserNode*>(new VstBankNode(nullptr, fnPath))
                             : static_cast<BrowserNode*>(new VstProgramNode(nullptr, fnPath));
    // Every row stands for at least a zone or patch chunk's header in the file.
    if (walk(node, 0) * 16 > file.size()) __builtin_trap();
    node->release();
    std::remove(path.c_str());
    return 0;
}
