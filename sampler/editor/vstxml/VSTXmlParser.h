#pragma once

#include "framework/attributes/FXmlParser.h"

namespace VSTXmlNodes {

class Node;

// Reads a VST XML parameter description into a node tree. The first element must be
// "VSTPluginProperties" or "VSTParametersStructure"; elements nested deeper than kMaxDepth are
// refused, so that the walks over the tree stay within the stack.
class Parser : public FXmlParser {
public:
    static constexpr int32 kMaxDepth = 256;

    explicit Parser(FStream* stream);
    ~Parser() override;

    // The root (the caller's) or null; the parser forgets it.
    Node* takeRoot();

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;

private:
    Node* root = nullptr;
    Node* current = nullptr;
    int32 depth = 0;
};

} // namespace VSTXmlNodes
