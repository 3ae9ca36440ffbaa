#pragma once

#include "framework/foundation/FUnknown.h"

// Indented XML output for components: one element, text line or comment per line.
class IXmlWriter : public FUnknown {
public:
    // Always kResultOk; the writer keeps the stream only when it is a framework stream.
    virtual int32 setStream(FUnknown* stream) = 0;
    // names and values hold count texts; kResultFalse when the tag was not written.
    virtual int32 startElement(const char* name, int32 count, const char* const* names, const char* const* values,
                               bool isEmpty) = 0;
    // kResultFalse, writing nothing, unless name is the innermost open element.
    virtual int32 endElement(const char* name) = 0;
    // One line per LF-separated piece, unescaped; kResultFalse and nothing written unless enabled.
    virtual int32 writeText(const char* text, bool enabled) = 0;

    static constexpr FUID iid{0xB17ED555, 0xCA824F33, 0xAF3AE93C, 0x6B7260B7};

protected:
    ~IXmlWriter() = default;
};
