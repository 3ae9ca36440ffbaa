#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/FString.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

class PPort;

// Which ports a port menu or table lists: direction, visibility, connection state, type,
// subtypes, owner and ports left out.
struct PPortFilter {
    enum : int16 { kOutputs = 0, kInputs = 1, kBothDirections = 2 };
    enum : int16 { kVisible = 0, kHidden = 1, kAnyVisibility = 2 };
    enum : int16 { kConnected = 0, kUnconnected = 1, kAnyConnection = 3 };

    PPortFilter(int16 direction = kBothDirections, const char* type = nullptr);
    PPortFilter(const PPortFilter& other);
    PPortFilter& operator=(const PPortFilter& other);

    void addRequiredSubType(const char* subType);
    void addExcludedSubType(const char* subType);
    void setOwner(CmObject* object) { owner = object; }
    void excludePort(PPort* port);
    bool matches(PPort* port) const;
    // The test the registry's collectPorts takes, with the filter as its data.
    static bool accepts(PPort* port, void* filter);

    int16 direction;
    int16 visibility = kVisible;
    int16 connection = kAnyConnection;
    FString type;
    FString requiredSubTypes;
    FString excludedSubTypes;
    CmObject* owner = nullptr;
    CmArray excludedPorts{0, 10};
};

// Orders two ports: negative when a comes first, 0 when equal, positive when b comes first.
class PPortComparer {
public:
    virtual ~PPortComparer() = default;
    virtual int32 compare(PPort* a, PPort* b) const = 0;
};

// Outputs first.
class PPortDirectionComparer : public PPortComparer {
public:
    int32 compare(PPort* a, PPort* b) const override;
    static const PPortComparer& instance();
};

class PPortTypeComparer : public PPortComparer {
public:
    int32 compare(PPort* a, PPort* b) const override;
    static const PPortComparer& instance();
};

// "merged", "virtual", "proxy", "system", "extern", "side", then the others by their text.
class PPortSubTypeComparer : public PPortComparer {
public:
    int32 compare(PPort* a, PPort* b) const override;
    static const PPortComparer& instance();
};

class PPortDeviceComparer : public PPortComparer {
public:
    int32 compare(PPort* a, PPort* b) const override;
    static const PPortComparer& instance();
};

// Ports of one device in the order of its port lists; others equal.
class PPortDeviceIndexComparer : public PPortComparer {
public:
    int32 compare(PPort* a, PPort* b) const override;
    static const PPortComparer& instance();
};

// A chain of comparers: the first non-zero answer decides.
class PPortComparerChain {
public:
    PPortComparerChain(std::initializer_list<const PPortComparer*> comparers) : comparers(comparers) {}
    int32 compare(PPort* a, PPort* b) const;

private:
    std::vector<const PPortComparer*> comparers;
};

// Port menus: type, subtype, device name, device index.
struct PPortValueSorterComparer {
    static const PPortComparerChain& chain();
};
// The port setup table: device name, direction.
struct PSetupPortSorterComparer {
    static const PPortComparerChain& chain();
};
// The groups of a port menu: direction, type, subtype.
struct PStdPortSorterComparer {
    static const PPortComparerChain& chain();
};

// Ports kept sorted by a chain; a port equal to listed ones goes after them.
template <class Sorter> class PPortSorterT {
public:
    void add(PPort* port) {
        const PPortComparerChain& chain = Sorter::chain();
        // After every port it equals: ties keep the order of insertion.
        auto at = std::upper_bound(ports.begin(), ports.end(), port,
                                   [&chain](PPort* a, PPort* b) { return chain.compare(a, b) < 0; });
        ports.insert(at, port);
    }
    int32 getCount() const { return int32(ports.size()); }
    PPort* at(int32 index) const { return ports[size_t(index)]; }

private:
    std::vector<PPort*> ports;
};
