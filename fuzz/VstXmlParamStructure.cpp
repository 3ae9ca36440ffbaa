// Reads arbitrary bytes as a VST XML parameter description, walks it with a builder that asks
// every parameter for its attributes, short names and value texts, and copies the tree.
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FTaggedValue.h"
#include "sampler/editor/vstxml/VSTParamStructure.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Input that loads as a structure is walked by build, which calls back into this builder for
// parameters and groups. The builder makes no objects of its own: it queries what it is handed and
// folds numbers into a running sum. Input that fails to load ends the run before any walk.
class TouchingBuilder : public IVSTParamBuilder {
public:
    size_t sum = 0;

    void* addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType, void* parent) override {
        // Going through uint32 stops sign extension: an ID of -1 adds 4294967295.
        sum += size_t(uint32(id));
        FTaggedValue value;
        for (const char* name : {"label", "shortName", "numStates", "defaultValue", "other"})
            param->getAttribute(name, value);
        FString text;
        // Lengths run from -1 to 3, so a negative and a zero length are asked for as well.
        for (int32 length = -1; length < 4; length++)
            param->getShortNameForLength(text, length);
        if (valueType) {
            VSTValueType* type = valueType->getValueType();
            char buffer[8];
            for (float x : {0.0f, 0.5f, 1.0f})
                sum += type->getText(x, buffer, int32(sizeof(buffer)));
            float found = 0;
            type->getValue(buffer, &found);
        }
        return parent;
    }
    void* addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* parent) override {
        sum += size_t(group->getVariables().getCount());
        return parent;
    }
    void reportWarning(const char* text) override { sum++; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The limit of 1048576 bytes also keeps the size within int32 for the cast below.
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    // data() of an empty vector has no defined value, so empty input is passed as null with length
    // 0.
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    VSTParamStructure structure;
    if (!structure.load(&stream)) return 0;
    TouchingBuilder builder;
    structure.build(&builder, nullptr);
    structure.getCategoryMask();
    CmObject* copy = structure.clone();
    copy->release();
    return 0;
}
