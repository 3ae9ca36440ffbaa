#pragma once

#include "framework/files/FFileArchive.h"
#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/object/FString.h"

#include <fstream>
#include <string>
#include <vector>

// A small archive format for tests: the file holds a header and the entries' bytes back to back;
// the directory is kept by the archive object (given at construction), so that tests can also
// describe entries the bytes do not back (hostile names, huge sizes).
class TestNode : public FFileArchiveNode {
public:
    explicit TestNode(bool folder) : folder(folder) {}

    bool isFolder() const override { return folder; }
    void getTitle(FTypes::String& out) const override { out.assign(name); }
    void getName(FTypes::String& out) const override { out.assign(name); }
    void setName(const char* text) override { name.assign(text); }
    int64 getOffset() const override { return offset; }
    int64 getSize() const override { return size; }
    int64 getUncompressedSize() const override { return uncompressed >= 0 ? uncompressed : size; }

    bool folder;
    FString name;
    int64 offset = 0;
    int64 size = 0;
    int64 uncompressed = -1;
};

struct TestEntry {
    std::string path;    // entry path; a trailing '/' makes a folder
    std::string content; // stored bytes
};

class TestArchive : public FFileArchive {
public:
    static constexpr const char* kHeader = "TEST ARCHIVE 1\r\n";
    static constexpr int32 kHeaderSize = 16;

    explicit TestArchive(const FPath* path, std::vector<TestEntry> entries = {})
        : FFileArchive(path), entries(std::move(entries)) {}
    explicit TestArchive(FStream* stream, std::vector<TestEntry> entries = {})
        : FFileArchive(stream), entries(std::move(entries)) {}

    // Writes the archive file of these entries.
    static void writeFile(const std::string& file, const std::vector<TestEntry>& entries) {
        std::ofstream out(file, std::ios::binary);
        out << kHeader;
        for (const TestEntry& entry : entries)
            out << entry.content;
    }

    bool open() override {
        if (!FFileArchive::open()) return false;
        setRoot(new TestNode(true));
        int64 offset = kHeaderSize;
        for (const TestEntry& entry : entries) {
            const bool isFolder = !entry.path.empty() && entry.path.back() == '/';
            FPath path(entry.path.c_str(), isFolder ? FPath::kFolder : FPath::kFile);
            FFileArchiveNode* node = makeNode(&path);
            if (!node || isFolder) continue;
            auto* file = static_cast<TestNode*>(node);
            file->offset = offset;
            file->size = int64(entry.content.size());
            offset += file->size;
        }
        return true;
    }

    FFileArchiveNode* createNode(bool isFolder) override { return new TestNode(isFolder); }

    // A node straight from a directory, as a hostile archive could name it.
    TestNode* addRawNode(FFileArchiveNode* parent, const char* name, bool folder, int64 offset, int64 size) {
        auto* node = new TestNode(folder);
        node->name.assign(name);
        node->offset = offset;
        node->size = size;
        parent->addChild(node);
        return node;
    }

    std::vector<TestEntry> entries;
};

inline std::string fullText(const FPath* path) {
    FString text;
    if (path) path->getFullPath(text);
    return text.str();
}

inline std::string readAll(FStream* stream) {
    std::string out;
    char buffer[4096];
    for (;;) {
        int64 n = stream->read(buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, size_t(n));
    }
    return out;
}

// Holds the one reference a test made.
template <class T> struct Held {
    explicit Held(T* p = nullptr) : object(p) {}
    ~Held() { releaseObject(object); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return object; }
    T* get() const { return object; }
    explicit operator bool() const { return object != nullptr; }
    T* object;
};
