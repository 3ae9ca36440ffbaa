/*
 * Answers host-name and IPv4 lookups either from the operating system or from tables held in
 * memory. currentResolver reads one atomic pointer: null selects the static system resolver,
 * anything else is the object last given to setResolver, which ScopedResolver swaps in and out.
 * Addresses keep network byte order from the socket structures to the caller. Lookups that fill a
 * vector append to it, so a caller wanting only new results passes an empty one. The tables, host
 * name and counter of TableResolver share one mutex.
 */
#include "platform/PlatResolver.h"

#include "platform/PlatSocket.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

namespace plat {
namespace {

class SystemResolver : public Resolver {
public:
    bool hostName(std::string& name) override {
        char buffer[256] = {};
        // The last byte is kept out of the call and stays zero, so a name cut to fit is still
        // terminated.
        if (::gethostname(buffer, sizeof buffer - 1) != 0 || !buffer[0]) return false;
        name = buffer;
        return true;
    }

    bool addressesOf(const std::string& name, std::vector<std::uint32_t>& addresses) override {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        // Without a socket type, getaddrinfo may list the same address once for each type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return false;
        for (addrinfo* entry = found; entry; entry = entry->ai_next) {
            if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
            const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
        }
        ::freeaddrinfo(found);
        return !addresses.empty();
    }

    bool nameOf(std::uint32_t address, std::string& name) override {
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_addr.s_addr = address;
        char host[NI_MAXHOST] = {};
        // NI_NAMEREQD makes an address without a name fail; otherwise its numeric text would come
        // back as if it were a name.
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host, sizeof host,
                          nullptr, 0, NI_NAMEREQD) != 0)
            return false;
        name = host;
        return true;
    }

    bool interfaceAddresses(std::vector<std::uint32_t>& addresses) override {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0) return false;
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // An interface can be listed without an address, so the pointer is tested before the
            // family.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
            if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
            const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
            if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
        }
        ::freeifaddrs(list);
        return !addresses.empty();
    }
};

SystemResolver systemResolver;
// The release store and acquire loads make a replacement's construction visible to threads that
// pick it up.
std::atomic<Resolver*> installed{nullptr};

// Texts that do not parse are dropped, so the result can be shorter than the input: two texts with
// one unreadable give one address.
std::vector<std::uint32_t> parsedAll(const std::vector<std::string>& dotted) {
    std::vector<std::uint32_t> result;
    for (const std::string& text : dotted) {
        std::uint32_t address = 0;
        if (parseDottedAddress(text.c_str(), address)) result.push_back(address);
    }
    return result;
}

} // namespace

Resolver& currentResolver() {
    Resolver* replacement = installed.load(std::memory_order_acquire);
    return replacement ? *replacement : systemResolver;
}

void setResolver(Resolver* replacement) {
    installed.store(replacement, std::memory_order_release);
}

std::string TableResolver::folded(const std::string& text) {
    std::string result(text);
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

void TableResolver::add(const std::string& name, const std::vector<std::string>& dotted) {
    std::lock_guard<std::mutex> hold(lock);
    // Adding a name again in another case replaces the earlier spelling and addresses, since both
    // fold to one key.
    entries[folded(name)] = {name, parsedAll(dotted)};
}

void TableResolver::setInterfaces(const std::vector<std::string>& dotted) {
    std::lock_guard<std::mutex> hold(lock);
    interfaces = parsedAll(dotted);
}

void TableResolver::setHostName(const std::string& name) {
    std::lock_guard<std::mutex> hold(lock);
    host = name;
}

int TableResolver::lookups() {
    std::lock_guard<std::mutex> hold(lock);
    return count;
}

bool TableResolver::hostName(std::string& name) {
    std::lock_guard<std::mutex> hold(lock);
    count++;
    if (host.empty()) return false;
    name = host;
    return true;
}

bool TableResolver::addressesOf(const std::string& name, std::vector<std::uint32_t>& addresses) {
    std::lock_guard<std::mutex> hold(lock);
    // Counted before the search, so failed lookups are included.
    count++;
    auto found = entries.find(folded(name));
    // A name added with no readable address is reported like an unknown one.
    if (found == entries.end() || found->second.second.empty()) return false;
    addresses.insert(addresses.end(), found->second.second.begin(), found->second.second.end());
    return true;
}

bool TableResolver::nameOf(std::uint32_t address, std::string& name) {
    std::lock_guard<std::mutex> hold(lock);
    count++;
    // Entries are visited in folded-name order; when two share an address, the first in that order
    // wins, returned in its original spelling.
    for (const auto& entry : entries) {
        const std::vector<std::uint32_t>& list = entry.second.second;
        if (std::find(list.begin(), list.end(), address) != list.end()) {
            name = entry.second.first;
            return true;
        }
    }
    return false;
}

bool TableResolver::interfaceAddresses(std::vector<std::uint32_t>& addresses) {
    std::lock_guard<std::mutex> hold(lock);
    count++;
    addresses.insert(addresses.end(), interfaces.begin(), interfaces.end());
    return !interfaces.empty();
}

// The old pointer is saved before the new one is installed. Nested scopes must end in reverse
// order, or a stale pointer is put back.
ScopedResolver::ScopedResolver(Resolver& replacement) : previous(installed.load(std::memory_order_acquire)) {
    setResolver(&replacement);
}

ScopedResolver::~ScopedResolver() {
    setResolver(previous);
}

} // namespace plat
