#pragma once

#include "framework/attributes/FXmlParser.h"

#include <vector>

class FFileSystem;
class FStream;
class FTagNode;
class UIDescription;

// Reads a skin description's XML into the node tree of a new description: each element of the tag
// table becomes a node placed by the section it stands in; unknown tags, tags without a class and
// unusable nodes are skipped with their content; a known tag in the wrong place ends the parse
// with "Unexpected Tag!". Variants outside templates are decided while reading, with the wizard
// passed as the parse's user data. Open elements are kept on a stack of the parser's own, so
// nesting costs no recursion; too deep a nesting fails.
class UIParser : public FXmlParser {
public:
    // Sections of the element being read.
    enum : uint32 {
        kTopLevel = 0,
        kHeaderSection = 1,
        kResourcesSection = 2,
        kSchemeSection = 4,
        kTemplateContent = 8,
        kScriptsSection = 16,
        kDefinitionsSection = 32
    };
    // The parser's own error beyond the tokenizer's.
    enum : int32 { kTooDeep = 6 };
    static constexpr int32 kMaxDepth = 1000;

    // The text must stay alive and unchanged while it is parsed.
    UIParser(const char* text, int32 length);
    // The new description reads its files from the file system when one is given.
    explicit UIParser(FStream* stream, FFileSystem* fileSystem = nullptr);
    ~UIParser() override;

    // Hands the description over (null once taken); with resolve its templates are resolved first.
    UIDescription* takeDescription(bool resolve);
    // The node of a tag with the attributes read; null for an unknown tag or a row without class.
    static FTagNode* createNode(const char* name, const CmArray& attributes);
    // The tokenizer's text, or the parser's own.
    const char* getErrorText() const;
    // Whether the end of the scheme section restyles the window scheme (the default); a skin read
    // only to be checked leaves it alone.
    void setApplyScheme(bool state) { applyScheme = state; }

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32 length, void* userData) override;
    void comment(const char* text, void* userData, bool isLastPart) override;

private:
    // What an open element restores when it closes.
    struct Frame {
        uint32 section;
        FTagNode* parent;
        bool skipping;
        // The section the element opened (its end applies the scheme or loads translations).
        uint32 opened;
    };

    void init();
    void enter(bool isEmpty, uint32 section, FTagNode* parent, bool skipping, uint32 opened);

    UIDescription* description = nullptr;
    uint32 section = kTopLevel;
    FTagNode* parent = nullptr;
    bool skipping = false;
    bool applyScheme = true;
    FTagNode* openComment = nullptr;
    // Header entries whose translations were loaded.
    int32 translatedEntries = 0;
    std::vector<Frame> open;
};
