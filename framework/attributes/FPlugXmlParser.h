#pragma once

#include "framework/attributes/FXmlParser.h"
#include "framework/attributes/IXmlParser2.h"

// The tokenizer as a counted interface object for components, which obtain it from the host
// classes and receive its events through their own handler. Counted without atomics: one thread
// uses a parser at a time.
class FPlugXmlParser : public FXmlParser, public IXmlParser2 {
public:
    // Elements with more attributes are refused.
    static constexpr int32 kMaxAttributes = 50;

    FPlugXmlParser();

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    int32 setInput(FUnknown* stream, IXmlParserHandler* handler) override;
    int32 parse(void* userData) override;
    int32 stop(int32 reason) override;
    int32 getCurrentElement(const char** name) override;
    int32 setReportWhitespace(bool state) override;
    int32 setStopAfterRoot() override;
    int32 syncStreamPosition() override;

    // A new parser's IXmlParser2 part with its one reference.
    static FUnknown* createUnknown();

protected:
    ~FPlugXmlParser() override;

    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32 length, void* userData) override;

private:
    int32 refCount = 1;
    IXmlParserHandler* handler = nullptr;
};
