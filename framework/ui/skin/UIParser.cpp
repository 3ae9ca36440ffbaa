#include "framework/ui/skin/UIParser.h"

#include "framework/attributes/FXmlCharacterReferences.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FTagNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"

#include <memory>
#include <new>

UIParser::UIParser(const char* text, int32 length) : FXmlParser(nullptr, true) {
    auto* stream = new FMemoryStream(const_cast<char*>(text ? text : ""), text && length > 0 ? length : 0);
    setStream(stream);
    stream->release();
    init();
}

UIParser::UIParser(FStream* stream, FFileSystem* fileSystem) : FXmlParser(stream, true) {
    init();
    if (fileSystem) description->setFileSystem(fileSystem, nullptr);
}

void UIParser::init() {
    description = new UIDescription;
    setOption(kReportComments, (UIWizard::skinOptions & UIWizard::kKeepComments) != 0);
}

UIParser::~UIParser() {
    releaseObject(description);
}

UIDescription* UIParser::takeDescription(bool resolve) {
    UIDescription* taken = description;
    description = nullptr;
    if (taken && resolve) taken->resolveTemplates();
    return taken;
}

FTagNode* UIParser::createNode(const char* name, const CmArray& attributes) {
    FTagNode* node = FTagNode::createNode(FTagNode::findTagType(name));
    if (node) node->readAttributes(attributes);
    return node;
}

const char* UIParser::getErrorText() const {
    if (getErrorCode() == kTooDeep) return "Elements nested too deeply!";
    return FXmlParser::getErrorText();
}

void UIParser::enter(bool isEmpty, uint32 newSection, FTagNode* newParent, bool newSkipping, uint32 opened) {
    if (isEmpty) return;
    open.push_back({section, parent, skipping, opened});
    section = newSection;
    parent = newParent;
    skipping = newSkipping;
}

bool UIParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) {
    // Parsing again after the description was taken has nowhere to put nodes.
    if (!description) {
        setErrorCode(kUnexpectedTag);
        return false;
    }
    if (!isEmpty && int32(open.size()) >= kMaxDepth) {
        setErrorCode(kTooDeep);
        return false;
    }
    if (skipping) {
        enter(isEmpty, section, parent, true, kTopLevel);
        return true;
    }
    const int32 type = FTagNode::findTagType(name);
    std::unique_ptr<FTagNode> node(type >= 0 ? FTagNode::createNode(type) : nullptr);
    if (type != FTagNode::kUnknown) {
        if (node) node->readAttributes(attributes);
        if (!node || !node->isValid()) {
            enter(isEmpty, section, parent, true, kTopLevel);
            return true;
        }
    }
    FSkinNode* root = description->getRoot();
    auto fail = [this] {
        setErrorCode(kUnexpectedTag);
        return false;
    };
    // Placed into a section or a parent: the node becomes the parent of its content.
    auto keep = [&](FTagNode* into, bool sorted, uint32 contentSection) {
        FTagNode* placed = node.get();
        if (!(sorted ? into->addChildSorted(placed) : into->addChild(placed))) {
            enter(isEmpty, section, parent, true, kTopLevel);
            return true;
        }
        node.release();
        enter(isEmpty, contentSection, placed, false, kTopLevel);
        return true;
    };
    auto drop = [&] {
        enter(isEmpty, section, parent, true, kTopLevel);
        return true;
    };
    auto variant = [&] {
        if (isEmpty) return true;
        auto* wizard = static_cast<UIWizard*>(userData);
        const bool holds = !wizard || wizard->evaluateCondition(node->getName(), nullptr);
        enter(false, section, parent, !holds, kTopLevel);
        return true;
    };
    auto openSection = [&](uint32 into) {
        enter(isEmpty, into, nullptr, false, into);
        return true;
    };

    switch (section) {
    case kTopLevel:
        switch (type) {
        case FTagNode::kSkin:
            enter(isEmpty, section, parent, false, kTopLevel);
            return true;
        case FTagNode::kHeader:
            root->getHeader();
            return openSection(kHeaderSection);
        case FTagNode::kResources:
            root->getResources();
            return openSection(kResourcesSection);
        case FTagNode::kScheme:
            root->getScheme();
            return openSection(kSchemeSection);
        case FTagNode::kScripts:
            root->getScripts();
            return openSection(kScriptsSection);
        case FTagNode::kDefinitions:
            root->getDefinitions();
            return openSection(kDefinitionsSection);
        case FTagNode::kTemplates:
            root->getTemplates();
            enter(isEmpty, kTopLevel, nullptr, false, kTopLevel);
            return true;
        case FTagNode::kTemplate:
            return keep(root->getTemplates(), true, kTemplateContent);
        case FTagNode::kCustomSettings:
            return keep(root->getResources(), true, kResourcesSection);
        case FTagNode::kVariant:
            return variant();
        default:
            return fail();
        }
    case kHeaderSection:
        switch (type) {
        case FTagNode::kInfo:
        case FTagNode::kInclude:
        case FTagNode::kBitmap:
        case FTagNode::kTranslations:
            return keep(root->getHeader(), false, kHeaderSection);
        default:
            return fail();
        }
    case kResourcesSection:
        switch (type) {
        case FTagNode::kBitmap:
        case FTagNode::kFilmStrip:
        case FTagNode::kDynamicBitmap:
        case FTagNode::kThemeBitmap:
        case FTagNode::kSection:
            return parent ? keep(parent, false, section) : keep(root->getResources(), true, section);
        case FTagNode::kCollection:
        case FTagNode::kCursor:
        case FTagNode::kAnimation:
        case FTagNode::kBitmapFont:
        case FTagNode::kShape:
        case FTagNode::kPreset:
        case FTagNode::kCustomSettings:
            return keep(root->getResources(), true, section);
        case FTagNode::kArea:
            return parent && parent->getType() == FTagNode::kShape ? keep(parent, false, section) : drop();
        case FTagNode::kCustomItem:
        case FTagNode::kCustomGroup:
            return parent && parent->getType() == FTagNode::kCustomSettings ? keep(parent, false, section) : drop();
        case FTagNode::kVariant:
            return variant();
        default:
            return fail();
        }
    case kSchemeSection:
        switch (type) {
        case FTagNode::kCursor:
        case FTagNode::kColor:
        case FTagNode::kSize:
        case FTagNode::kFont:
            return keep(root->getScheme(), false, section);
        default:
            return fail();
        }
    case kTemplateContent:
        if (type < FTagNode::kFrame || !parent) return fail();
        return keep(parent, false, section);
    case kScriptsSection:
        return type == FTagNode::kScript ? keep(root->getScripts(), false, section) : fail();
    case kDefinitionsSection:
        if (type == FTagNode::kDefine) return keep(root->getDefinitions(), false, section);
        return type == FTagNode::kVariant ? variant() : fail();
    default:
        return fail();
    }
}

bool UIParser::endElement(const char* name, void* userData) {
    if (open.empty()) return true;
    const Frame frame = open.back();
    open.pop_back();
    section = frame.section;
    parent = frame.parent;
    skipping = frame.skipping;
    if (!description) return true;
    if (frame.opened == kSchemeSection && description->hasScheme()) {
        if (!applyScheme) return true;
        UScheme* scheme = UScheme::getApplicationScheme();
        auto* schemeSection = dynamic_cast<FSchemeNode*>(description->getRoot()->getScheme());
        if (scheme && schemeSection) scheme->readSkinScheme(schemeSection);
    } else if (frame.opened == kHeaderSection) {
        FTagNode* header = description->getRoot()->getHeader();
        description->loadTranslations(translatedEntries);
        translatedEntries = header->countChildren();
    }
    return true;
}

void UIParser::characters(const char* text, int32 length, void* userData) {
    if (!description || skipping || length <= 0 || !parent || parent->getType() != FTagNode::kScript) return;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(length) + 1]);
    if (!buffer) return;
    const int32 n = normalizeXmlText(2, text, length, buffer.get());
    buffer[size_t(n)] = 0;
    FString source(parent->getText());
    source.append(buffer.get(), n);
    parent->setText(source.str());
}

void UIParser::comment(const char* text, void* userData, bool isLastPart) {
    if (!description) return;
    if (openComment) {
        openComment->appendName(text);
        if (isLastPart) openComment = nullptr;
        return;
    }
    FSkinNode* root = description->getRoot();
    FTagNode* target = parent;
    if (!target)
        target = section == kResourcesSection ? root->getResources()
                 : section == kSchemeSection  ? root->getScheme()
                                              : root;
    auto* node = new FCommentNode(text);
    if (!target->addChild(node)) {
        delete node;
        return;
    }
    if (!isLastPart) openComment = node;
}
