// Opens arbitrary bytes as a resource file and extracts everything into a temporary folder in
// which links to a folder and to a file outside it already stand ("up" and "a.txt"; the seeds
// name entries after them). Nothing may be written outside the target: the folder beside it keeps
// exactly its one file with its bytes.
#include "framework/files/FCompressionStream.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kVictimText = "must stay";

void prepare(const std::string& target, const std::string& outside) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
    fs::remove_all(outside, ignored);
    fs::create_directories(target);
    fs::create_directories(outside);
    std::ofstream(outside + "/victim.txt") << kVictimText;
    fs::create_directory_symlink("../outside", target + "/up");
    fs::create_symlink("../outside/victim.txt", target + "/a.txt");
}

void checkOutside(const std::string& outside) {
    int entries = 0;
    for (const auto& item : fs::directory_iterator(outside)) {
        (void)item;
        entries++;
    }
    std::ifstream in(outside + "/victim.txt", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (entries != 1 || content.str() != kVictimText) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        FNFileSystem::getNative().makeProcessWide();
        PZlibEngine::registerComponent();
        FCompressionStream::setCompressionAlertEnabled(false);
        return true;
    }();
    (void)ready;
    if (size > (1u << 16)) return 0;
    const std::string target = fuzzfolder::root() + "/target";
    const std::string outside = fuzzfolder::root() + "/outside";
    prepare(target, outside);

    std::vector<std::uint8_t> bytes(data, data + size);
    auto* memory = new FMemoryStream;
    if (!bytes.empty()) memory->write(bytes.data(), int64(bytes.size()));
    memory->rewind();
    auto* archive = new FResourceArchive(memory);
    if (archive->open()) {
        FNPath folder(target.c_str(), FPath::kFolder);
        archive->extractAll(&folder, nullptr);
        archive->close();
    }
    archive->release();
    memory->release();
    checkOutside(outside);
    fuzzfolder::deliverPosted();
    return 0;
}
