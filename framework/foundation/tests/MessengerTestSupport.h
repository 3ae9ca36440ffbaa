#pragma once

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A message that counts its live instances, so tests see every release and clone.
class CountedMessage : public FMessage {
public:
    explicit CountedMessage(const char* name, int64 seq = 0) : FMessage(name) {
        setInt("seq", seq);
        live++;
    }
    CountedMessage(const CountedMessage& other) : FMessage(other) { live++; }
    ~CountedMessage() override { live--; }
    CmObject* clone() const override { return new CountedMessage(*this); }

    static inline std::atomic<int> live{0};
};

struct Delivery {
    std::string receiver;
    std::string name;
    int64 seq = 0;
    bool operator==(const Delivery&) const = default;
};
using DeliveryLog = std::vector<Delivery>;

// A receiver that logs what it is handed and may act on it.
class Recorder : public CmObject {
public:
    Recorder(std::string label, DeliveryLog& log) : label(std::move(label)), log(&log) {}

    int32 notify(FMessage* message) override {
        log->push_back({label, message->getName().str(), message->getInt("seq")});
        if (onNotify) onNotify(message);
        return handled;
    }

    std::string label;
    DeliveryLog* log;
    std::function<void(FMessage*)> onNotify;
    bool handled = true;
};
