#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/FString.h"
#include "sampler/editor/vstxml/VstXmlInterfaces.h"

// The normalized values (0 to 1) that carry one value text; bounds are -1 while unset.
class VSTValueRange : public CmObject {
    CM_DECLARE_CLASS(VSTValueRange, CmObject)
    CM_DECLARE_CLONE(VSTValueRange)
public:
    VSTValueRange() = default;
    VSTValueRange(const VSTValueRange& other) = default;

    bool isSet() const { return minimum != -1.0f && maximum != -1.0f; }
    bool contains(float value) const { return minimum <= value && (maxIncluded ? value <= maximum : value < maximum); }

    FString text;
    float minimum = -1.0f;
    float maximum = -1.0f;
    bool maxIncluded = false;
};

// The named values of a parameter, as a description's ValueType element gives them.
class VSTValueType : public CmObject, public Vst::IValueType {
    CM_DECLARE_CLASS(VSTValueType, CmObject)
    CM_DECLARE_CLONE(VSTValueType)
public:
    explicit VSTValueType(const char* name = nullptr);
    VSTValueType(const VSTValueType& other);
    ~VSTValueType() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    const char* getName() override { return name.str(); }
    // The text of the first range holding value, cut to size - 1 characters.
    bool getText(float value, char* buffer, int32 size) override;
    // The minimum of the first range with that text.
    bool getValue(const char* text, float* value) override;

    // Appends a copy.
    void addRange(const VSTValueRange& range);
    // Ranges without both bounds get the i-th of n equal parts; the last part includes 1.
    void fillUnsetRanges();
    int32 getRangeCount() const { return ranges.getCount(); }
    const VSTValueRange* getRange(int32 index) const { return static_cast<const VSTValueRange*>(ranges.at(index)); }

private:
    FString name;
    CmArray ranges{0, 10};
};
