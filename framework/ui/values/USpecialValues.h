#pragma once

#include "framework/ui/values/UIntValue.h"

class UColor;
class CmDate;

// A calendar date held as its Julian day number, 1 January 1601 to 31 December 32767; steps by
// one day although the range is wide.
class UDateValue : public UIntValue {
    CM_DECLARE_CLASS(UDateValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UDateValue)
public:
    enum : int32 { kFirstDay = 2305814, kLastDay = 13689325 };
    enum : int32 { kShortFormat = 0, kMediumFormat = 1, kLongFormat = 2 };

    // Today in local time.
    explicit UDateValue(int32 format = kShortFormat);
    UDateValue(const UDateValue& other) = default;
    UDateValue& operator=(const UDateValue&) = delete;

    // In the user's locale, short, medium or long as the format says.
    void toString(FTypes::String& out) const override;
    // The locale's short date form; unreadable text changes nothing and tells nobody.
    void fromString(const char* text) override;

    void setFormat(int32 newFormat);
    int32 getFormat() const { return format; }
    void setDate(const CmDate& date);

private:
    int32 format;
};

// A time of day in seconds, shown in the locale's medium time style.
class USecondsValue : public UIntValue {
    CM_DECLARE_CLASS(USecondsValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(USecondsValue)
public:
    USecondsValue() : UIntValue(0, 0x7FFFFFFF) {}
    USecondsValue(const USecondsValue& other) = default;
    USecondsValue& operator=(const USecondsValue&) = delete;

    // Only the time of day of values beyond one day.
    void toString(FTypes::String& out) const override;
    // The locale's time styles in turn; unreadable text changes nothing.
    void fromString(const char* text) override;
};

// A boolean shown as "Yes" or "No".
class UYesNoValue : public UValue {
    CM_DECLARE_CLASS(UYesNoValue, UValue)
    CM_DECLARE_CLONE(UYesNoValue)
public:
    UYesNoValue() = default;
    UYesNoValue(const UYesNoValue& other) = default;
    UYesNoValue& operator=(const UYesNoValue&) = delete;

    void toString(FTypes::String& out) const override;
    // Its own "Yes" turns it on, as does the "On" of every boolean; anything else turns it off.
    void fromString(const char* text) override;

    static const char* getYesText();
    static const char* getNoText();
};

// An RGB colour packed as 0xRRGGBB.
class UColorValue : public UIntValue {
    CM_DECLARE_CLASS(UColorValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UColorValue)
public:
    UColorValue() : UIntValue(0, 0x7FFFFFFF) {}
    UColorValue(const UColorValue& other) = default;
    UColorValue& operator=(const UColorValue&) = delete;

    // "#RRGGBB".
    void toString(FTypes::String& out) const override;
    // "#" and hexadecimal, or decimal; nothing for unreadable text, for numbers beyond 32 bits and
    // for -1.
    void fromString(const char* text) override;

    void setColor(const UColor& color);
    bool getColor(UColor& color) const;
};
