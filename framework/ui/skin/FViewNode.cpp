#include "framework/ui/skin/FViewNode.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmTArray.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FFontNode.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

int32 saturate(int64 value) {
    return int32(std::clamp<int64>(value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

bool isOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A leading decimal integer as "%d" reads it, saturating; 0 when the text does not start with one.
int32 leadingInt(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    int64 value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (value <= int64(1) << 32) value = value * 10 + (text[at] - '0');
    return saturate(negative ? -value : value);
}

// The metrics a frame expression names after "scheme.", in metric order.
constexpr const char* kMetricNames[] = {
    "margin",         "buttonheight",  "buttonwidth",       "datafieldheight",   "datafieldwidth", "datafieldborder",
    "scrollbarwidth", "listrowheight", "radiobuttonheight", "checkboxheight",    "texteditframe",  "listboxframe",
    "tabheight",      "tabwidth",      "taboverlap",        "columnheaderheight"};

int32 schemeMetric(std::string_view name) {
    for (int32 i = 0; i < int32(std::size(kMetricNames)); ++i)
        if (name == kMetricNames[i]) {
            UScheme* scheme = UScheme::getCurrentScheme();
            return scheme ? scheme->getMetric(i) : 0;
        }
    return 0;
}

int32 definition(const FViewNode* node, std::string_view name) {
    auto* root = static_cast<FSkinNode*>(node->findAncestor(FTagNode::kSkin));
    if (!root) return 0;
    const std::string wanted(name);
    auto* entry = dynamic_cast<FDefinitionNode*>(root->getDefinitions()->findChild(wanted.c_str(), FTagNode::kDefine));
    return entry ? entry->value : 0;
}

// One term of a part; false when a referenced view fails to resolve.
bool termValue(FViewNode* node, std::string_view term, int32 depth, int32& out) {
    out = 0;
    if (!std::isalpha(static_cast<unsigned char>(term.front()))) {
        out = leadingInt(term);
        return true;
    }
    const size_t dot = term.find('.');
    if (dot == std::string_view::npos) {
        out = node->getCoordinate(std::string(term).c_str());
        return true;
    }
    const std::string_view prefix = term.substr(0, dot), rest = term.substr(dot + 1);
    if (prefix == "scheme") {
        out = schemeMetric(rest);
        return true;
    }
    if (prefix == "def") {
        out = definition(node, rest);
        return true;
    }
    FTemplateNode* owner = node->getTemplate();
    FTagNode* found = owner ? owner->findView(std::string(prefix).c_str()) : nullptr;
    auto* view = dynamic_cast<FViewNode*>(found);
    if (!view) return true;
    if (view != node && !view->resolveFrame(depth + 1)) return false;
    out = view->getCoordinate(std::string(rest).c_str());
    return true;
}

// Terms joined by "+", "-", "*" and "/" from left to right without precedence, in 64 bits and
// saturated to 32 after every step.
bool partValue(FViewNode* node, std::string_view part, int32 depth, int32& out) {
    if (part.front() == '-') {
        out = leadingInt(part);
        return true;
    }
    int64 value = 0;
    char pending = '+';
    size_t at = 0;
    while (at < part.size()) {
        while (at < part.size() && isOperator(part[at]))
            ++at;
        const size_t start = at;
        while (at < part.size() && !isOperator(part[at]))
            ++at;
        const std::string_view term = trimmed(part.substr(start, at - start));
        const char ending = at < part.size() ? part[at] : 0;
        if (term.empty()) continue;
        int32 t = 0;
        if (!termValue(node, term, depth, t)) return false;
        switch (pending) {
        case '+':
            value += t;
            break;
        case '-':
            value -= t;
            break;
        case '*':
            value *= t;
            break;
        case '/':
            if (t != 0) value /= t;
            break;
        default:
            break;
        }
        value = saturate(value);
        pending = ending;
    }
    out = int32(value);
    return true;
}

} // namespace

void FViewNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    URect rect;
    if (getRectAttribute(attributes, "size", position, width, height)) {
    } else if (getRectAttribute(attributes, "rect", rect)) {
        setRect(rect);
    } else {
        sizeText.assign(getAttribute(attributes, "size"));
    }
    if (const char* text = getAttribute(attributes, "attach")) attachment = parseAttachment(text);
    const bool translate = (UIWizard::skinOptions & UIWizard::kTranslateTexts) != 0;
    const char* text = getAttribute(attributes, "title");
    title.assign(translate && text ? UTranslator::translate(text) : text);
    text = getAttribute(attributes, "tip");
    tip.assign(translate && text ? UTranslator::translate(text) : text);
    cursor.assign(getAttribute(attributes, "cursor"));
    const char* focus = getAttribute(attributes, "focus");
    noFocus = focus && std::strstr(focus, "no");
}

void FViewNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    FString size;
    if (position.x || position.y || width || height) size.format("%d,%d,%d,%d", position.x, position.y, width, height);
    setAttribute(attributes, "size", size.str());
    setAttribute(attributes, "attach", makeAttachment(attachment).str());
    setAttribute(attributes, "title", title.str());
    setAttribute(attributes, "tip", tip.str());
    setAttribute(attributes, "cursor", cursor.str());
    if (noFocus) setAttribute(attributes, "focus", "no");
}

void FViewNode::resolve() {
    resolveFrame(0);
    FTagNode::resolve();
}

FTemplateNode* FViewNode::getTemplate() const {
    return static_cast<FTemplateNode*>(findAncestor(kTemplate));
}

bool FViewNode::resolveFrame(int32 depth) {
    if (sizeText.isEmpty()) return true;
    if (depth > kMaxDepth) return false;
    // Evaluated from a copy: a nested evaluation of this node may clear the text meanwhile.
    const FString text(sizeText);
    URect rect;
    if (evaluateSize(this, text, rect, depth)) {
        setRect(rect);
        sizeText.assign("");
    }
    return true;
}

bool FViewNode::resolveSpacing(FString& expression, UPoint& margin, UPoint& spacing) {
    if (expression.isEmpty()) return false;
    const FString text(expression);
    expression.assign("");
    URect result;
    if (!evaluateSize(this, text, result, 0)) return false;
    margin = UPoint(result.left, result.top);
    spacing = UPoint(saturate(int64(result.right) - result.left), saturate(int64(result.bottom) - result.top));
    return true;
}

bool FViewNode::evaluateSize(FViewNode* node, const FString& text, URect& out, int32 depth) {
    if (!node || text.isEmpty() || depth > kMaxDepth) return false;
    const std::string_view whole(text.str());
    int32 values[4] = {};
    int32 used = 0;
    for (size_t at = 0; at <= whole.size() && used < 4;) {
        size_t end = whole.find(',', at);
        if (end == std::string_view::npos) end = whole.size();
        const std::string_view part = trimmed(whole.substr(at, end - at));
        at = end + 1;
        if (part.empty()) continue;
        if (!partValue(node, part, depth, values[used])) return false;
        ++used;
    }
    out = URect(values[0], values[1], saturate(int64(values[0]) + values[2]), saturate(int64(values[1]) + values[3]));
    return true;
}

int32 FViewNode::getCoordinate(const char* coordinate) const {
    if (!coordinate) return 0;
    const std::string_view name(coordinate);
    if (name == "left") return position.x;
    if (name == "top") return position.y;
    if (name == "right") return saturate(int64(position.x) + width);
    if (name == "bottom") return saturate(int64(position.y) + height);
    if (name == "width") return width;
    if (name == "height") return height;
    return 0;
}

URect FViewNode::getRect() const {
    return URect(position.x, position.y, saturate(int64(position.x) + width), saturate(int64(position.y) + height));
}

void FViewNode::setRect(const URect& rect) {
    position.x = rect.left;
    position.y = rect.top;
    width = saturate(int64(rect.right) - rect.left);
    height = saturate(int64(rect.bottom) - rect.top);
}

URect FViewNode::getBounds() const {
    const URect frame = getRect();
    if (!frame.isEmpty()) return frame;
    CmTArray<FViewNode*> views;
    if (!collectViews(views)) return frame;
    URect bounds = views.at(0)->getBounds();
    for (int32 i = 1; i < views.getCount(); ++i) {
        const URect next = views.at(i)->getBounds();
        bounds = URect(std::min(bounds.left, next.left), std::min(bounds.top, next.top),
                       std::max(bounds.right, next.right), std::max(bounds.bottom, next.bottom));
    }
    return bounds;
}

bool FViewNode::getFont(UFont& out) const {
    const FTagNode* scope = parent && parent->getType() == kFont ? parent : findAncestor(kFont);
    const auto* font = dynamic_cast<const FFontNode*>(scope);
    return font && (font->makeTableFont(out) || font->makeSystemFont(out) || font->makeSchemeFont(out));
}

bool FViewNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(position.x) && stream.writeInt32(position.y) &&
           stream.writeInt32(width) && stream.writeInt32(height) && stream.writeInt32(attachment) &&
           writeText(stream, title.getText()) && writeText(stream, tip.getText()) &&
           writeText(stream, cursor.getText());
}

bool FViewNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    position.x = readInt32(stream);
    position.y = readInt32(stream);
    width = readInt32(stream);
    height = readInt32(stream);
    attachment = readInt32(stream);
    // The frame was stored resolved: no expression is pending.
    sizeText.assign(nullptr);
    noFocus = false;
    return readText(stream, title) && readText(stream, tip) && readText(stream, cursor);
}
