#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

class VstFileStream;

// A named set of float parameters, each with a short name and label, that takes its values from a
// factory preset record and writes them out as source text for building factory tables.
class VstProgram : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstProgram, VstPlugObject)

    static constexpr int32 kTextSize = 12;
    static constexpr int32 kNameSize = 32;
    // A preset record: its zero-terminated name in the bytes before this offset, then one float
    // (host order) per parameter.
    static constexpr int32 kPresetValuesOffset = 48;

    struct Parameter {
        float value = 0;
        int32 index = 0;
        char firstText[kTextSize] = {};
        char secondText[kTextSize] = {};
    };

    // count parameters, all 0 with empty texts; a negative count, or one that cannot be
    // allocated, gives none.
    explicit VstProgram(int32 count);
    VstProgram(const VstProgram& other);
    VstProgram& operator=(const VstProgram&) = delete;
    ~VstProgram() override;
    CmObject* clone() const override { return new VstProgram(*this); }

    virtual const char* getName() const { return name; }
    // Fills parameter index; an index outside 0..count-1 is ignored. Texts are cut to 11
    // characters; null texts are empty.
    virtual void setParameter(int32 index, float value, const char* secondText, const char* firstText);
    // "  {", the values eight to a line as " %1.8ff," in the C locale, then "\n  },\n". True when
    // every byte was written.
    virtual bool writeValues(VstFileStream& stream) const;
    // The record's name (cut to kNameSize - 1 characters) and one value per parameter. False,
    // with nothing changed, for a null record or a recordSize too small for the values.
    virtual bool loadPreset(const void* record, int64 recordSize);

    int32 getCount() const { return count; }
    // Null outside 0..count-1.
    const Parameter* getParameter(int32 index) const;

private:
    Parameter* parameters = nullptr;
    int32 count = 0;
    char name[kNameSize] = {};
};
