#pragma once

#include "framework/object/CmObject.h"
#include "platform/PlatWindows.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class FPath;
class FStream;

// A mouse cursor: a theme cursor of the platform, a cursor resource of the program (resources
// 1000 + n are the standard cursors 0 to 18), or one read from a cursor file. Standard and
// resource cursors are shared through a process-wide cache that skins may override by number.
class UCursor : public CmObject {
    CM_DECLARE_CLASS(UCursor, CmObject)
public:
    enum : int32 { kNoTheme = 0xFFFF, kStandardBase = 1000, kStandardCount = 19, kThemeCount = 12 };
    // What a cursor file gave.
    enum class FileResult { NoCursor, Arrow, Record };

    UCursor() = default;
    // A theme cursor from the theme table (index 0 to 11; others give the arrow).
    static UCursor* createThemeCursor(int32 themeIndex);
    // The 'CURS' resource of that id and file (0: the program's), loaded now.
    UCursor(int32 resourceId, int32 resourceFile);
    // Standard cursor n: the resource n + 1000 of the program.
    static UCursor* createStandardCursor(int32 n) { return new UCursor(n + kStandardBase, 0); }
    // A cursor read from a cursor file on the stream.
    explicit UCursor(FStream& stream);
    UCursor(const UCursor& other);
    UCursor& operator=(const UCursor&) = delete;
    ~UCursor() override = default;
    CmObject* clone() const override { return new UCursor(*this); }

    static UCursor* createFromStream(FStream* stream) { return stream ? new UCursor(*stream) : nullptr; }
    static UCursor* loadFromFile(FPath* path);
    // The shared cursor with a reference added for the caller.
    static UCursor* getCursor(int32 n);
    static UCursor* getCursor(int32 resourceId, int32 resourceFile);
    // Makes the cursor the shared cursor n (a reference is taken).
    static void registerCursor(int32 n, UCursor* cursor);
    static int32 findCursorIndex(const char* name);
    static UCursor* getCursorByName(const char* name);
    static const char* getCursorName(int32 n);
    // The terminator: releases the cache's references; true.
    static bool releaseCachedCursors();

    // Reads a cursor file (little-endian ICO/CUR container): the first 32x32 1-bit entry, cut to
    // its top-left 16x16 pixels. Every read is bounded by the data.
    static FileResult readCursorFile(const std::uint8_t* data, std::size_t size, plat::CursorRecord& out);

    bool isThemeCursor() const { return theme != kNoTheme; }
    int32 getTheme() const { return theme; }
    bool hasHandle() const { return handle != nullptr; }
    const plat::CursorRecord* getHandle() const { return handle.get(); }
    int32 getResourceId() const { return resourceId; }
    // Shows it; false for a handle cursor without handle.
    bool showNow() const;

private:
    void readFrom(const std::uint8_t* data, std::size_t size);

    // Shared by clones; a record of its own for file cursors.
    std::shared_ptr<const plat::CursorRecord> handle;
    int32 resourceId = 0;
    int32 resourceFile = 0;
    int32 theme = kNoTheme;
};
