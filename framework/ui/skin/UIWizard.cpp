#include "framework/ui/skin/UIWizard.h"

#include "framework/attributes/FXmlParser.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FPath.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/values/UValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

UIWizard* UIWizard::global = nullptr;
int32 UIWizard::loadCount = 0;

namespace {

const std::string kEmpty;

struct LoadFailure {
    bool active = false;
    std::string error, context;
};

LoadFailure& loadFailure() {
    static LoadFailure failure;
    return failure;
}

// Builds the element tree of one text.
class SkinParser : public FXmlParser {
public:
    explicit SkinParser(FStream* stream) : FXmlParser(stream) {}
    std::unique_ptr<FSkinElement> root;

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void*) override {
        auto element = std::make_unique<FSkinElement>();
        element->tag = name;
        for (int32 i = 0; i < attributes.getCount(); ++i)
            if (auto* attribute = dynamic_cast<FXmlAttribute*>(attributes.at(i)))
                element->attributes[attribute->name.str()] = attribute->value.str();
        FSkinElement* made = element.get();
        if (open.empty()) {
            if (root) return false;
            root = std::move(element);
        } else {
            open.back()->children.push_back(std::move(element));
        }
        if (!isEmpty) open.push_back(made);
        return true;
    }
    bool endElement(const char*, void*) override {
        if (!open.empty()) open.pop_back();
        return true;
    }

private:
    std::vector<FSkinElement*> open;
};

// "left,top,right,bottom", or "width,height" from the origin; empty when it does not read.
URect readRect(const std::string& text) {
    int32 a = 0, b = 0, c = 0, d = 0;
    const int count = std::sscanf(text.c_str(), "%d,%d,%d,%d", &a, &b, &c, &d);
    if (count == 4) return URect(a, b, c, d);
    if (count == 2) return URect(0, 0, a, b);
    return URect();
}

int32 readInt(const std::string& text) {
    return int32(std::strtol(text.c_str(), nullptr, 10));
}

// The controller's value of the element's name, else a value of its own with the element's tag
// that reports to the controller's object.
UValue* valueFor(const FSkinElement& element, IController* controller) {
    UValue* value = nullptr;
    if (controller && element.has("name"))
        value = dynamic_cast<UValue*>(controller->getValue(element.get("name").c_str()));
    if (value) {
        value->addRef();
        return value;
    }
    value = new UValue;
    value->setController(controller ? controller->getObject() : nullptr, readInt(element.get("tag")), false);
    return value;
}

UView* buildElement(const FSkinElement& element, IController* controller, UIDescription* description);

void buildChildren(UView* parent, const FSkinElement& element, IController* controller, UIDescription* description) {
    for (const auto& child : element.children)
        if (UView* view = buildElement(*child, controller, description)) parent->addView(view);
}

// The keywords of a slider's style text, as whole words.
int32 sliderStyle(const std::string& text);

// The controller may make each view itself, and is told of every view built (a null answer drops
// the view). The elements have no nodes of their own yet.
UView* buildElement(const FSkinElement& element, IController* controller, UIDescription* description) {
    const URect rect = readRect(element.get("rect"));
    const char* title = element.has("title") ? element.get("title").c_str() : element.get("name").c_str();
    UScheme* scheme = UScheme::getCurrentScheme() ? UScheme::getCurrentScheme() : UScheme::getSystemScheme();
    UView* view = controller ? controller->createView(nullptr, description) : nullptr;
    if (!view) {
        if (element.tag == "View") {
            view = new UView(rect, element.get("name").c_str());
            buildChildren(view, element, controller, description);
        } else if (element.tag == "TextView") {
            view = new UTextView(rect, element.get("text").c_str(), 0x11, 0);
        } else if (element.tag == "TextButton" || element.tag == "CheckBox" || element.tag == "Slider") {
            if (!scheme) return nullptr;
            UValue* value = valueFor(element, controller);
            if (element.tag == "Slider")
                view = scheme->createControl(5, rect, sliderStyle(element.get("style")), value, nullptr);
            else
                view = scheme->createControl(element.tag == "TextButton" ? 0 : 2, rect, 1, value, title);
            value->release();
        }
    }
    if (!view || !controller) return view;
    UView* kept = controller->viewCreated(view, nullptr);
    if (kept != view) view->release();
    return kept;
}

} // namespace

const std::string& FSkinElement::get(const char* name) const {
    auto found = attributes.find(name);
    return found == attributes.end() ? kEmpty : found->second;
}

namespace {

struct StyleWord {
    const char* word;
    int32 bits;
};

constexpr StyleWord kButtonWords[] = {{"ok", FTemplateNode::kButtonOk}, {"cancel", FTemplateNode::kButtonCancel}};
constexpr StyleWord kWindowPresets[] = {
    {"windowstyle", 0xFF}, {"panelstyle", 0xD2}, {"dialogstyle", 0x400F2}, {"skinstyle", 0x10008200}};
constexpr StyleWord kWindowFlags[] = {{"noframe", 0x10000000},
                                      {"noerase", 0x200},
                                      {"nooffscreen", 0x10000},
                                      {"title", 0x40},
                                      {"menu", 0x20},
                                      {"sizable", 0x1},
                                      {"remembersize", 0x1000},
                                      {"rememberpos", 0x2000},
                                      {"rememberviews", 0x4000},
                                      {"sizegrip", 0x800},
                                      {"transparent", 0x40000000},
                                      {"clientmovable", 0x8000},
                                      {"minimize", 0x8},
                                      {"maximize", 0x4}};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Found as a whole word: not preceded or followed by a letter.
bool hasWord(const std::string& text, const char* word) {
    const size_t length = std::strlen(word);
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && isLetter(text[at - 1]);
        const bool after = at + length < text.size() && isLetter(text[at + length]);
        if (!before && !after) return true;
    }
    return false;
}

template <size_t N> int32 allWords(const std::string& text, const StyleWord (&table)[N]) {
    int32 bits = 0;
    for (const StyleWord& entry : table)
        if (hasWord(text, entry.word)) bits |= entry.bits;
    return bits;
}

} // namespace

namespace {

int32 sliderStyle(const std::string& text) {
    int32 bits = 0;
    for (int32 i = 0; i < USlider::kStyleWordCount; ++i)
        if (hasWord(text, USlider::kStyleWords[i].word)) bits |= USlider::kStyleWords[i].bits;
    return bits;
}

} // namespace

int32 FTemplateNode::getButtons() const {
    return allWords(element->get("buttons"), kButtonWords);
}

int32 FTemplateNode::getWindowStyle() const {
    if (!element->has("style")) return 0;
    const std::string& text = element->get("style");
    int32 preset = 0;
    for (const StyleWord& entry : kWindowPresets)
        if (hasWord(text, entry.word)) {
            preset = entry.bits;
            break;
        }
    return preset | allWords(text, kWindowFlags);
}

URect FTemplateNode::getSizeLimit() const {
    int32 values[4] = {};
    std::istringstream fields(element->get("sizelimit"));
    std::string field;
    int32 count = 0;
    while (std::getline(fields, field, ',')) {
        if (count == 4) return URect();
        const size_t first = field.find_first_not_of(" \t"), last = field.find_last_not_of(" \t");
        if (first == std::string::npos) return URect();
        field = field.substr(first, last - first + 1);
        if (field == "*") {
            values[count++] = 0x7FFFFFFF;
            continue;
        }
        char* end = nullptr;
        const long value = std::strtol(field.c_str(), &end, 10);
        if (*end || value < -0x7FFFFFFFL - 1 || value > 0x7FFFFFFFL) return URect();
        values[count++] = int32(value);
    }
    if (count != 4) return URect();
    return URect(values[0], values[1], values[2], values[3]);
}

const FTemplateNode* UIDescription::findTemplate(const char* name) const {
    if (!name) return nullptr;
    auto found = templates.find(name);
    return found == templates.end() ? nullptr : found->second.get();
}

bool UIDescription::getInfo(const char* name, FTypes::String& out) const {
    auto found = name ? info.find(name) : info.end();
    if (found == info.end()) return false;
    out.assign(found->second.c_str());
    return true;
}

UIDescription::~UIDescription() {
    for (auto& [name, bitmap] : bitmaps)
        bitmap->release();
    for (auto& [name, collection] : collections)
        collection->release();
}

void UIDescription::merge(UIDescription& other) {
    for (auto& entry : other.info)
        info[entry.first] = entry.second;
    for (auto& entry : other.templates)
        templates[entry.first] = std::move(entry.second);
    other.templates.clear();
    for (auto& [name, bitmap] : other.bitmaps)
        addBitmap(name.c_str(), bitmap);
    other.bitmaps.clear();
    for (auto& [name, collection] : other.collections)
        addBitmapCollection(name.c_str(), collection);
    other.collections.clear();
    for (auto& [name, color] : other.colors)
        colors[name] = color;
}

bool UIDescription::getColor(const char* name, UColor& out) const {
    const auto found = name ? colors.find(name) : colors.end();
    if (found == colors.end()) return false;
    out = found->second;
    return true;
}

UBitmap* UIDescription::getBitmap(const char* name, int32) {
    if (!name || !*name) return nullptr;
    const auto found = bitmaps.find(name);
    return found == bitmaps.end() ? nullptr : found->second;
}

UBitmapCollection* UIDescription::getBitmapCollection(const char* name) {
    if (!name || !*name) return nullptr;
    const auto found = collections.find(name);
    return found == collections.end() ? nullptr : found->second;
}

void UIDescription::addBitmap(const char* name, UBitmap* bitmap) {
    if (!name || !bitmap) {
        releaseObject(bitmap);
        return;
    }
    UBitmap*& slot = bitmaps[name];
    if (slot == bitmap) return;
    if (slot) slot->release();
    slot = bitmap;
}

void UIDescription::addBitmapCollection(const char* name, UBitmapCollection* collection) {
    if (!name || !collection) {
        releaseObject(collection);
        return;
    }
    UBitmapCollection*& slot = collections[name];
    if (slot == collection) return;
    if (slot) slot->release();
    slot = collection;
}

UIWizard::UIWizard(bool becomeGlobal) : counted(becomeGlobal) {
    if (!global && becomeGlobal) global = this;
}

UIWizard::~UIWizard() {
    if (global == this) global = nullptr;
    releaseObject(description);
}

UIWizard* UIWizard::getInstance() {
    if (!global) new UIWizard;
    return global;
}

void UIWizard::deleteInstance() {
    delete global;
}

UIDescription& UIWizard::getDescription() {
    if (!description) description = new UIDescription;
    return *description;
}

void UIWizard::replaceDescription(UIDescription* value) {
    UIDescription* old = description;
    description = value;
    releaseObject(old);
}

void UIWizard::setDescription(UIDescription* value) {
    // The old description stays alive while the dependents re-resolve against the new one.
    UIDescription* old = description;
    description = value;
    notifySkinChanged();
    releaseObject(old);
}

bool UIWizard::parse(const char* text, size_t length, UIDescription& out) {
    if (!text || length > size_t(INT32_MAX)) {
        errorText = "No skin description";
        contextText.clear();
        return false;
    }
    FMemoryStream stream(const_cast<char*>(text), int32(length));
    SkinParser parser(&stream);
    if (!parser.parse() || !parser.root) {
        errorText = parser.getErrorCode() ? parser.getErrorText() : "No skin description";
        FTypes::String position;
        parser.getErrorPosition(position);
        contextText = parser.getErrorCode() ? position.str() : "";
        return false;
    }
    auto addTemplate = [&out](std::unique_ptr<FSkinElement> element) {
        const std::string name = element->get("name");
        if (!name.empty()) out.templates[name] = std::make_unique<FTemplateNode>(std::move(element));
    };
    if (parser.root->tag == "Template") {
        addTemplate(std::move(parser.root));
        return true;
    }
    for (auto& child : parser.root->children) {
        if (child->tag == "Info")
            for (auto& entry : child->attributes)
                out.info[entry.first] = entry.second;
        else if (child->tag == "Template")
            addTemplate(std::move(child));
    }
    return true;
}

bool UIWizard::loadSkin(FPath* path) {
    if (counted) ++loadCount;
    errorText.clear();
    contextText.clear();
    if (counted && loadFailure().active) {
        errorText = loadFailure().error;
        contextText = loadFailure().context;
        return false;
    }
    FTypes::String full;
    if (!path || !path->getFullPath(full)) {
        errorText = "No skin file";
        return false;
    }
    std::ifstream file(full.str(), std::ios::binary);
    if (!file) {
        errorText = "Cannot read the skin file";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto* loaded = new UIDescription;
    if (!parse(text.c_str(), text.size(), *loaded)) {
        loaded->release();
        return false;
    }
    replaceDescription(loaded);
    return true;
}

bool UIWizard::addDescriptionText(const char* text) {
    UIDescription added;
    if (!parse(text, text ? std::strlen(text) : 0, added)) return false;
    getDescription().merge(added);
    return true;
}

UView* UIWizard::createView(const char* templateName, IController* controller, UView* view) {
    const FTemplateNode* node = getDescription().findTemplate(templateName);
    if (!node) return nullptr;
    const FSkinElement& element = node->getElement();
    URect rect = readRect(element.has("rect") ? element.get("rect") : element.get("size"));
    if (!view) {
        auto* base = new UBaseView(rect, 0, node->getName().c_str());
        base->setController(controller);
        view = base;
    } else if (!rect.isEmpty()) {
        view->setFrame(rect, false);
    }
    buildChildren(view, element, controller, &getDescription());
    return view;
}

void UIWizard::notifySkinChanged() {
    // A dependent may join or leave while being told: walk a copy, skipping those gone.
    const std::vector<ISkinDependent*> each = dependents;
    for (ISkinDependent* dependent : each)
        if (std::find(dependents.begin(), dependents.end(), dependent) != dependents.end()) dependent->skinChanged();
}

void UIWizard::addSkinDependent(ISkinDependent* dependent) {
    dependents.push_back(dependent);
}

void UIWizard::removeSkinDependent(ISkinDependent* dependent) {
    dependents.erase(std::remove(dependents.begin(), dependents.end(), dependent), dependents.end());
}

void UIWizard::failLoadsWith(const char* error, const char* context) {
    loadFailure() = {true, error ? error : "", context ? context : ""};
}

void UIWizard::clearLoadFailure() {
    loadFailure() = {};
}

ISkinDependent::ISkinDependent() {
    UIWizard::getInstance()->addSkinDependent(this);
}

ISkinDependent::~ISkinDependent() {
    if (!registered) return;
    if (UIWizard* wizard = UIWizard::peekInstance()) wizard->removeSkinDependent(this);
}
