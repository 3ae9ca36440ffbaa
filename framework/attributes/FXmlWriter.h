#pragma once

#include "framework/attributes/IXmlWriter.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <vector>

class CmContainer;
class FStream;

// Writes indented XML text to a stream, one element, text line or comment per line: a tab per
// open element, each line ended by CR LF. Keeps the open element names so that end tags match and
// the indentation follows the nesting.
class FXmlWriter : public CmObject, public IXmlWriter {
    CM_DECLARE_CLASS(FXmlWriter, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FXmlWriter)
public:
    // Option bits.
    enum : int32 {
        // Attributes whose value is missing or empty are left out.
        kSkipEmptyValues = 1,
        // Attribute values are written with character references.
        kEscapeValues = 2
    };

    explicit FXmlWriter(FStream* stream = nullptr, int32 options = kEscapeValues);
    // Same stream, a copy of the open elements, same options.
    FXmlWriter(const FXmlWriter& other);
    FXmlWriter& operator=(const FXmlWriter&) = delete;
    ~FXmlWriter() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 setStream(FUnknown* stream) override;
    int32 startElement(const char* name, int32 count, const char* const* names, const char* const* values,
                       bool isEmpty) override;
    int32 endElement(const char* name) override;
    int32 writeText(const char* text, bool enabled = true) override;
    // level tabs, the text and CR LF; an empty text writes nothing. False when a write failed.
    virtual bool writeLine(const char* text, int32 level);

    // A start tag with the FXmlAttribute records of any container, in its order; a non-empty
    // element is opened even when the line could not be written.
    bool writeStartTag(const char* name, const CmContainer& attributes, bool isEmpty);
    // "<!-- text -->" with the text trimmed; nothing for a blank text. Always true.
    bool writeComment(const char* text);

    FStream* getStream() const { return stream; }
    int32 getOptions() const { return options; }
    int32 getDepth() const { return int32(openElements.size()); }

    // A new writer without stream, values escaped: its IXmlWriter part with its one reference.
    static FUnknown* createUnknown();

private:
    FStream* stream = nullptr;
    std::vector<FString> openElements;
    int32 options = kEscapeValues;
};
