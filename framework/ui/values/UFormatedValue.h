#pragma once

#include "framework/ui/values/UIntValue.h"

class CmTime;

// An integer value whose text names what it counts: a sample rate, channels, bit depth, bit rate,
// bytes, a date and time or a duration. Its formatters also serve others directly. Buffer forms
// take the buffer's size and always terminate within it.
class UFormatedValue : public UIntValue {
    CM_DECLARE_CLASS(UFormatedValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFormatedValue)
public:
    enum : int32 {
        kPlain = -1,
        kSampleRate = 0,
        kChannels = 1,
        kBitDepth = 2,
        kBitRate = 3,
        kBytes = 4,
        kDateTime = 5,
        kDuration = 6
    };
    // Unit modes of formatTimeCode.
    enum : int32 { kNoUnit = 0, kUnitLetters = 1, kUnitWords = 2 };

    // A date and time takes the whole signed 32-bit range instead.
    UFormatedValue(int32 formatType, int32 minimum, int32 maximum);
    UFormatedValue(const UFormatedValue& other) = default;
    UFormatedValue& operator=(const UFormatedValue&) = delete;

    int32 getFormatType() const { return formatType; }

    void toString(FTypes::String& out) const override;
    // A date and time is parsed as a time; other types as integers.
    void fromString(const char* text) override;
    // Only for a date and time: the value as the time's seconds.
    bool getTime(CmTime& out) const;
    void setTime(const CmTime& time);

    static void format(FTypes::String& out, int64 value, int32 type);
    static void format(char* buffer, int32 size, int64 value, int32 type);
    // Negative decimals: two, trailing zeros dropped. No negative zero.
    static void formatNumber(FTypes::String& out, double value, int32 decimals);
    static void formatNumber(char* buffer, int32 size, double value, int32 decimals);
    // "1024 Bytes", "1.50 KB" ... "GB".
    static void formatBytes(FTypes::String& out, double bytes);
    static void formatBytes(char* buffer, int32 size, double bytes);
    static void formatChannels(FTypes::String& out, int64 count);
    static void formatDateTime(FTypes::String& out, uint32 seconds);
    static void formatTimeCode(FTypes::String& out, uint32 seconds, bool leadingZeros, int32 unitMode);
    static void formatClock(FTypes::String& out, uint32 seconds, bool leadingZeros);
    // "Piano" -> "Piano Copy", "Piano Copy" -> "Piano Copy 2", "Piano Copy 2" -> "Piano Copy 3".
    static void makeCopyName(FTypes::String& name);

private:
    int32 formatType;
};
