// Runs the sampler's XML tokenizer over arbitrary bytes, as the region and preset readers do: every
// non-empty element's content is read by a nested call, and a handler touches all it is given.
#include "sampler/files/FxmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class TouchingTokenizer : public FxmlParser {
public:
    using FxmlParser::FxmlParser;
    size_t sum = 0;

protected:
    bool characters(const char* text) override {
        sum += std::strlen(text);
        return text[0] != '!';
    }
    bool processingInstruction(const char* text) override {
        sum += std::strlen(text);
        return true;
    }
    bool comment(const char* text) override {
        sum += std::strlen(text);
        return true;
    }
    bool startElement(const char* name, bool empty, int count, const char** names, const char** values) override {
        sum += std::strlen(name);
        for (int i = 0; i < count; i++)
            sum += std::strlen(names[i]) + std::strlen(values[i]);
        // Some elements are refused, the content of the others read with a call of its own.
        if (name[0] == 'r') return false;
        return empty || parseContent(name);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // An exact-size copy without a terminating zero: any read past the end is caught.
    std::vector<char> text(data, data + size);
    TouchingTokenizer tokenizer(text.data(), int(text.size()));
    // Calls after a refusal go on where the text stands; each one advances or ends.
    for (int i = 0; i < 4; i++)
        if (tokenizer.parseContent(nullptr) && !tokenizer.getError()) break;
    return 0;
}
