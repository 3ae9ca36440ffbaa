// Expands arbitrary bytes as a text pattern with one variable and one function, as the value
// layer's pattern values do, and reads the same bytes with the token parser's operations.
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpatParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Expander : public FSimpatParser {
public:
    explicit Expander(FStream* stream) : FSimpatParser(stream) {}

protected:
    int32 findFunction(const char* name) override { return name[0] == 'f' ? 1 : 0; }
    void applyFunction(int32, FTypes::String& text) override { text.toUpper(); }
    bool getVariable(const char* name, FTypes::String& value) override {
        value.assign(name);
        return name[0] == 'v';
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    Expander expander(&stream);
    FString out;
    expander.expand(out);
    expander.restart();
    FString line, word, until;
    while (expander.readLine(line)) {
    }
    expander.restart();
    expander.readWord(word, true);
    expander.readUntil("%)", until);
    return 0;
}
