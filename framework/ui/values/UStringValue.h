#pragma once

#include "framework/object/FString.h"
#include "framework/ui/values/UValue.h"

// A text. Its integer face is 1 while the text is not empty.
class UStringValue : public UValue {
    CM_DECLARE_CLASS(UStringValue, UValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UStringValue)
public:
    // Empty for null.
    explicit UStringValue(const char* text = nullptr) : text(text ? text : "") {}
    UStringValue(const UStringValue& other) = default;
    UStringValue& operator=(const UStringValue&) = delete;
    UStringValue& operator=(const char* newText) {
        setText(newText);
        return *this;
    }

    // The text's archive form; reading tells the controller and the dependents in every case.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // The text attribute "String"; loading tells only the dependents.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    virtual FString& getText() { return text; }
    // changed(1) when the text differs; the controller is not told.
    void setText(const char* newText);
    void setTextAndNotify(const char* newText);

    int32 getValue() const override { return text.isEmpty() ? 0 : 1; }
    void toString(FTypes::String& out) const override { out.assign(text.str() ? text.str() : ""); }
    // setText, then the controller is told whether or not the text changed.
    void fromString(const char* newText) override { setTextAndNotify(newText); }
    // Only from another text value.
    void copyFrom(UValue* other) override;
    int32 getValueType() const override { return kTypeText; }

protected:
    FString text;
};
