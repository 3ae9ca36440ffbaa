// The text stream viewer over a 50 MB stream of 80-byte lines: indexing its lines (target: under
// 1 s) and drawing one screen at its end (target: under 20 ms).

#include "framework/files/FMemoryStream.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UTextStreamViewer.h"
#include "framework/ui/views/UScrollView.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"
#include "framework/ui/application/UDocWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int64 kStreamBytes = 50 * 1024 * 1024;

FMemoryStream* bigStream() {
    static FMemoryStream* stream = [] {
        auto* made = new FMemoryStream;
        std::string line(79, 'x');
        for (size_t i = 8; i < line.size(); i += 9)
            line[i] = ' ';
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

// One 800 x 600 screen of the viewer scrolled to the stream's last lines, drawn whole each time.
void BM_TextStreamViewerDrawLastScreen(benchmark::State& state) {
    setenv("SAMPLER_HEADLESS", "1", 0);
    UController controller;
    auto* window = new UDocWindow(URect(100, 100, 900, 700), UWindow::kNoTitleBar, "viewer");
    auto* viewer = new UTextStreamViewer(URect(0, 0, 800, 600), bigStream());
    window->addView(new UScrollView(URect(0, 0, 800, 600), 0x93, viewer, 0));
    window->show();
    window->setDrawingSuspended(false);
    viewer->scrollToLine(viewer->getLineCount() - 1);
    for (auto _ : state) {
        window->invalidateAll();
        window->update(true);
    }
    // The share of the screen's pixels that are ink, to show that lines were drawn.
    std::vector<uint8> pixels;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::WindowRef>(window->getNativeWindow())), pixels,
                            width, height);
    int64 ink = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        ink += pixels[i + 1] < 128;
    state.counters["ink"] = double(ink) / double(std::max<int64>(1, int64(width) * height));
    window->close();
}
BENCHMARK(BM_TextStreamViewerDrawLastScreen)->Unit(benchmark::kMillisecond);

} // namespace
