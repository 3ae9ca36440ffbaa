// The content database: a scan of 5,000 files in 100 folders into a fresh database (the budget is
// 1.5 s; files_per_s to compare with bench/autobrowse_scan_baseline.py, which walks the same tree
// into the same table), and one look-up by name among 100,000 rows (the budget is 100 us).

#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/VstFileNode.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FMessenger.h"
#include "platform/PlatFolders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path scratch() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "autobrowse-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv(plat::kPreferencesFolderVariable, (pattern + "/prefs").c_str(), 1);
        std::filesystem::create_directories(pattern + "/prefs");
        VstFileTypes::registerAll();
        return std::filesystem::path(pattern);
    }();
    return root;
}

void freshDatabase() {
    AutoBrowseDB::destroyInstance();
    const std::string file = (scratch() / "prefs" / AutoBrowseDB::kFileName).string();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file + suffix);
}

// Minimal RIFF/WAVE headers: the scan enters files by their type, not their length.
std::filesystem::path makeTree() {
    const std::filesystem::path tree = scratch() / "tree";
    if (std::filesystem::exists(tree)) return tree;
    for (int folder = 0; folder < 100; ++folder) {
        const std::filesystem::path at = tree / ("Folder " + std::to_string(folder));
        std::filesystem::create_directories(at);
        for (int file = 0; file < 50; ++file)
            std::ofstream(at / ("Sample " + std::to_string(file) + ".wav")) << "RIFF\x24\0\0\0WAVEfmt ";
    }
    return tree;
}

void BM_ScanFiveThousandFiles(benchmark::State& state) {
    const std::filesystem::path tree = makeTree();
    for (auto _ : state) {
        state.PauseTiming();
        freshDatabase();
        auto* controller = new AutoBrowseController(nullptr);
        FNPath folder(tree.c_str(), FPath::kFolder);
        controller->addFolder(folder);
        state.ResumeTiming();
        controller->scanAll();
        state.PauseTiming();
        // Every folder holds a "Sample 0.wav": 100 rows when the walk entered everything.
        AutoBrowseDB::FileFinder finder(*AutoBrowseDB::instance());
        finder.setFileName("Sample 0.wav");
        int found = 0;
        while (FPath* path = finder.next()) {
            path->release();
            ++found;
        }
        state.counters["folders"] = found;
        state.counters["files_per_s"] =
            benchmark::Counter(5000, benchmark::Counter::kIsIterationInvariantRate);
        // Beside the time per scan, in the same unit.
        state.counters["budget_ms"] = 1500;
        // The texts the walk posted for the dialog.
        if (FMessenger::instance) FMessenger::instance->cancelMessages(controller, nullptr);
        controller->release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanFiveThousandFiles)->Unit(benchmark::kMillisecond);

void BM_LookUpByNameAmongManyRows(benchmark::State& state) {
    freshDatabase();
    AutoBrowseDB* db = AutoBrowseDB::instance();
    db->beginTransaction();
    for (int folder = 0; folder < 100; ++folder) {
        FNPath parent(("/content/Folder " + std::to_string(folder)).c_str(), FPath::kFolder);
        AutoBrowseDB::FolderStack chain(&parent);
        for (int file = 0; file < 1000; ++file) {
            FNPath item(
                ("/content/Folder " + std::to_string(folder) + "/Sample " + std::to_string(file) + ".wav").c_str(),
                FPath::kFile);
            db->addFile(item, -1, chain);
        }
    }
    db->endTransaction();
    AutoBrowseDB::FileFinder finder(*db);
    int i = 0;
    for (auto _ : state) {
        finder.setFileName(("Sample " + std::to_string(i++ % 1000) + ".wav").c_str());
        FPath* found = finder.next();
        benchmark::DoNotOptimize(found);
        if (found) found->release();
    }
    // Beside the time per look-up, in the same unit.
    state.counters["budget_us"] = 100;
}
BENCHMARK(BM_LookUpByNameAmongManyRows)->Unit(benchmark::kMicrosecond);

} // namespace
