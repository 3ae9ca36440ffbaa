// The search for the samples a loaded bank or program names but that are not where they were.
#include "sampler/plugin/VstSampler.h"

#include "sampler/editor/VstProgressDialog.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSamplesPool.h"

#include <cstdio>
#include <string>

namespace {

// A full search reports up to seven stages, with values 0 to 6, so the progress stays below this
// maximum; a further stage needs room here.
constexpr int32 kSearchSteps = 8;

// The text of a file's folder, without the trailing '/'; empty without one.
std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// A path inside folder whose name the pool replaces by each missing file's name.
VstPath searchPathIn(const std::string& folder) {
    VstPath path;
    path.setPathText((folder + "/" + VstSamplesPool::kPlaceholder).c_str());
    return path;
}

} // namespace

// True means samples are still missing after the search, not that it succeeded. Without a pool the
// answer is false.
bool VstSampler::searchSamples(const VstPath* file, bool flag, VstProgressDialog* progress) {
    if (!pool) return false;
    int32 step = 0;
    const auto stage = [&](const char* text) {
        if (!progress) return;
        progress->setStepText(text);
        progress->setValue(step++);
    };
    // Each return past the pool check goes through here, so missingSamplesPending is refreshed
    // even when nothing was missing to begin with.
    const auto done = [&] {
        pool->missingSamplesPending = pool->isAnySampleMissing(flag);
        return pool->missingSamplesPending;
    };
    if (!pool->isAnySampleMissing(flag)) return done();
    if (!file || file->isEmpty()) {
        if (progress) progress->setMaximum(1);
        stage("Search in AutoBrowse Result");
        pool->searchContentDatabase(0, flag, progress);
        return done();
    }
    if (progress) progress->setMaximum(kSearchSteps);
    const std::string path = file->getPath();
    const std::string folder = folderOf(path);
    // The relative search needs two different paths, the remembered one and the current one; with
    // equal paths there is no move to follow.
    if (rememberedFile && !rememberedFile->isEmpty() && !rememberedFile->equals(path.c_str())) {
        char text[VstPath::kBufferSize + 64];
        std::snprintf(text, sizeof text, "Search in Relative Part: %s", folder.c_str());
        stage(text);
        if (pool->relocateRelative(file, rememberedFile, nullptr, nullptr, 0, flag, progress)) return done();
    }
    if (!folder.empty()) {
        // The folder named like the file, beside it.
        std::string name = path.substr(folder.size() + 1);
        // Only the last dot cuts: /banks/Rock.v2.fxp searches /banks/Rock.v2. Without a dot, rfind
        // gives npos and the name stays whole.
        name = name.substr(0, name.rfind('.'));
        VstPath named = searchPathIn(folder + "/" + name);
        stage("Search in Folder with the FXP Name");
        if (pool->searchFolderFlat(&named, 0, flag, progress)) return done();
    }
    for (const char* samples : {"/Samples", "/../Samples"}) {
        // For /banks/Rock.fxp this is /banks/Samples first, then /banks/../Samples, which is a
        // folder beside banks.
        const std::string where = folder + samples;
        char text[64];
        std::snprintf(text, sizeof text, "Search in Folder named \"%s\"", samples + 1);
        stage(text);
        VstPath flat = searchPathIn(where);
        if (pool->searchFolderFlat(&flat, 0, flag, progress)) return done();
        // The same text is shown again, but the call moves the progress on one step for the second
        // search, which takes the folder itself instead of a placeholder path.
        stage(text);
        VstPath tree(where.c_str());
        if (pool->searchFolder(&tree, nullptr, 0, flag, progress)) return done();
    }
    stage("Search in AutoBrowse Result");
    // The result is not needed here, since done asks the pool afresh what is still missing.
    pool->searchContentDatabase(0, flag, progress);
    return done();
}
