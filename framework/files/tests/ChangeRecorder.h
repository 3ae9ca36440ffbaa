#pragma once

#include "framework/files/FNFileSystemMonitor.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessenger.h"

#include <string>
#include <vector>

// A monitor listener for "/" that keeps every change it hears as "code path [<- old]", with the
// paths relative to a folder. Changes arrive only when the messenger dispatches on this thread.
class ChangeRecorder : public IFileSystemListener {
public:
    explicit ChangeRecorder(std::string base) : base(std::move(base)) {
        FMessenger::instance->dispatch();
        FNFileSystemMonitor::instance()->addListener(this, &rootFolder);
    }
    ~ChangeRecorder() override {
        if (FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance()) monitor->removeListener(this, nullptr);
        FNFileSystemMonitor::releaseInstance();
    }
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    void fileSystemChanged(FileSystemChange* change) override {
        std::string line = std::to_string(change->getCode()) + " " + relative(change->getPath());
        if (change->getOldPath()) line += " <- " + relative(change->getOldPath());
        seen.push_back(line);
    }

    // Delivers what was posted and hands it over.
    std::vector<std::string> take() {
        FMessenger::instance->dispatch();
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }

    std::string relative(const FPath* path) const {
        if (!path) return "(none)";
        FString text;
        path->getFullPath(text);
        std::string full = text.str();
        while (full.size() > 1 && full.back() == '/')
            full.pop_back();
        return full.compare(0, base.size() + 1, base + "/") == 0 ? full.substr(base.size() + 1) : full;
    }

private:
    std::string base;
    FNPath rootFolder{"/", FPath::kFolder};
    std::vector<std::string> seen;
};
