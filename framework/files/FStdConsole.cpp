#include "framework/files/FStdConsole.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FStdConsole, FConsole, 0)

void FStdConsole::write(const char* text) {
    if (!output || !text || !*text) return;
    std::fwrite(text, 1, std::strlen(text), output);
}

char FStdConsole::readChar() {
    if (!input) return 0;
    char c = 0;
    if (std::fscanf(input, "%c", &c) != 1) return 0;
    return c;
}

FConsole::Point& FStdConsole::getSize(Point& out) {
    out.x = output ? 80 : 0;
    out.y = output ? 25 : 0;
    return out;
}

void FStdConsole::beginLine(int32 row) {
    if (!output) return;
    write("\n");
    setCursor(Point{0, row});
}

FConsole::Point& FStdConsole::getCursor(Point& out) {
    out.x = 0;
    out.y = 0;
    return out;
}

void FStdConsole::vprintf(const char* format, va_list arguments) {
    if (!output || !format) return;
    std::vfprintf(output, format, arguments);
}
