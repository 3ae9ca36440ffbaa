// Loads a skin from a set of files cut out of the input: the first part is "skin.xml", each line
// "--- name" starts the file of that name. The skin is loaded as the application loads it, with
// its includes to depth 2 and their conditions, its translations and its scheme (applied to a
// window scheme), then every resource is made from the files: bitmaps decoded from their bytes
// and the kinds made over them, cursors, bitmap fonts and window shapes.
#include "framework/files/FFileSystem.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FPath.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

// Files in memory by full path; streams read the bytes in place.
class MemoryFileSystem : public FFileSystem {
public:
    std::map<std::string, std::string> files;

    FStream* openRead(FPath* path, int32, int32*) override {
        const std::string* bytes = find(path);
        return bytes ? new FMemoryStream(const_cast<char*>(bytes->data()), int32(bytes->size())) : nullptr;
    }
    bool closeStream(FStream* stream) override {
        releaseObject(stream);
        return stream != nullptr;
    }
    bool exists(FPath* path) override { return find(path) != nullptr; }
    int64 getSize(FPath* path) override {
        const std::string* bytes = find(path);
        return bytes ? int64(bytes->size()) : 0;
    }

private:
    const std::string* find(FPath* path) const {
        if (!path) return nullptr;
        FTypes::String full;
        path->getFullPath(full);
        std::string name(full.str() ? full.str() : "");
        while (!name.empty() && name[0] == '/')
            name.erase(0, 1);
        const auto found = files.find(name);
        return found == files.end() ? nullptr : &found->second;
    }
};

void split(const std::string& input, MemoryFileSystem& fs) {
    static const std::string kMark = "\n--- ";
    std::string name = "skin.xml";
    size_t start = 0;
    for (;;) {
        const size_t mark = input.find(kMark, start);
        fs.files[name] = input.substr(start, mark == std::string::npos ? std::string::npos : mark - start);
        if (mark == std::string::npos) return;
        const size_t nameStart = mark + kMark.size();
        const size_t lineEnd = input.find('\n', nameStart);
        name = input.substr(nameStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - nameStart);
        if (lineEnd == std::string::npos) {
            fs.files[name].clear();
            return;
        }
        start = lineEnd + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzzfolder::root();
        auto* scheme = new UScheme;
        UScheme::setApplicationScheme(scheme);
        scheme->release();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20)) return 0;
    auto* fs = new MemoryFileSystem;
    split(std::string(reinterpret_cast<const char*>(data), size), *fs);
    UIWizard wizard(false);
    wizard.addSkinDefine("WIN");
    if (UIDescription* description = wizard.loadDescription(fs, FPath("skin.xml", FPath::kFile), 0)) {
        description->preloadResources();
        description->loadSchemeCursors();
        FTagNode* resources = description->getRoot()->getResources();
        for (int32 i = 0; i < resources->countChildren(); ++i) {
            const FTagNode* node = resources->getChild(i);
            const char* name = node->getName().str();
            if (node->getType() == FTagNode::kShape) description->getWindowShape(name);
            if (node->getType() == FTagNode::kBitmapFont) description->getBitmapFont(name);
            if (node->getType() == FTagNode::kCursor) description->getCursor(name);
        }
        description->getPreviewBitmap();
        description->release();
    }
    fs->release();
    // What a skin installs outlives it: the translations it loaded and the cursors of its scheme.
    UTranslator::get().reset();
    for (int32 i = 0; i < UCursor::kStandardCount; ++i)
        UCursor::registerCursor(i, nullptr);
    fuzzfolder::deliverPosted();
    return 0;
}
