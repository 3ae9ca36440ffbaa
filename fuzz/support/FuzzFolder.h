#pragma once

// A temporary folder for the fuzz targets that read files: made once per process in memory
// (/dev/shm) where the system has it, else under the system's temporary folder, and removed at
// exit. Preferences are pointed into it, so that a target never touches the user's files; in
// memory, the files every input writes and removes cost no disk.

#include "framework/foundation/FMessenger.h"
#include "platform/PlatFolders.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzfolder {

inline const std::string& root() {
    static const std::string folder = [] {
        std::string pattern = "/dev/shm/fuzz-XXXXXX";
        if (access("/dev/shm", W_OK) != 0 || !mkdtemp(pattern.data())) {
            pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data())) std::abort();
        }
        std::filesystem::create_directories(pattern + "/prefs");
        setenv(plat::kPreferencesFolderVariable, (pattern + "/prefs").c_str(), 1);
        setenv("SAMPLER_HEADLESS", "1", 1);
        static const std::string kept = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(kept, ignored);
        });
        return pattern;
    }();
    return folder;
}

inline std::string preferences() {
    return root() + "/prefs";
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The file system posts a message for every change it makes; delivered after each input, as the
// application's event loop would, they do not pile up over a run.
inline void deliverPosted() {
    if (FMessenger::instance) FMessenger::instance->dispatch();
}

} // namespace fuzzfolder
