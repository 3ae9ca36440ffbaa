#pragma once

// A parser that writes every event it receives into a compact log, for comparing event sequences:
// start tags as <name a="v"> or <name a="v"/>, end tags as </name>, text parts as [text], the end
// of a text as |, comment parts as {text+ and last parts as {text}.

#include "framework/attributes/FXmlParser.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"

#include <string>
#include <vector>

class XmlRecorder : public FXmlParser {
public:
    using FXmlParser::FXmlParser;

    std::string log;
    // Elements of this name are refused.
    std::string refuse;

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override {
        log += "<";
        log += name;
        for (int32 i = 0; i < attributes.getCount(); i++) {
            const auto* a = static_cast<const FXmlAttribute*>(attributes.at(i));
            log += " ";
            log += a->name.str();
            log += "=\"";
            log += a->value.str();
            log += "\"";
        }
        log += isEmpty ? "/>" : ">";
        return refuse != name;
    }
    bool endElement(const char* name, void* userData) override {
        log += "</";
        log += name;
        log += ">";
        return true;
    }
    void characters(const char* text, int32 length, void* userData) override {
        if (length == 0)
            log += "|";
        else
            log += "[" + std::string(text, size_t(length)) + "]";
    }
    void comment(const char* text, void* userData, bool isLastPart) override {
        log += "{";
        log += text;
        log += isLastPart ? "}" : "+";
    }
};

// The caller's bytes as a stream; the data outlives the stream.
struct XmlInput {
    explicit XmlInput(const std::string& text) : bytes(text.begin(), text.end()) {}
    std::vector<char> bytes;
    FMemoryStream stream{bytes.empty() ? nullptr : bytes.data(), int32(bytes.size())};
};

struct XmlRun {
    bool ok = false;
    int32 error = 0;
    std::string log;
    std::string position;
};

inline XmlRun runXml(const std::string& text, uint8 options = 0, const std::string& refuse = "") {
    XmlInput input(text);
    XmlRecorder parser(&input.stream);
    parser.setOptions(options);
    parser.refuse = refuse;
    XmlRun run;
    run.ok = parser.parse();
    run.error = parser.getErrorCode();
    run.log = parser.log;
    FTypes::String position;
    parser.getErrorPosition(position);
    run.position = position.str();
    return run;
}
