// The standalone program: raises the process limits the instrument needs, then runs the
// application; with --play it plays a MIDI file through the instrument and quits. A headless test
// run (SAMPLER_HEADLESS=1) takes key strokes from SAMPLER_INPUT_KEYS once it has started; any
// other run ignores them.
#include "host/app/WendelbarApplication.h"
#include "host/app/WendelbarFilePlayer.h"
#include "platform/PlatAudio.h"
#include "platform/PlatInput.h"
#include "platform/PlatLimits.h"
#include "platform/PlatOpen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void postScriptedKeys() {
    if (!plat::isHeadlessSession()) return;
    const char* keys = std::getenv("SAMPLER_INPUT_KEYS");
    if (keys && plat::inject::postKeys(keys) < 0) std::fprintf(stderr, "wendelbar: cannot type \"%s\"\n", keys);
}

constexpr const char* kUsage = "usage: wendelbar [--play <file.mid>]\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const char* playPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s  Starts the standalone host with the instrument; --play plays the MIDI file\n"
                        "  through it and quits.\n",
                        kUsage);
            return 0;
        }
        if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc && !playPath)
            playPath = argv[++i];
        else
            return usage();
    }
    std::unique_ptr<WendelbarFilePlayer> player;
    if (playPath) {
        player = std::make_unique<WendelbarFilePlayer>();
        if (!player->load(playPath)) return 1;
        player->addSource();
        WendelbarApplication::filePlayer = player.get();
    }
    plat::raiseOpenFileLimit(10240);
    plat::raiseStackLimit();
    WendelbarApplication::afterStartup = postScriptedKeys;
    const int status = WendelbarApplication::runProgram();
    WendelbarApplication::filePlayer = nullptr;
    plat::closeAudioHardware();
    return status;
}
