/*
 * Keeps a single help tag in one function-local static state and draws it into a small window of
 * its own. Showing a tag records its content first, then disposes the previous window, sizes and
 * places a new one, paints it and shows it. Hiding drops the window but keeps the content and
 * count.
 */
#include "platform/PlatHelpTags.h"

#include "platform/PlatGraphics.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatWindows.h"

#include <algorithm>

namespace plat {

namespace {

struct TagState {
    HelpTagContent content;
    bool shown = false;
    int count = 0;
    WindowRef window = nullptr;
};

TagState& state() {
    static TagState tags;
    return tags;
}

constexpr std::int32_t kTagHeight = 18;
constexpr std::int32_t kCharWidth = 7;
constexpr std::int32_t kTagMaxWidth = 400;

void drawTag(WindowRef window, const std::string& text) {
    std::unique_ptr<Context> context = beginWindowContext(window);
    if (!context) return;
    const GRect all{0, 0, double(context->width()), double(context->height())};
    context->setRGBFillColor(1.0, 1.0, 0.78, 1.0);
    context->fillRect(all);
    context->setRGBStrokeColor(0.45, 0.45, 0.45, 1.0);
    context->setLineWidth(1.0);
    // The half-pixel inset centres the 1-wide line on pixel centres, so the border fills whole
    // edge pixels.
    context->strokeRect({0.5, 0.5, all.width - 1, all.height - 1});
    const std::vector<std::uint16_t> units = utf8ToUnits(text, false);
    const float black[4] = {0, 0, 0, 1};
    context->showText(0, 11, 0, black, units.data(), units.size(), 4, 13);
    endWindowContext(context);
}

// Nulling the pointer makes a repeated call harmless and keeps helpTagWindow() from returning a
// disposed window.
void closeTagWindow() {
    if (state().window) disposeWindow(state().window);
    state().window = nullptr;
}

} // namespace

void displayHelpTag(const HelpTagContent& content) {
    state().content = content;
    state().shown = true;
    state().count++;
    closeTagWindow();
    // Ten units give 10 * 7 + 8 = 78; empty text gives 8, raised to 16.
    const std::int32_t width =
        std::clamp(std::int32_t(utf8ToUnits(content.text, false).size()) * kCharWidth + 8, 16, kTagMaxWidth);
    WinRect bounds{content.left, content.bottom + 2, content.left + width, content.bottom + 2 + kTagHeight};
    // With a display bottom of 1080, a hot rectangle ending at 1070 would need 1090, so the tag
    // goes above.
    if (!displays().empty() && bounds.bottom > displays().front().bounds.bottom)
        bounds = {content.left, content.top - 2 - kTagHeight, content.left + width, content.top - 2};
    WindowRef window = createWindow(kWindowHelp, kAttrNoActivates | kAttrIgnoreClicks, bounds);
    // The tag still counts as shown here, with a null window.
    if (!window) return;
    state().window = window;
    drawTag(window, content.text);
    showWindow(window, true);
}

void hideHelpTag() {
    state().shown = false;
    closeTagWindow();
}

bool isHelpTagShown() {
    return state().shown;
}

const HelpTagContent& currentHelpTag() {
    return state().content;
}

int countHelpTagsShown() {
    return state().count;
}

NativeWindow* helpTagWindow() {
    return state().window;
}

} // namespace plat
