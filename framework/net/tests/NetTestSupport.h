#pragma once

#include "framework/net/NStream.h"
#include "platform/PlatSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

// A peer on 127.0.0.1 at a port the system picks: serve runs on a thread of its own for each
// connection it accepts, with the connected descriptor, until the peer is destroyed.
class LoopbackPeer {
public:
    using Serve = std::function<void(int fd)>;

    explicit LoopbackPeer(Serve serve, int connections = 1) : serve(std::move(serve)) {
        NStream::startNetworking();
        listener = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
        std::uint32_t loopback = 0;
        plat::parseDottedAddress("127.0.0.1", loopback);
        EXPECT_TRUE(plat::socketBind(listener, loopback, 0));
        EXPECT_TRUE(plat::socketListen(listener, 8));
        std::uint32_t address = 0;
        plat::socketLocalAddress(listener, address, port);
        thread = std::thread([this, connections] {
            for (int i = 0; i < connections;) {
                // A connection made before the peer is destroyed is always served.
                const int ready = plat::socketWait(listener, plat::kWaitRead, 20);
                if (ready != 1) {
                    if (stopping.load()) return;
                    continue;
                }
                const int fd = plat::socketAccept(listener, nullptr, nullptr);
                if (fd < 0) return;
                i++;
                this->serve(fd);
                plat::socketShutdown(fd);
                plat::socketClose(fd);
            }
        });
    }
    ~LoopbackPeer() {
        stopping.store(true);
        thread.join();
        plat::socketClose(listener);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t getPort() const { return port; }

    // Sends every byte of the text.
    static void sendAll(int fd, const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const long sent = plat::socketSend(fd, text.data() + done, text.size() - done);
            if (sent <= 0) return;
            done += size_t(sent);
        }
    }
    // Bytes up to and with the first empty line (a request's headers), or all until the end.
    static std::string receiveHeaders(int fd) {
        std::string text;
        char c = 0;
        while (text.find("\r\n\r\n") == std::string::npos && plat::socketReceive(fd, &c, 1) == 1)
            text.push_back(c);
        return text;
    }
    // Everything until the peer ends the connection.
    static std::string receiveAll(int fd) {
        std::string text;
        char buffer[4096];
        long got = 0;
        while ((got = plat::socketReceive(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(got));
        return text;
    }

private:
    Serve serve;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

// A TCP port, on every local address, that never answers a connect: its listener never accepts
// and its one-place backlog is taken, so the system drops every further attempt unanswered, as
// a host that has gone away would.
class SilentPort {
public:
    SilentPort() {
        NStream::startNetworking();
        listener = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
        EXPECT_TRUE(plat::socketBind(listener, plat::kAnyAddress, 0));
        EXPECT_TRUE(plat::socketListen(listener, 0));
        std::uint32_t address = 0;
        plat::socketLocalAddress(listener, address, port);
        std::uint32_t loopback = 0;
        plat::parseDottedAddress("127.0.0.1", loopback);
        filler = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
        EXPECT_TRUE(plat::socketConnect(filler, loopback, port, 1000));
    }
    ~SilentPort() {
        plat::socketClose(filler);
        plat::socketClose(listener);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::uint16_t getPort() const { return port; }

private:
    int listener = -1;
    int filler = -1;
    std::uint16_t port = 0;
};

// The threads of this process, as the system counts them.
inline int countProcessThreads() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Threads:") {
            int count = 0;
            status >> count;
            return count;
        }
        std::getline(status, key);
    }
    return -1;
}

// The resident memory of this process in kilobytes.
inline long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        std::getline(status, key);
    }
    return -1;
}

// This test program's own path.
inline std::string selfPath() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

// Runs the named test of this program again inside a new user and network namespace whose
// loopback is up, with SAMPLER_NET_NAMESPACE set to role; false with the output in log when it
// failed. Skips (answers true, skipped set) where namespaces cannot be made.
inline bool runInNamespace(const std::string& test, const std::string& role, std::string& log, bool& skipped) {
    skipped = std::system("unshare -rn true >/dev/null 2>&1") != 0;
    if (skipped) return true;
    const std::string file = testing::TempDir() + "/namespace-" + role + "-" + std::to_string(getpid()) + ".log";
    const std::string command = "unshare -rn sh -c 'ip link set lo up && SAMPLER_NET_NAMESPACE=" + role + " exec " +
                                selfPath() + " --gtest_filter=" + test + "' >" + file + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
    std::remove(file.c_str());
    return status == 0;
}

// The role this program runs in, or empty outside a namespace of runInNamespace.
inline std::string namespaceRole() {
    const char* role = std::getenv("SAMPLER_NET_NAMESPACE");
    return role ? role : "";
}
