#pragma once

#include "platform/PlatVst2.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// A scripted host for the plug-in tests: answers each request from a table, null or 0 when not
// told otherwise, and records every request it gets. One is current at a time, since the
// host callback carries no context of its own.
class ScriptedHost {
public:
    struct Request {
        AEffect* effect;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
    };

    ScriptedHost() { current = this; }
    ~ScriptedHost() { current = nullptr; }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        return current ? current->answer({effect, opcode, index, value, ptr, opt}) : 0;
    }

    // The answer to every request of that opcode.
    void answer(VstInt32 opcode, VstIntPtr value) { answers[opcode] = value; }
    // What audioMasterCanDo answers for that text (0 for any other).
    void canDo(const std::string& text, VstIntPtr value) { canDoAnswers[text] = value; }
    // The text that requests filling a string get.
    void text(VstInt32 opcode, const std::string& value) { texts[opcode] = value; }

    int count(VstInt32 opcode) const {
        int n = 0;
        for (const Request& request : requests)
            n += request.opcode == opcode;
        return n;
    }
    const Request* last(VstInt32 opcode) const {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->opcode == opcode) return &*it;
        return nullptr;
    }

    std::vector<Request> requests;

private:
    VstIntPtr answer(const Request& request) {
        requests.push_back(request);
        if (request.opcode == audioMasterCanDo) {
            const auto it = request.ptr ? canDoAnswers.find(static_cast<const char*>(request.ptr)) : canDoAnswers.end();
            return it != canDoAnswers.end() ? it->second : 0;
        }
        if (const auto it = texts.find(request.opcode); it != texts.end() && request.ptr) {
            std::strcpy(static_cast<char*>(request.ptr), it->second.c_str());
            return 1;
        }
        const auto it = answers.find(request.opcode);
        return it != answers.end() ? it->second : 0;
    }

    static inline ScriptedHost* current = nullptr;
    std::map<VstInt32, VstIntPtr> answers;
    std::map<std::string, VstIntPtr> canDoAnswers;
    std::map<VstInt32, std::string> texts;
};
