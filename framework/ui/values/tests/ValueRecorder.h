#pragma once

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/values/UValue.h"

#include <clocale>
#include <string>
#include <vector>

// Hears changes as a dependent or as a controller and logs them as text: "update 1 @v" (with the
// value's text form at that moment) and "BeginEdit"/"EndEdit" (with the object argument checked).
// As a dependent it leaves a value that goes away, and every value when it goes itself.
class ValueRecorder : public CmObject {
public:
    ValueRecorder() = default;
    ValueRecorder(const ValueRecorder&) = delete;
    ValueRecorder& operator=(const ValueRecorder&) = delete;
    ~ValueRecorder() override { FDependencies::instance->removeDependent(nullptr, this); }

    void update(CmObject* sender, int32 message) override {
        if (message == kDestroyed) FDependencies::instance->removeDependent(sender, this);
        std::string entry = "update " + std::to_string(message);
        if (message == kChanged && sender && sender->isKindOf("UValue")) {
            FTypes::String text;
            static_cast<UValue*>(sender)->toString(text);
            entry += std::string(" @") + text.str();
        }
        log.push_back(entry);
    }
    int32 notify(FMessage* message) override {
        std::string entry = message->getName().str();
        if (message->getObject(UValue::kValueArgument) != expectedValue) entry += " (wrong value)";
        log.push_back(entry);
        return true;
    }
    int32 count(const std::string& entry) const {
        int32 n = 0;
        for (const auto& e : log)
            n += e == entry;
        return n;
    }

    std::vector<std::string> log;
    CmObject* expectedValue = nullptr;
};

// Delivers the changes deferred so far, as the idle loop does.
inline void deliverDeferred() {
    FDependencies::instance->deliverDeferredChanges(nullptr);
}

// The process locale for the scope, restored on leaving.
class LocaleScope {
public:
    LocaleScope() : saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleScope() { std::setlocale(LC_ALL, saved.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    // An installed locale whose decimal point is a comma, made current; false when none is.
    bool useCommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return true;
        return false;
    }

private:
    std::string saved;
};
