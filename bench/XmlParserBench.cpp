// Reading one element with many attributes: the time per attribute must stay flat as their number
// grows (the attribute array once grew by ten slots at a time, which made this quadratic).

#include "framework/attributes/FXmlParser.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string elementWith(int64_t count) {
    std::string xml = "<e";
    for (int64_t i = 0; i < count; i++)
        xml += " a" + std::to_string(i) + "=\"v\"";
    xml += "/>";
    return xml;
}

class CountingParser : public FXmlParser {
public:
    using FXmlParser::FXmlParser;
    bool startElement(const char*, const CmArray& attributes, bool, void*) override {
        seen += attributes.getCount();
        return true;
    }
    int64 seen = 0;
};

void BM_XmlParserAttributesOfOneElement(benchmark::State& state) {
    const std::string xml = elementWith(state.range(0));
    for (auto _ : state) {
        auto* stream = new FMemoryStream;
        stream->write(xml.data(), int64(xml.size()));
        stream->rewind();
        CountingParser parser(stream);
        benchmark::DoNotOptimize(parser.parse());
        benchmark::DoNotOptimize(parser.seen);
        stream->release();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * int64_t(xml.size()));
}
BENCHMARK(BM_XmlParserAttributesOfOneElement)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

} // namespace
