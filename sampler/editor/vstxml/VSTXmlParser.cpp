/*
 * Builds the node tree from the reader's start and end events, with a cursor on the innermost open
 * element. The first element becomes the root, later ones are hung under the cursor, and an end
 * event moves the cursor back to the parent. The tree belongs to the parser until takeRoot hands
 * it over.
 */
#include "sampler/editor/vstxml/VSTXmlParser.h"

#include "sampler/editor/vstxml/VSTXmlNodes.h"

#include <cstring>

namespace VSTXmlNodes {

namespace {

Node* createNode(const char* element) {
    if (std::strcmp(element, "VSTParametersStructure") == 0) return new ParametersStructure;
    if (std::strcmp(element, "Param") == 0) return new Param;
    if (std::strcmp(element, "Group") == 0) return new Group;
    if (std::strcmp(element, "Template") == 0) return new Template;
    if (std::strcmp(element, "ValueType") == 0) return new ValueType;
    if (std::strcmp(element, "Entry") == 0) return new ValueEntry;
    if (std::strcmp(element, "Category") == 0) return new Category;
    return new Node;
}

} // namespace

Parser::Parser(FStream* stream) : FXmlParser(stream, true) {}

Parser::~Parser() {
    releaseObject(root);
}

Node* Parser::takeRoot() {
    Node* taken = root;
    root = nullptr;
    current = nullptr;
    depth = 0;
    return taken;
}

bool Parser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) {
    if (!root) {
        if (std::strcmp(name, "VSTPluginProperties") != 0 && std::strcmp(name, "VSTParametersStructure") != 0)
            return false;
        // The root is a plain Node even when named VSTParametersStructure, and its attributes are
        // not read.
        root = new Node(name);
        current = root;
        depth = 0;
        return true;
    }
    // An empty element never becomes the cursor, so it is still accepted at depth 256.
    if (!isEmpty && depth >= kMaxDepth) return false;
    Node* node = createNode(name);
    node->readAttributes(attributes);
    current->addChild(node);
    if (!isEmpty) {
        current = node;
        depth++;
    }
    return true;
}

bool Parser::endElement(const char* name, void* userData) {
    if (!current) return true;
    if (current->getParent()) {
        current = current->getParent();
        depth--;
    } else {
        current = root;
    }
    return true;
}

} // namespace VSTXmlNodes
