// korvel-au-render: the player as an Audio Unit in the test host, rendering a standard MIDI file
// offline into a 32-bit float WAV of its outputs 1 and 2, as korvel-render does with the VST
// module: each block's messages reach the unit at their frames before the block renders.
//
//   korvel-au-render <in.mid> <out.wav> [rate] [block size]
//
// The unit's folder, where its default bank lies, is the Contents folder the environment names
// (SAMPLER_CONTENTS_DIR), else the renderer's own when that holds a default bank, else the folder
// where the installed plug-in keeps its bank. Prints the file's path, length in seconds and peak
// level.

#include "platform/PlatFolders.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/plugin/render/RenderSupport.h"
#include "sampler/plugin/tests/AuTestHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kBankName = "/korveldef.fxb";

// The folders a host scans for VST plug-ins: the lists of the environment, then the usual ones.
std::vector<std::string> pluginFolders() {
    std::vector<std::string> folders;
    for (const char* variable : {"LXVST_PATH", "VST_PATH"}) {
        const char* list = std::getenv(variable);
        for (std::string rest = list ? list : ""; !rest.empty();) {
            const size_t colon = rest.find(':');
            const std::string folder = rest.substr(0, colon);
            if (!folder.empty() && folder[0] == '/') folders.push_back(plat::withoutTrailingSlashes(folder));
            rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        }
    }
    const std::string home = plat::homeFolder();
    if (!home.empty()) folders.push_back(home + "/.vst");
    folders.push_back("/usr/local/lib/vst");
    folders.push_back("/usr/lib/vst");
    return folders;
}

// Without a folder named and without a bank beside the renderer, the unit takes the first plug-in
// folder that holds the installed player's bundle and its default bank: there the bank lies and
// below it the bundle with the bank's samples, which the unit searches for.
void useTheInstalledBank() {
    if (!plat::absoluteVariable(plat::kContentsFolderVariable).empty()) return;
    const std::string own = plat::getBaseFolder(plat::kContentsFolder);
    if (!own.empty() && plat::itemExists((own + kBankName).c_str())) return;
    for (const std::string& folder : pluginFolders())
        if (plat::itemExists((folder + kBankName).c_str()) &&
            plat::itemExists((folder + "/KorvelPlayer.vst/Contents").c_str())) {
            setenv(plat::kContentsFolderVariable, folder.c_str(), 1);
            return;
        }
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "<in.mid> <out.wav> [rate] [block size]";
    if (render::showHelp(argc, argv, usage,
                         "  Renders the MIDI file through the player as an Audio Unit in the test host into a\n"
                         "  32-bit float WAV of its outputs 1 and 2, at rate Hz (44100) in blocks of block size\n"
                         "  frames (512), with two seconds of tail.\n"))
        return 0;
    render::RenderJob job;
    if (const int status = render::readJob(argc, argv, 1, usage, job)) return status;
    useTheInstalledBank();
    const int rate = job.rate;
    const int block = job.block;
    initPlayerEdition();
    AuTestHost host(VstSamplerEdit::create);
    if (!host.instance() || host.setFormat(double(rate), 2) != 0 || host.setMaxFrames(std::uint32_t(block)) != 0 ||
        host.initialize() != 0 || host.reset() != 0) {
        std::fprintf(stderr, "the unit does not open\n");
        return 1;
    }
    render::WavWriter wav;
    std::vector<AuTestHost::Midi> midi;
    bool rendered = true;
    const int64_t total = render::renderEvents(
        job, wav,
        [&](const std::vector<render::BlockEvent>& messages, int frames, std::vector<float>& out) {
            midi.clear();
            for (const render::BlockEvent& message : messages)
                midi.push_back({message.bytes[0], message.bytes[1], message.bytes[2], std::uint32_t(message.offset)});
            rendered = host.render(std::uint32_t(frames), midi) == 0 && rendered;
            for (int f = 0; f < frames; f++) {
                out.push_back(host.output(0)[size_t(f)]);
                out.push_back(host.output(1)[size_t(f)]);
            }
        });
    if (!rendered) {
        // The file of a render that failed goes with the writer.
        std::fprintf(stderr, "the unit does not render\n");
        return 1;
    }
    return render::finishJob(job, wav, total);
}
