#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Host names and IPv4 addresses (network byte order). Every lookup of the network layer goes
// through the current resolver: the system's (gethostname, getaddrinfo, getnameinfo, getifaddrs;
// all safe on any thread), or a table a test installs so that nothing asks a name server.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual bool hostName(std::string& name) = 0;
    // The name's addresses in the order found; false when there are none.
    virtual bool addressesOf(const std::string& name, std::vector<std::uint32_t>& addresses) = 0;
    // The name registered for the address; false when there is none.
    virtual bool nameOf(std::uint32_t address, std::string& name) = 0;
    // The addresses of the interfaces that are up, loopback interfaces left out.
    virtual bool interfaceAddresses(std::vector<std::uint32_t>& addresses) = 0;
};

// The resolver in use: the system's unless a replacement is installed.
Resolver& currentResolver();
// Null puts the system's back. The replacement must outlive every lookup made through it.
void setResolver(Resolver* replacement);

// Answers from tables, counting the lookups it is asked. Names compare without regard to case.
// Any thread.
class TableResolver : public Resolver {
public:
    // An empty host name makes hostName fail.
    explicit TableResolver(std::string host = "H") : host(std::move(host)) {}

    // Dotted addresses; a text that is no address is skipped.
    void add(const std::string& name, const std::vector<std::string>& dotted);
    void setInterfaces(const std::vector<std::string>& dotted);
    void setHostName(const std::string& name);
    int lookups();

    bool hostName(std::string& name) override;
    bool addressesOf(const std::string& name, std::vector<std::uint32_t>& addresses) override;
    bool nameOf(std::uint32_t address, std::string& name) override;
    bool interfaceAddresses(std::vector<std::uint32_t>& addresses) override;

private:
    static std::string folded(const std::string& text);

    std::mutex lock;
    std::string host;
    // Folded name: the name as given and its addresses.
    std::map<std::string, std::pair<std::string, std::vector<std::uint32_t>>> entries;
    std::vector<std::uint32_t> interfaces;
    int count = 0;
};

// Installs a resolver for a scope and puts the previous one back.
class ScopedResolver {
public:
    explicit ScopedResolver(Resolver& replacement);
    ~ScopedResolver();
    ScopedResolver(const ScopedResolver&) = delete;
    ScopedResolver& operator=(const ScopedResolver&) = delete;

private:
    Resolver* previous;
};

} // namespace plat
