#pragma once

#include "framework/files/FConsole.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// A console that keeps what it is told: each write, with the text colour at that moment, and the
// lines begun and cursor moves; reads come from a script.
class RecordingConsole : public FConsole {
public:
    using FConsole::write;

    void write(const char* text) override {
        writes.push_back(text ? text : "<null>");
        colors.push_back(getTextColor());
    }
    char readChar() override { return next < script.size() ? script[next++] : 0; }
    Point& getSize(Point& out) override { return out = size; }
    Point& getCursor(Point& out) override { return out = cursor; }
    void setCursor(const Point& where) override { moves.push_back(where); }
    void beginLine(int32 row) override { writes.push_back("<line " + std::to_string(row) + ">"), colors.push_back(-1); }

    std::string all() const {
        std::string text;
        for (const auto& w : writes)
            text += w;
        return text;
    }

    std::vector<std::string> writes;
    std::vector<int32> colors;
    std::vector<Point> moves;
    std::string script;
    size_t next = 0;
    Point size{80, 25};
    Point cursor{0, 0};
};

// Everything the process writes to its standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        file = std::tmpfile();
        saved = dup(1);
        dup2(fileno(file), 1);
    }
    ~StdoutCapture() { restore(); }

    std::string text() {
        restore();
        std::string out;
        std::rewind(file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    void restore() {
        if (saved < 0) return;
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        saved = -1;
    }

    std::FILE* file;
    int saved;
};

// A temporary file holding the text, positioned at its start; for input handles.
inline std::FILE* fileWith(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

// The whole content of a temporary output file.
inline std::string contentOf(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    return out;
}
