#pragma once

#include "framework/foundation/FBase64.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessenger.h"
#include "framework/net/FUrlHttpHandler.h"
#include "framework/net/tests/NetTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A scripted HTTP server on 127.0.0.1: connection i gets the request headers read and answers[i]
// sent, then is closed. The requests are for reading once the server is gone (stop).
class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(std::vector<std::string> answers)
        : answers(std::move(answers)), requests(this->answers.size()) {
        peer = std::make_unique<LoopbackPeer>(
            [this](int fd) {
                const size_t i = served++;
                requests[i] = LoopbackPeer::receiveHeaders(fd);
                LoopbackPeer::sendAll(fd, this->answers[i]);
            },
            int(this->answers.size()));
    }
    uint16 getPort() const { return peer->getPort(); }
    // Waits for the connections in progress; the requests can be read from then on.
    void stop() { peer.reset(); }
    const std::vector<std::string>& getRequests() const { return requests; }
    size_t getServed() const { return served; }

private:
    std::vector<std::string> answers;
    std::vector<std::string> requests;
    size_t served = 0;
    std::unique_ptr<LoopbackPeer> peer;
};

// Values of "HttpHandlerDefaults" for one test, removed at its end.
class HttpDefaults {
public:
    HttpDefaults() { group = FDefaultPool::getGlobal()->getDefaults(FUrlHttpHandler::kDefaultsGroup, 0, true); }
    ~HttpDefaults() { FDefaultPool::getGlobal()->removeDefaults(FUrlHttpHandler::kDefaultsGroup, 0); }
    HttpDefaults(const HttpDefaults&) = delete;
    HttpDefaults& operator=(const HttpDefaults&) = delete;
    FDefaults* operator->() { return group; }

    void useProxy(uint16 port) {
        group->setInt("Use Proxy", 1);
        group->setString("Proxy Host", "127.0.0.1");
        group->setInt("Proxy Port", port);
    }

private:
    FDefaults* group = nullptr;
};

inline std::string okAnswer(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The Basic credentials of "user:password" as they follow "Basic ".
inline std::string basic(const char* credentials) {
    FString text(credentials);
    FBase64::encode(text);
    return text.str();
}

// Runs open on a worker thread while this (the main) thread delivers posted messages.
inline bool openOnWorker(FUrlHandler* handler) {
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
        result = handler->open();
        done = true;
    });
    while (!done)
        FMessenger::instance->dispatch();
    worker.join();
    FMessenger::instance->dispatch();
    return result;
}

// The server of the ctest fixture http_server (HttpTestServer.py), read from the file that
// SAMPLER_TEST_HTTP_SERVER names: its ports ("http", "https" with a "localhost" certificate,
// "https-other" with one for "other.test"), its CA ("ca") and the folder it serves under /files/
// ("files"). Absent when the tests run without the fixture.
class LocalHttpServer {
public:
    static constexpr const char* kUser = "user";
    static constexpr const char* kPassword = "pass";
    static constexpr const char* kProxyUser = "proxy-user";
    static constexpr const char* kProxyPassword = "proxy-pass";

    // False without the variable; a named file that cannot be read is a failure of the fixture.
    bool load() {
        const char* file = std::getenv("SAMPLER_TEST_HTTP_SERVER");
        if (!file || !*file) return false;
        std::ifstream in(file);
        std::string key, value;
        while (in >> key && std::getline(in >> std::ws, value))
            values[key] = value;
        EXPECT_TRUE(in.eof()) << file;
        EXPECT_FALSE(values.empty()) << "the fixture wrote no " << file;
        return true;
    }
    uint16 port(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? 0 : uint16(std::atoi(found->second.c_str()));
    }
    std::string value(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }

private:
    std::map<std::string, std::string> values;
};
