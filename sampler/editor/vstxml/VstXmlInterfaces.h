#pragma once

#include "framework/foundation/FUnknown.h"

class FTaggedValue;

// The interfaces through which other components read a VST XML parameter description.
namespace Vst {

// One element of the description: its name and, for parameters, a few attributes.
class IXmlNode : public FUnknown {
public:
    virtual const char* getName() = 0;
    // 0 with out set, 1 when the node has no such attribute (out unchanged).
    virtual int32 getAttribute(const char* name, FTaggedValue& out) = 0;

    static constexpr FUID iid{0x59AF0CF8, 0xE4674881, 0xBA6996D2, 0xFAA9FBA1};

protected:
    ~IXmlNode() = default;
};

// The names of a parameter's values by ranges of normalized values.
class IValueType : public FUnknown {
public:
    virtual const char* getName() = 0;
    virtual bool getText(float value, char* buffer, int32 size) = 0;
    virtual bool getValue(const char* text, float* value) = 0;

    static constexpr FUID iid{0x6E27CC6C, 0x29CE4972, 0xAB031419, 0xE25FA184};

protected:
    ~IValueType() = default;
};

// What a caller of IParamStructure::build implements; it is called directly, never queried.
class IParamStructureBuilder : public FUnknown {
public:
    virtual void* addParameter(IXmlNode* param, int32 id, IValueType* valueType, void* parent) = 0;
    // The parent for the group's contents.
    virtual void* addGroup(IXmlNode* group, IXmlNode* groupTemplate, void* parent) = 0;

protected:
    ~IParamStructureBuilder() = default;
};

// A loaded description, walked for a builder. Results: 0 done, 1 not done, 2 the location is
// not a path.
class IParamStructure : public FUnknown {
public:
    virtual int32 load(FUnknown* location, bool isBundle) = 0;
    virtual int32 build(IParamStructureBuilder* builder, void* parent) = 0;

    static constexpr FUID iid{0xA0168CA7, 0x5FC74440, 0xB6608C40, 0xED6BF115};

protected:
    ~IParamStructure() = default;
};

} // namespace Vst
