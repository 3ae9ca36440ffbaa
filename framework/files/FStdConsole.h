#pragma once

#include "framework/files/FConsole.h"

#include <cstdio>

// The console on standard-I/O handles, the process's standard output and input unless others
// are given. It cannot move a cursor or show colours: it keeps them and prints plain text.
class FStdConsole : public FConsole {
    CM_DECLARE_CLASS(FStdConsole, FConsole)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FStdConsole)
public:
    FStdConsole() : output(stdout), input(stdin) {}
    // Either may be null; the handles stay the caller's.
    FStdConsole(std::FILE* output, std::FILE* input) : output(output), input(input) {}
    // Shares the handles.
    FStdConsole(const FStdConsole& other) = default;

    using FConsole::write;

    // The text's bytes without the terminator; nothing for a null or empty text.
    void write(const char* text) override;
    // One character by the scan format "%c"; 0 without input or at its end.
    char readChar() override;
    // 80 x 25 with an output handle, else 0 x 0.
    Point& getSize(Point& out) override;
    // A new line; the cursor stays where it cannot move.
    void beginLine(int32 row) override;
    Point& getCursor(Point& out) override;
    bool isOpen() override { return output != nullptr; }
    // Straight onto the output, without a length limit.
    void vprintf(const char* format, va_list arguments) override;

    std::FILE* getOutput() const { return output; }
    std::FILE* getInput() const { return input; }

private:
    std::FILE* output;
    std::FILE* input;
};
