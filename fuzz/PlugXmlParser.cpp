// Parses arbitrary bytes with the components' XML parser interface, through a handler that
// checks what it is handed (counts, names and values of every start tag, the open element) and
// stops the parse at an element named "stop"; the stream's position is synchronised afterwards.
#include "framework/attributes/FPlugXmlParser.h"
#include "framework/files/FMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CheckingHandler final : public IXmlParserHandler {
public:
    bool startElement(IXmlParser2* parser, const char* name, int32 count, const char* const* names,
                      const char* const* values, bool isEmpty, void* userData) override {
        if (!name || count < 0 || count > FPlugXmlParser::kMaxAttributes) __builtin_trap();
        for (int32 i = 0; i < count; i++)
            touched += std::strlen(names[i]) + std::strlen(values[i]);
        const char* current = nullptr;
        parser->getCurrentElement(&current);
        if (!current) __builtin_trap();
        if (std::strcmp(name, "stop") == 0) parser->stop(count & 1);
        return std::strcmp(name, "refuse") != 0;
    }
    bool endElement(IXmlParser2* parser, const char* name, void* userData) override {
        if (!name) __builtin_trap();
        return true;
    }
    void characters(IXmlParser2* parser, const char* text, int32 length, void* userData) override {
        if (length < 0 || (length > 0 && !text)) __builtin_trap();
        for (int32 i = 0; i < length; i++)
            touched += uint8_t(text[i]);
    }
    std::size_t touched = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    // The first byte picks the options; the rest is the document.
    std::vector<std::uint8_t> copy(data + 1, data + size);
    auto* stream = new FMemoryStream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    FUnknown* unknown = FPlugXmlParser::createUnknown();
    void* object = nullptr;
    if (unknown->queryInterface(IXmlParser2::iid.getData(), &object) == kResultOk) {
        auto* parser = static_cast<IXmlParser2*>(object);
        CheckingHandler handler;
        if (data[0] & 1) parser->setStopAfterRoot();
        parser->setReportWhitespace((data[0] & 2) != 0);
        if (parser->setInput(static_cast<IBStream*>(stream), &handler) == kResultOk) {
            parser->parse(nullptr);
            parser->syncStreamPosition();
        }
        parser->release();
    }
    unknown->release();
    stream->release();
    return 0;
}
