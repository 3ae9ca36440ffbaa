#pragma once

#include "framework/files/IConsole.h"
#include "framework/object/CmObject.h"

#include <cstdarg>

class FString;

// The text console that diagnostics, scripts and listings write lines to, with colours and a
// cursor for consoles that can address the screen. Writing can be deferred to the message
// thread, so that worker threads can report. Subclasses supply write and readChar.
class FConsole : public CmObject, public IConsole {
    CM_DECLARE_CLASS(FConsole, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kDeferWrite = "DeferWrite";
    static constexpr const char* kTextArgument = "CmString";
    static constexpr int32 kFormatBufferSize = 4096;

    // A position or size in character cells: x columns, y rows.
    struct Point {
        int32 x = 0;
        int32 y = 0;
    };

    // Text colour 7, background 0.
    FConsole() = default;
    FConsole(const FConsole& other) = default;
    FConsole& operator=(const FConsole&) = delete;
    // Drops the deferred writes still queued for this console.
    ~FConsole() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)
    using CmObject::write;

    // Writes the text of a "DeferWrite" message; consumes one without text.
    int32 notify(FMessage* message) override;

    virtual void write(const char* text) = 0;
    virtual void newLine() { write("\n"); }
    // 0 when nothing could be read.
    virtual char readChar() = 0;
    // Characters up to a carriage return (not stored) or the end of input; answers the length.
    virtual int32 readLine(FString& out);
    // In characters; left unchanged here.
    virtual Point& getSize(Point& out) { return out; }
    virtual void beginLine(int32 row) {}
    virtual void setTextColor(int32 color) { textColor = color; }
    virtual void setBackColor(int32 color) { backColor = color; }
    virtual void invertColors();
    // Left unchanged here.
    virtual Point& getCursor(Point& out) { return out; }
    virtual void setCursor(const Point& where) {}
    virtual bool isOpen() { return true; }
    // Output beyond 4095 characters is cut.
    virtual void vprintf(const char* format, va_list arguments);

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // IConsole: posts the text to this console through the messenger; writes it at once when
    // there is no messenger. Nothing for a null or empty text.
    int32 writeDeferred(const char* text) override;

    int32 getTextColor() const { return textColor; }
    int32 getBackColor() const { return backColor; }

private:
    int32 textColor = 7;
    int32 backColor = 0;
};
