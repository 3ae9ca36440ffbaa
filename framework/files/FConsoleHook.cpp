/*
 * Turns progress calls into console output, with a UIntValue holding the range and the current
 * value. The setters for text and position, and advance, store their change and then call draw,
 * which repaints from the stored state; changing the range alone repaints nothing.
 */
#include "framework/files/FConsoleHook.h"

#include "framework/ui/values/UIntValue.h"

#include <cstdint>
#include <string>

FConsoleHook::FConsoleHook(FConsole* target, int32 drawStyle, const char* titleText)
    : console(target), style(drawStyle), title(titleText), progress(new UIntValue(0, 100)) {
    // Taken once, so later drawing returns to the same place however far the console's cursor has
    // moved since.
    if (console) console->getCursor(anchor);
}

FConsoleHook::~FConsoleHook() {
    progress->release();
}

void FConsoleHook::beginProgress() {
    // The state is sampled before the base call and compared after it, so a nested begin does not
    // draw again.
    const bool first = !isActive();
    UProgressHook::beginProgress();
    if (first && isActive()) draw();
}

void FConsoleHook::endProgress() {
    const bool last = isActive();
    UProgressHook::endProgress();
    if (!last || isActive()) return;
    progress->setValue(progress->getMax());
    text.assign("");
    draw();
}

void FConsoleHook::setText(const char* newText) {
    text.assign(newText ? newText : "");
    draw();
}

void FConsoleHook::setMinimum(int32 minimum) {
    progress->setMin(minimum);
}

void FConsoleHook::setMaximum(int32 maximum) {
    progress->setMax(maximum);
}

void FConsoleHook::setPosition(int32 position) {
    progress->setValue(position);
    draw();
}

int32 FConsoleHook::getPosition() {
    return progress->getValue();
}

void FConsoleHook::advance(int32 step) {
    progress->setValue(progress->getValue() + step);
    draw();
}

void FConsoleHook::draw() {
    if (!console) return;
    const float f = progress->getNormalized();
    const int32 row = anchor.y;
    switch (style) {
    case kBar: {
        console->beginLine(row);
        FConsole::Point size;
        console->getSize(size);
        // Rounded to the nearest cell: 80 columns at 0.5 give 40 blocks. The percentage then
        // starts at column 36, which the bar has passed, so it is printed in swapped colours and
        // the colours are swapped back.
        const int32 filled = int32(size.x * f + 0.5f);
        if (filled > 0) console->write(std::string(size_t(filled), '\xDB').c_str());
        const int32 column = size.x / 2 - 4;
        console->setCursor(FConsole::Point{column, row});
        const bool inverted = filled > column;
        if (inverted) console->invertColors();
        console->printf("%.2f %%", double(f) * 100.0);
        if (inverted) console->invertColors();
        break;
    }
    case kTextLine:
        console->beginLine(row);
        console->printf("(%.2f %%) %s %s...", double(f) * 100.0, title.str(), text.str());
        break;
    case kSpinner: {
        static const char kSpinner[] = "|/-\\|/-\\";
        const char step[2] = {kSpinner[spinCount % 8], 0};
        // INT32_MAX % 8 is 7, so restarting at 0 continues the sequence without a jump.
        spinCount = spinCount == INT32_MAX ? 0 : spinCount + 1;
        console->setCursor(anchor);
        console->write(step);
        break;
    }
    default:
        break;
    }
}
