#include "framework/ui/skin/UIWizard.h"

#include "framework/files/FPath.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNodes.h"
#include "framework/ui/skin/UIParser.h"
#include "framework/ui/values/UValue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string_view>

UIWizard* UIWizard::global = nullptr;
int32 UIWizard::loadCount = 0;
int32 UIWizard::skinOptions = kResetScheme | kFollowIncludes | kSortedSections | kTranslateTexts;

namespace {

struct LoadFailure {
    bool active = false;
    std::string error, context;
};

LoadFailure& loadFailure() {
    static LoadFailure failure;
    return failure;
}

// The controller's value of the node's name, else a value of its own that reports to the
// controller's object.
UValue* valueFor(const FViewNode& node, IController* controller) {
    UValue* value = nullptr;
    if (controller && !node.getName().isEmpty())
        value = dynamic_cast<UValue*>(controller->getValue(node.getName().str()));
    if (value) {
        value->addRef();
        return value;
    }
    value = new UValue;
    value->setController(controller ? controller->getObject() : nullptr, 0, false);
    return value;
}

UView* buildElement(const FViewNode& node, IController* controller);

// View nodes become child views; other nodes (fonts, layout rows, variants that hold) pass their
// children through.
void buildChildren(UView* parent, const FTagNode& node, IController* controller) {
    UIWizard* wizard = UIWizard::peekInstance();
    for (int32 i = 0; i < node.countChildren(); ++i) {
        const FTagNode* child = node.getChild(i);
        if (child->isKindOfType(FTagNode::kView)) {
            if (UView* view = buildElement(*static_cast<const FViewNode*>(child), controller)) parent->addView(view);
        } else if (child->getType() != FTagNode::kVariant || child->getName().isEmpty() || !wizard ||
                   wizard->evaluateCondition(child->getName(), controller)) {
            buildChildren(parent, *child, controller);
        }
    }
}

// The controller may make each view itself, and is told of every view built (a null answer drops
// the view).
UView* buildElement(const FViewNode& node, IController* controller) {
    const URect rect = node.getRect();
    const char* title = !node.getTitle().isEmpty() ? node.getTitle().str() : node.getName().str();
    UScheme* scheme = UScheme::getCurrentScheme() ? UScheme::getCurrentScheme() : UScheme::getSystemScheme();
    auto* described = const_cast<FViewNode*>(&node);
    UView* view = controller ? controller->createView(described, node.getDescription()) : nullptr;
    if (!view) switch (node.getType()) {
        case FTagNode::kView:
            view = new UView(rect, node.getName().str());
            buildChildren(view, node, controller);
            break;
        case FTagNode::kTextView:
            view = new UTextView(rect, node.getTitle().str(), 0x11, 0);
            break;
        case FTagNode::kButton:
        case FTagNode::kCheckBox:
        case FTagNode::kSlider: {
            if (!scheme) return nullptr;
            UValue* value = valueFor(node, controller);
            // A slider's style words arrive with the control nodes; until then it takes the default.
            if (node.getType() == FTagNode::kSlider)
                view = scheme->createControl(5, rect, 0, value, nullptr);
            else
                view = scheme->createControl(node.getType() == FTagNode::kButton ? 0 : 2, rect, 1, value, title);
            value->release();
            break;
        }
        default:
            break;
        }
    if (!view || !controller) return view;
    UView* kept = controller->viewCreated(view, described);
    if (kept != view) view->release();
    return kept;
}

} // namespace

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

UIDescription* UIWizard::parse(const char* text, size_t length) {
    if (!text || length > size_t(INT32_MAX)) {
        errorText = "No skin description";
        contextText.clear();
        return nullptr;
    }
    UIParser parser(text, int32(length));
    if (!parser.parse(this)) {
        errorText = parser.getErrorText();
        FTypes::String position;
        parser.getErrorPosition(position);
        contextText = position.str();
        return nullptr;
    }
    return parser.takeDescription(true);
}

void UIWizard::addSkinDefine(const char* word) {
    if (!word || std::strcmp(word, "MAC") == 0 || isDefined(word)) return;
    defines.emplace_back(word);
}

void UIWizard::removeSkinDefine(const char* word) {
    for (auto it = defines.begin(); it != defines.end(); ++it)
        if (it->compare(word) == 0) {
            defines.erase(it);
            return;
        }
}

bool UIWizard::isDefined(const char* word) const {
    if (word && std::strcmp(word, "MAC") == 0) return true;
    for (const FString& define : defines)
        if (define.compare(word) == 0) return true;
    return false;
}

bool UIWizard::evaluateCondition(const FTypes::String& expression, IController* controller) const {
    enum { kNone, kAnd, kOr } pending = kNone;
    bool result = false, negate = false;
    const std::string_view text(expression.str());
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at == start) continue;
        const FString word(std::string(text.substr(start, at - start)).c_str());
        if (word.compare("NOT") == 0) {
            negate = !negate;
        } else if (word.compare("AND") == 0) {
            pending = kAnd;
        } else if (word.compare("OR") == 0) {
            pending = kOr;
        } else {
            bool value = (controller && controller->checkCondition(word.str())) || isDefined(word.str());
            if (negate) value = !value;
            result = pending == kAnd ? result && value : pending == kOr ? result || value : value;
            negate = false;
            pending = kNone;
        }
    }
    return result;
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
    UIDescription* loaded = parse(text.c_str(), text.size());
    if (!loaded) return false;
    replaceDescription(loaded);
    return true;
}

bool UIWizard::addDescriptionText(const char* text) {
    UIDescription* added = parse(text, text ? std::strlen(text) : 0);
    if (!added) return false;
    getDescription().merge(added);
    return true;
}

UView* UIWizard::createView(const char* templateName, IController* controller, UView* view) {
    const FTemplateNode* node = getDescription().findTemplate(templateName);
    if (!node) return nullptr;
    const URect rect = node->getRect();
    if (!view) {
        auto* base = new UBaseView(rect, 0, node->getName().str());
        base->setController(controller);
        view = base;
    } else if (!rect.isEmpty()) {
        view->setFrame(rect, false);
    }
    buildChildren(view, *node, controller);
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
