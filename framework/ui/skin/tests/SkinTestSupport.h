#pragma once

// Parsing helpers for the skin tests: a skin text becomes a description, and a node tree a
// compact outline such as "skin(header(info:x))".

#include "framework/object/CmArray.h"
#include "framework/ui/skin/FTagNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIParser.h"
#include "framework/ui/skin/UIWizard.h"

#include <filesystem>
#include <memory>
#include <string>

namespace skintest {

struct Release {
    void operator()(UIDescription* description) const { description->release(); }
};
using Description = std::unique_ptr<UIDescription, Release>;

struct Parsed {
    Description description;
    std::string error;
    std::string position;
};

// With the wizard as user data when one is given; templates resolved.
inline Parsed parse(const std::string& text, UIWizard* wizard = nullptr) {
    Parsed out;
    UIParser parser(text.data(), int32(text.size()));
    if (parser.parse(wizard)) {
        out.description.reset(parser.takeDescription(true));
    } else {
        out.error = parser.getErrorText();
        FTypes::String position;
        parser.getErrorPosition(position);
        out.position = position.str();
    }
    return out;
}

inline std::string outline(const FTagNode& node) {
    std::string out = FTagNode::getTagName(node.getType());
    if (!node.getName().isEmpty()) out += std::string(":") + node.getName().str();
    if (node.countChildren() == 0) return out;
    out += "(";
    for (int32 i = 0; i < node.countChildren(); ++i)
        out += (i ? " " : "") + outline(*node.getChild(i));
    return out + ")";
}

// An owning attribute list of name/value pairs.
inline std::unique_ptr<CmArray> attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    auto list = std::make_unique<CmArray>();
    list->setOwnership(CmContainer::kOwning);
    for (const auto& [name, value] : pairs)
        FTagNode::setAttribute(*list, name, value);
    return list;
}

// A node of that row read from the attributes.
template <class T = FTagNode>
std::unique_ptr<T> readNode(int32 type, std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::unique_ptr<T> node(static_cast<T*>(FTagNode::createNode(type)));
    node->readAttributes(*attributes(pairs));
    return node;
}

// Name=value pairs of what the node writes, joined by blanks.
inline std::string written(const FTagNode& node) {
    CmArray list;
    list.setOwnership(CmContainer::kOwning);
    node.writeAttributes(list);
    std::string out;
    for (int32 i = 0; i < list.getCount(); ++i)
        out += (i ? " " : "") + std::string(FTagNode::getAttributeName(list, i)) + "=" +
               FTagNode::getAttributeValue(list, i);
    return out;
}

// A source file's path as the compiler named it; a relative name is looked for above the running
// test program.
inline std::filesystem::path sourcePath(const char* file) {
    const std::filesystem::path path(file);
    if (path.is_absolute()) return path;
    std::error_code error;
    for (auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path(); !error;
         folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / path)) return folder / path;
        if (folder == folder.root_path() || folder.empty()) break;
    }
    return path;
}

inline std::filesystem::path fixture(const char* name) {
    return sourcePath(__FILE__).parent_path() / "skins" / name;
}

// Sets the skin options for a scope.
struct OptionsScope {
    explicit OptionsScope(int32 options) : saved(UIWizard::skinOptions) { UIWizard::skinOptions = options; }
    ~OptionsScope() { UIWizard::skinOptions = saved; }
    int32 saved;
};

} // namespace skintest
