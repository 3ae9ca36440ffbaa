// The text stream viewer's line index over a 50 MB stream of 80-byte lines (target: under 1 s).

#include "framework/files/FMemoryStream.h"
#include "framework/ui/menus/UTextStreamViewer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int64 kStreamBytes = 50 * 1024 * 1024;

FMemoryStream* bigStream() {
    static FMemoryStream* stream = [] {
        auto* made = new FMemoryStream;
        std::string line(79, 'x');
        line += '\n';
        for (int64 written = 0; written < kStreamBytes; written += int64(line.size()))
            made->write(line.data(), int64(line.size()));
        return made;
    }();
    return stream;
}

void BM_TextStreamViewerIndex(benchmark::State& state) {
    FMemoryStream* stream = bigStream();
    for (auto _ : state) {
        std::vector<int64> starts = UTextStreamViewer::indexLines(*stream);
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamBytes);
}
BENCHMARK(BM_TextStreamViewerIndex)->Unit(benchmark::kMillisecond);

} // namespace
