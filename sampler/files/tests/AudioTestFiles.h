#pragma once

// Helpers of the audio file tests: a private temporary folder, byte builders for hand-made
// files, and running sox without a shell.

#include "framework/foundation/FTypes.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace audiotest {

using Bytes = std::vector<uint8>;

// A folder of its own per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("audiofile-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Appends numbers in one byte order.
class Builder {
public:
    explicit Builder(bool bigEndian) : big(bigEndian) {}
    Builder& id(const char* name) { return text(name, 4); }
    // The first count characters of chars.
    Builder& text(const char* chars, size_t count) {
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(uint8(chars[i]));
        return *this;
    }
    Builder& u8(uint32 v) {
        bytes.push_back(uint8(v));
        return *this;
    }
    Builder& u16(uint32 v) { return number(v, 2); }
    Builder& u32(uint32 v) { return number(v, 4); }
    Builder& raw(const Bytes& b) {
        for (uint8 v : b)
            bytes.push_back(v);
        return *this;
    }
    Builder& zeros(size_t n) {
        for (size_t i = 0; i < n; ++i)
            bytes.push_back(0);
        return *this;
    }
    // A chunk: identifier, size, body and the pad byte of an odd body.
    Builder& chunk(const char* name, const Bytes& body, bool pad = true) {
        id(name).u32(uint32(body.size())).raw(body);
        if (pad && (body.size() & 1)) u8(0);
        return *this;
    }
    size_t size() const { return bytes.size(); }
    Bytes bytes;

private:
    Builder& number(uint32 v, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(uint8(big ? v >> (8 * (count - 1 - i)) : v >> (8 * i)));
        return *this;
    }
    bool big;
};

inline uint32 le32(const Bytes& b, size_t at) {
    return uint32(b[at]) | uint32(b[at + 1]) << 8 | uint32(b[at + 2]) << 16 | uint32(b[at + 3]) << 24;
}
inline uint32 le16(const Bytes& b, size_t at) {
    return uint32(b[at]) | uint32(b[at + 1]) << 8;
}
inline uint32 be32(const Bytes& b, size_t at) {
    return uint32(b[at]) << 24 | uint32(b[at + 1]) << 16 | uint32(b[at + 2]) << 8 | uint32(b[at + 3]);
}
inline uint32 be16(const Bytes& b, size_t at) {
    return uint32(b[at]) << 8 | uint32(b[at + 1]);
}

inline const char* soxPath() {
    static const char* candidates[] = {"/usr/bin/sox", "/usr/local/bin/sox", "/bin/sox"};
    for (const char* candidate : candidates)
        if (access(candidate, X_OK) == 0) return candidate;
    return nullptr;
}

// Runs sox with fixed arguments, its output into a file (or nowhere); true when it exits with 0.
inline bool runSox(std::vector<std::string> args, const std::string& outputFile = "/dev/null") {
    const char* sox = soxPath();
    if (!sox) return false;
    std::vector<char*> argv;
    std::string name = "sox";
    argv.push_back(name.data());
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, sox, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The samples of a file as sox decodes them (no dither): as 32-bit floats, or as 32-bit
// integers, which hold every integer sample width exactly.
inline bool soxDecode(const std::string& file, std::vector<float>& samples) {
    std::string raw = file + ".decoded.raw";
    if (!runSox({"-D", file, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", raw})) return false;
    Bytes bytes = readFile(raw);
    samples.resize(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    std::filesystem::remove(raw);
    return true;
}

inline bool soxDecode(const std::string& file, std::vector<int32>& samples) {
    std::string raw = file + ".decoded.raw";
    if (!runSox({"-D", file, "-t", "raw", "-e", "signed", "-b", "32", "-L", raw})) return false;
    Bytes bytes = readFile(raw);
    samples.resize(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    std::filesystem::remove(raw);
    return true;
}

// A property sox reports for a file ("-r" rate, "-c" channels, "-s" samples per channel).
inline std::string soxInfo(const std::string& file, const char* option) {
    std::string out = file + ".info.txt";
    if (!runSox({"--i", option, file}, out)) return {};
    Bytes bytes = readFile(out);
    std::filesystem::remove(out);
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace audiotest
