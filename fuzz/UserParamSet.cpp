// Reads user parameter sets from arbitrary bytes in both byte orders and restores their XML
// elements from the same bytes taken as attribute texts.

#include "sampler/model/VsUserParamSet.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Presents a flat list of texts as the attributes of one XML element, so that a parameter set can
// be restored without a parser. The entry point first reads a set from the bytes, writes it out
// and reads that into a second set, whose curves it inverts. The same second set is then restored
// from two elements built on the bytes.
class Element : public IPresetRestoreCallback {
public:
    Element(const char* name, std::vector<std::string> texts) : name(name), texts(std::move(texts)) {}
    int getElementIndex() const override { return 0; }
    const char* getElementName() const override { return name; }
    // Texts pair up as name and value, and an odd last one isn't counted: 5 texts give 2
    // attributes.
    int getAttributeCount() const override { return int(texts.size() / 2); }
    const char* getAttributeName(int i) const override {
        return i >= 0 && size_t(2 * i) < texts.size() ? texts[size_t(2 * i)].c_str() : nullptr;
    }
    const char* getAttributeValue(int i) const override {
        return i >= 0 && size_t(2 * i + 1) < texts.size() ? texts[size_t(2 * i + 1)].c_str() : nullptr;
    }
    const char* name;
    std::vector<std::string> texts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    VstMemoryStream stream(data + 1, static_cast<int64>(size - 1));
    stream.setByteSwap((data[0] & 1) != 0);
    VsUserParamSet set;
    set.read(stream);
    // However broken the input, reading must not leave the position past the end.
    if (stream.tell() > stream.getSize()) __builtin_trap();
    VstMemoryStream out;
    set.write(out);
    out.rewind();
    VsUserParamSet copy;
    copy.read(out);
    for (int32 i = 0; i < VsUserParamSet::kEntryCount; i++)
        if (VsParamCurve* curve = copy.getCurve(i, false)) curve->invert(curve->getValue(0.5f));

    // The same bytes as attribute names and values, split at zero bytes.
    std::vector<std::string> texts(1);
    // Starts after the option byte. Adjacent zeros give empty texts, and n zeros give n + 1 texts.
    for (size_t i = 1; i < size; i++) {
        if (data[i] == 0)
            texts.emplace_back();
        else
            texts.back() += char(data[i]);
    }
    for (const char* name : {"Param", "ParamCurve"}) {
        Element element(name, texts);
        copy.restore(&element);
    }
    return 0;
}
