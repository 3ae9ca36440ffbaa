#pragma once

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/net/FUrlHttpHandler.h"
#include "framework/net/tests/NetTestSupport.h"

#include <memory>
#include <string>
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
