#pragma once

#include "framework/foundation/FUID.h"
#include "framework/ui/values/UValue.h"

class UTextEditorBuffer;

// The value a text editor binds to: it holds one text buffer, shared by its clones. Its text
// form is the buffer's text as of the last sync point; setting a text goes to the view that
// shows the buffer, and the buffer takes it at the next sync point.
class UTextEditorValue : public UValue {
    CM_DECLARE_CLASS(UTextEditorValue, UValue)
    CM_DECLARE_CLASS_RECORD()
public:
    // The class identifier of the text value among the host classes.
    static constexpr FUID kClassId{0x9CB036D5, 0xD1F34E26, 0x908E80AD, 0x78962E01};

    // A reference on the buffer; a new empty buffer for null.
    explicit UTextEditorValue(UTextEditorBuffer* buffer = nullptr);
    // Shares the buffer, with its own reference.
    UTextEditorValue(const UTextEditorValue& other);
    UTextEditorValue& operator=(const UTextEditorValue&) = delete;
    ~UTextEditorValue() override;
    CmObject* clone() const override { return new UTextEditorValue(*this); }

    // Null is refused.
    void setBuffer(UTextEditorBuffer* newBuffer);
    // No reference taken.
    UTextEditorBuffer* getBuffer() const { return buffer; }

    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;
    int32 getValueType() const override { return kTypeText; }

private:
    UTextEditorBuffer* buffer = nullptr;
};
