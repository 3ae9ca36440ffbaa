#pragma once

#include "framework/ui/application/UDataPackage.h"

#include <cstddef>

class CmString;

// The application's clipboard: one process-wide package of the copied objects themselves, so
// that views paste whole objects; what can be written as text also goes to the system clipboard
// as Unicode text for other programs. Copy: removeAll, then add each object. Main thread only.
class UClipboard : public UDataPackage {
    CM_DECLARE_CLASS(UClipboard, UDataPackage)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UClipboard)
public:
    // Data kinds of the system clipboard.
    enum : int32 { kText = 0, kUnicodeText = 1, kPicture = 2 };

    UClipboard() = default;
    // The same items; the system clipboard is not touched.
    UClipboard(const UClipboard& other) = default;
    ~UClipboard() override;

    // Clears the system clipboard too.
    void removeAll() override;
    // Puts the object's text on the system clipboard when it has one, then appends the object
    // whether or not it did.
    bool add(CmObject* object) override;

    // The system clipboard holds data of the kind (text 0 and 1, picture 2).
    static bool hasData(int32 kind);
    // A new string of the system clipboard's text for kinds 0 and 1; null for anything else,
    // for no text, and for text that does not read as Unicode.
    static CmString* getText(int32 kind);
    // Puts a CmString's text on the system clipboard (kinds 0 and 1) without clearing it first;
    // pictures (kind 2) are never written.
    static bool putData(CmObject* object, int32 kind);

    // A new string of 'utxt' bytes (UTF-16 in host order; a byte-order mark picks the order);
    // null for empty or odd-sized data and for units that are no valid UTF-16.
    static CmString* textFromUnicodeBytes(const void* bytes, std::size_t size);

    static UClipboard* instance;
};
