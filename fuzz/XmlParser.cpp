// Runs the XML tokenizer over arbitrary bytes, as every settings, skin and description reader
// does, with a handler that touches everything it is given.
#include "framework/attributes/FXmlParser.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class TouchingParser : public FXmlParser {
public:
    using FXmlParser::FXmlParser;
    size_t sum = 0;
    int32 nested = 0;

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override {
        sum += std::strlen(name);
        for (int32 i = 0; i < attributes.getCount(); i++) {
            const auto* a = static_cast<const FXmlAttribute*>(attributes.at(i));
            sum += size_t(a->name.length()) + size_t(a->value.length());
        }
        // Read some elements' content with a parse of their own, as the archive reader does.
        if (!isEmpty && name[0] == 'n' && nested < 16) {
            nested++;
            const bool ok = parse(userData);
            nested--;
            return ok;
        }
        return name[0] != 'r';
    }
    bool endElement(const char* name, void* userData) override {
        sum += std::strlen(name);
        return true;
    }
    void characters(const char* text, int32 length, void* userData) override {
        for (int32 i = 0; i < length; i++)
            sum += uint8(text[i]);
    }
    void comment(const char* text, void* userData, bool isLastPart) override { sum += std::strlen(text); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // The first byte picks the options and the buffer size; the rest is the document.
    std::vector<uint8_t> bytes(data + 1, data + size);
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    TouchingParser parser(&stream, (data[0] & 0x80) == 0);
    parser.setOptions(uint8(data[0] & 0x1F));
    for (int i = 0; i < 3; i++)
        if (parser.parse() || parser.getStreamPosition() >= int64(bytes.size())) break;
    FTypes::String position;
    parser.getErrorPosition(position);
    return 0;
}
