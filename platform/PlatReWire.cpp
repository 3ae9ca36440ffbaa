/*
 * Connects a device and its panel, as two processes of one user, through local stream sockets, and
 * keeps the registry file of device paths. The device side calls listen and then check, which
 * accepts the panel; the panel side calls connect. After that both exchange frames of channel,
 * size and payload, which pump gathers into incoming and read picks out by channel. Names bound in
 * the abstract socket space also serve as presence marks, for the mixer and for the one panel a
 * device may have. Registry changes read the whole list and write it anew.
 */
#include "platform/PlatReWire.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Frames beyond this many waiting bytes stay in the socket until the reader catches up.
constexpr std::size_t kMaxIncoming = 1 << 20;
// Two bytes of channel and two of size, in the machine's own byte order, as both ends run on the
// same machine.
constexpr std::size_t kFrameHeader = 4;

// User 1000 without a session gets "sampler-rewire-1000-mixer"; session "a" makes it
// "sampler-rewire-1000-a-mixer". The longest name, with a 10-digit user id, a 64-character session
// and a 14-character panel role, has 105 characters and fits the 107 that abstractAddress can
// take.
std::string socketName(const char* role) {
    char text[160];
    const std::string session = reWireSession();
    std::snprintf(text, sizeof text, "sampler-rewire-%u%s%s-%s", unsigned(getuid()), session.empty() ? "" : "-",
                  session.c_str(), role);
    return text;
}

// The signature's four bytes in hex: any byte value makes a name.
std::string signatureRole(const char* signature, const char* suffix) {
    char text[32];
    // A signature shorter than four bytes, or a null one, is filled with zeros: "ab" gives
    // "61620000".
    unsigned char bytes[4] = {};
    for (int i = 0; i < 4 && signature && signature[i]; ++i)
        bytes[i] = static_cast<unsigned char>(signature[i]);
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x%s", bytes[0], bytes[1], bytes[2], bytes[3], suffix);
    return text;
}

socklen_t abstractAddress(const std::string& name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    // The zero byte left in front puts the name in Linux's abstract space: no file is made, and
    // the name is free again once its socket is closed.
    std::memcpy(address.sun_path + 1, name.data(), length);
    // The length must end right after the name, since trailing zeros would count as part of an
    // abstract name.
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}

int boundSocket(const std::string& name, int type) {
    const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    // The bind fails with EADDRINUSE while another socket holds the name; the panel and mixer
    // checks rest on this.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Only a process of this user may be the far side: an abstract socket name has no owner.
bool sameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

void boundSends(int fd) {
    // One second at most for a blocked send. When it runs out, ReWirePipe::send sees an error and
    // gives the connection up.
    timeval limit{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

std::uint16_t readWord(const std::string& bytes, std::size_t at) {
    std::uint16_t word;
    // Copied because a frame may start at an odd offset, where a direct 16-bit read would be
    // misaligned. The caller makes sure two bytes are there.
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

} // namespace

std::string reWireSession() {
    const char* session = std::getenv("SAMPLER_REWIRE_SESSION");
    std::string text;
    // Other characters are dropped, not replaced: "a b/c" becomes "abc". Both processes must
    // arrive at the same text to find each other.
    for (const char* c = session ? session : ""; *c && text.size() < 64; ++c)
        if ((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '-' || *c == '_')
            text += *c;
    return text;
}

ReWirePipe::~ReWirePipe() {
    dropPeer();
    if (listener >= 0) close(listener);
}

void ReWirePipe::dropPeer() {
    if (peer >= 0) close(peer);
    peer = -1;
}

bool ReWirePipe::listen(const char* signature, std::uint16_t channels) {
    if (listener >= 0 || peer >= 0 || channels == 0) return false;
    // Non-blocking, so that accept4 in check returns at once when no panel is waiting.
    listener = boundSocket(socketName(signatureRole(signature, "").c_str()), SOCK_STREAM | SOCK_NONBLOCK);
    if (listener < 0) return false;
    if (::listen(listener, 4) != 0) {
        close(listener);
        listener = -1;
        return false;
    }
    channelCount = channels;
    return true;
}

bool ReWirePipe::connect(const char* signature) {
    if (listener >= 0 || peer >= 0) return false;
    // One panel per device: the panel holds a name of its own while it is connected.
    listener = boundSocket(socketName(signatureRole(signature, "-panel").c_str()), SOCK_DGRAM);
    if (listener < 0) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    const socklen_t length = abstractAddress(socketName(signatureRole(signature, "").c_str()), address);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || !sameUser(fd)) {
        if (fd >= 0) close(fd);
        close(listener);
        listener = -1;
        return false;
    }
    boundSends(fd);
    peer = fd;
    // Marks that this pipe has had its far side, as check does after an accept.
    peerSeen = true;
    return true;
}

void ReWirePipe::pump() {
    if (peer < 0 || gone) return;
    char chunk[kReWirePipeBufferSize];
    // The limit is tested before each read, so incoming may pass it by less than one chunk.
    while (incoming.size() < kMaxIncoming) {
        const ssize_t got = recv(peer, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            incoming.append(chunk, std::size_t(got));
            continue;
        }
        // Zero means the far side closed. Frames already in incoming can still be read afterwards,
        // because read does not look at gone.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) gone = true;
        if (got < 0 && errno == EINTR) continue;
        break;
    }
}

std::int32_t ReWirePipe::check() {
    // peerSeen allows one accepted panel in the pipe's life. A connection from another user is
    // closed without setting it, so a later check can still accept the right one.
    if (peer < 0 && listener >= 0 && !peerSeen) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0 && !sameUser(fd)) {
            close(fd);
        } else if (fd >= 0) {
            boundSends(fd);
            peer = fd;
            peerSeen = true;
        }
    }
    pump();
    if (gone) return kReWirePipeGone;
    return peer >= 0 ? kReWirePipeConnected : kReWirePipeWaiting;
}

// Blocks until the whole frame is handed over or a send fails. A size of 0 is valid and sends the
// header alone.
std::int32_t ReWirePipe::send(std::uint16_t channel, std::uint16_t size, const void* message) {
    if (peer < 0 || gone || channel >= channelCount || size > kReWirePipeBufferSize || (size && !message)) return 0;
    char frame[kFrameHeader + kReWirePipeBufferSize];
    std::memcpy(frame, &channel, 2);
    std::memcpy(frame + 2, &size, 2);
    if (size) std::memcpy(frame + kFrameHeader, message, size);
    std::size_t sent = 0;
    const std::size_t total = kFrameHeader + size;
    while (sent < total) {
        // MSG_NOSIGNAL turns a closed far side into an error instead of a SIGPIPE that could end
        // the process.
        const ssize_t n = ::send(peer, frame + sent, total - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of the frame may already be out, and anything sent after it would be misread,
            // so the pipe counts as gone.
            gone = true;
            return 0;
        }
        sent += std::size_t(n);
    }
    return 1;
}

// Takes the oldest whole frame of the channel, leaving frames of other channels in their order.
// The buffer must have room for kReWirePipeBufferSize bytes, since size is output and is not read
// as a capacity.
std::int32_t ReWirePipe::read(std::uint16_t channel, std::uint16_t* size, void* buffer) {
    if (size) *size = 0;
    if (!size || !buffer) return 0;
    pump();
    std::size_t at = 0;
    while (at + kFrameHeader <= incoming.size()) {
        const std::uint16_t frameChannel = readWord(incoming, at);
        const std::uint16_t frameSize = readWord(incoming, at + 2);
        if (frameSize > kReWirePipeBufferSize) {
            // A frame no reader can hold: the stream has lost its framing.
            incoming.clear();
            gone = true;
            return 0;
        }
        // The last frame has not fully arrived; it stays in incoming for a later call to complete.
        if (at + kFrameHeader + frameSize > incoming.size()) return 0;
        if (frameChannel == channel) {
            std::memcpy(buffer, incoming.data() + at + kFrameHeader, frameSize);
            *size = frameSize;
            incoming.erase(at, kFrameHeader + frameSize);
            return 1;
        }
        // Steps over another channel's frame: a 2-byte message at offset 0 puts the next header at
        // 6.
        at += kFrameHeader + frameSize;
    }
    return 0;
}

// Adds up the channel's whole frames, so it can exceed what one read returns: waiting messages of
// 0 and 10 bytes give 11.
std::uint16_t ReWirePipe::available(std::uint16_t channel) {
    pump();
    std::size_t at = 0;
    std::size_t bytes = 0;
    while (at + kFrameHeader <= incoming.size()) {
        const std::uint16_t frameChannel = readWord(incoming, at);
        const std::uint16_t frameSize = readWord(incoming, at + 2);
        if (frameSize > kReWirePipeBufferSize || at + kFrameHeader + frameSize > incoming.size()) break;
        // An empty message still waits to be read.
        if (frameChannel == channel) bytes += std::max<std::size_t>(frameSize, 1);
        at += kFrameHeader + frameSize;
    }
    // Clamped, as a plain cast would wrap: 65536 waiting bytes would read as 0.
    return std::uint16_t(std::min<std::size_t>(bytes, 65535));
}

ReWireMixerPresence::ReWireMixerPresence() {
    // Nothing is sent through this socket; holding its name until destruction is the sign that
    // isReWireMixerRunning looks for. If the name is taken, fd is -1.
    fd = boundSocket(socketName("mixer"), SOCK_DGRAM);
}

ReWireMixerPresence::~ReWireMixerPresence() {
    if (fd >= 0) close(fd);
}

// Tries to take the mixer's name itself. Success means nobody holds it, and the name is given back
// at once; failures other than a name in use count as not running.
bool isReWireMixerRunning() {
    const int fd = boundSocket(socketName("mixer"), SOCK_DGRAM);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    return errno == EADDRINUSE;
}

std::string reWireRegistryFile() {
    std::string base;
    // A relative XDG_DATA_HOME is ignored in favour of HOME: "/home/me" gives
    // "/home/me/.local/share/ReWire/devices". With neither usable the empty result makes
    // registering and unregistering fail.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::string(home) + "/.local/share";
    else
        return std::string();
    return base + "/ReWire/devices";
}

namespace {

// The registry's lines. A missing file is an empty registry; anything but a regular file, or
// one over the limit, fails: nothing at that name may make a reader wait or fill the memory.
bool readRegistry(const std::string& file, std::vector<std::string>& lines) {
    lines.clear();
    // O_NONBLOCK matters if the name is a FIFO: opening one without a writer would otherwise wait.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat status {};
    std::string text;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxRegistryBytes;
    char buffer[4096];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text.append(buffer, std::size_t(got));
        // Checked again while reading, because the file may grow after fstat gave its size.
        ok = text.size() <= std::size_t(kMaxRegistryBytes);
    }
    close(fd);
    if (!ok) return false;
    // "a\nb\n" and "a\nb" both give two lines; a newline at the end adds no empty one.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t sent = write(fd, text.data() + done, text.size() - done);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += std::size_t(sent);
    }
    return true;
}

// The whole registry anew under a temporary name beside it, brought to the disk and renamed
// over the old one: a reader sees the old list or the new one, never a part.
bool writeRegistry(const std::string& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    // Placed in the registry's own folder because rename cannot move a file across file systems.
    std::string temporary = file + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner alone, so the mode is widened to let others read it.
    bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    // close stands first so that it runs even after a failed write; its own error also counts as
    // failure.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), file.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace

std::int32_t registerReWireDevice(const char* path) {
    // Entries are separated by newlines, so a path holding one would read back as two entries.
    if (!path || !path[0] || std::strchr(path, '\n')) return kReWireError;
    const std::string file = reWireRegistryFile();
    if (file.empty()) return kReWireError;
    std::vector<std::string> lines;
    if (!readRegistry(file, lines)) return kReWireError;
    if (std::find(lines.begin(), lines.end(), path) != lines.end()) return kReWireAlreadyRegistered;
    // Each missing folder of the registry's path.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
        mkdir(file.substr(0, slash).c_str(), 0777);
    lines.push_back(path);
    // The results of mkdir are not looked at: an existing folder is no error, and a folder that
    // could not be made shows up here when mkstemp fails.
    return writeRegistry(file, lines) ? kReWireSuccess : kReWireError;
}

std::int32_t unregisterReWireDevice(const char* path) {
    if (!path || !path[0]) return kReWireError;
    const std::string file = reWireRegistryFile();
    std::vector<std::string> lines;
    if (file.empty() || !readRegistry(file, lines)) return kReWireError;
    // Drops every line equal to the path, duplicates included. If none matched, the answer is an
    // error and the file is left untouched.
    const auto kept = std::remove(lines.begin(), lines.end(), std::string(path));
    if (kept == lines.end()) return kReWireError;
    lines.erase(kept, lines.end());
    return writeRegistry(file, lines) ? kReWireSuccess : kReWireError;
}

void* allocateMixerMemory(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    // MAP_32BIT asks for a low address, so that a pointer into the block fits in 32 bits. The
    // pages arrive filled with zeros.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // The end of the block is checked too, not just its start: 0xFFFFF000 plus 0x1000 bytes would
    // be refused.
    if (reinterpret_cast<std::uintptr_t>(memory) + bytes > 0xFFFFFFFFull) {
        munmap(memory, bytes);
        return nullptr;
    }
    return memory;
}

void freeMixerMemory(void* memory, std::size_t bytes) {
    // bytes must be the size given to allocateMixerMemory, as munmap releases just the range it is
    // told.
    if (memory) munmap(memory, bytes);
}

} // namespace plat
