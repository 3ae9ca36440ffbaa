// Loading a skin from its compiled cache against parsing its XML and decoding its pictures: the
// cache is there to make this cheap, at least three times faster than the XML.

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/ui/drawing/QuartzGraphicHandler.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UImageFile.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatFolders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kBitmaps = 8;
constexpr int kTemplates = 40;

// A skin folder with PNG pictures and templates of views, and a preferences folder for its cache.
struct Fixture {
    // The steps depend on each other: the preferences folder is set before the cache is saved, the
    // pictures are written before the XML that names them is loaded, and source is set before
    // loadXml dereferences it. The wizard's member initializer has already run by then, so the
    // body can use it.
    Fixture() {
        char pattern[] = "/tmp/compiled-skin-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv(plat::kPreferencesFolderVariable, (root + "/prefs").c_str(), 1);
        std::filesystem::create_directories(root + "/prefs");
        QuartzGraphicHandler::registerAll();
        std::string xml = "<skin><header><info name=\"Skin-Name\" value=\"Bench\"/></header><resources>";
        for (int b = 0; b < kBitmaps; ++b) {
            UDIBitmap picture(UPoint(128, 128), 32);
            // Mixing in b makes the pictures differ, and the shifted term varies the pattern along
            // the buffer: with b = 0, byte 1 is 31, and byte 128 is 3968 ^ 1 = 3969, stored as
            // 129.
            for (int32 i = 0; i < picture.getRowBytes() * 128; ++i)
                picture.getBuffer()[i] = uint8((i * 31 + b) ^ (i >> 7));
            FNPath path((root + "/p" + std::to_string(b) + ".png").c_str(), FPath::kFile);
            writeImageFile(&picture, &path, false, 0);
            xml += "<bitmap name=\"p" + std::to_string(b) + "\" path=\"p" + std::to_string(b) + ".png\"/>";
        }
        xml += "</resources><scheme><color name=\"accent\" value=\"#112233\"/></scheme><templates>";
        for (int t = 0; t < kTemplates; ++t) {
            xml += "<template name=\"T" + std::to_string(t) + "\" size=\"0,0,400,300\">";
            // Twenty rounds of three elements in each of 40 templates make 2400 elements to parse.
            // The left edge follows v, so round 3 has the size "3,10,50,20".
            for (int v = 0; v < 20; ++v)
                xml += "<view name=\"v" + std::to_string(v) + "\" size=\"" + std::to_string(v) +
                       ",10,50,20\" title=\"View\"/><image bitmap=\"p1\"/><text style=\"bold\" units=\"Hz\"/>";
            xml += "</template>";
        }
        xml += "</templates></skin>";
        std::ofstream(root + "/skin.xml", std::ios::binary) << xml;
        source = new FNPath((root + "/skin.xml").c_str(), FPath::kFile);
        // Saving the cache here, from the loaded XML, lets BM_SkinFromCache run alone under a
        // benchmark filter.
        UIDescription* loaded = loadXml();
        saveCompiledSkin(loaded, source);
        loaded->release();
    }
    ~Fixture() {
        source->release();
        // The error_code overload reports a failed removal through its argument, so the destructor
        // does not throw for it.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // The caller owns the description returned and must release it; it is null when the skin did
    // not load. Preloading the resources here puts the pictures into the XML side of the
    // comparison, and the file system is released only after that.
    UIDescription* loadXml() {
        FPath skinFile;
        FFileSystem* files = UIWizard::openSkinFileSystem(*source, skinFile);
        UIDescription* description = wizard.loadDescription(files, skinFile, 0);
        if (description) description->preloadResources();
        if (files) files->release();
        return description;
    }

    std::string root;
    FNPath* source = nullptr;
    UIWizard wizard{false};
};

// Built on the first call and shared by both benchmarks, which call it ahead of their loops so
// that writing the skin and its cache stays out of the timing.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_SkinFromXml(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        UIDescription* description = f.loadXml();
        if (!description) {
            state.SkipWithError("the XML skin did not load");
            return;
        }
        // Released inside the loop, so both benchmarks time the teardown of the description as
        // well as its loading.
        description->release();
    }
}
BENCHMARK(BM_SkinFromXml)->Unit(benchmark::kMillisecond);

void BM_SkinFromCache(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // The cache is looked up by the XML file's path, the same one it was saved under.
        UIDescription* description = loadCompiledSkin(f.source, false);
        if (!description) {
            state.SkipWithError("the compiled skin did not load");
            return;
        }
        description->release();
    }
}
BENCHMARK(BM_SkinFromCache)->Unit(benchmark::kMillisecond);

} // namespace
