#include "framework/edit/UsageProfile.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GApplication.h"
#include "framework/object/CmLinkedList.h"

#include <cstring>
#include <string>

bool UsageProfile::isTypeOf(const char* text) const {
    return text && std::strcmp(text, "UsageProfile") == 0;
}

bool UsageProfiler::isKindOf(const char* text) const {
    return (text && std::strcmp(text, "UsageProfiler") == 0) || CmObject::isKindOfName(text);
}

namespace {

// The position of the long separator, else of the short one, with its length; npos when neither.
size_t findSeparator(const std::string& text, const char* separator, size_t& length) {
    size_t at = text.find(separator);
    length = std::strlen(separator);
    if (at == std::string::npos) {
        at = text.find(UsageProfiler::kShortSeparator);
        length = std::strlen(UsageProfiler::kShortSeparator);
    }
    return at;
}

// The decimal number at the start of the text (white space skipped), 0 when none; held to the
// 32-bit range.
int32 parseCount(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64 value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > int64(INT32_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32(value);
}

} // namespace

bool UsageProfiler::parseEntry(const char* text, FTypes::String& key, FTypes::String& name, int32& count) {
    if (!text) return false;
    const std::string whole(text);
    size_t length = 0;
    const size_t p = findSeparator(whole, kKeySeparator, length);
    if (p == std::string::npos || p == 0) return false;
    const std::string rest = whole.substr(p + length);
    const size_t q = findSeparator(rest, kNameSeparator, length);
    if (q == std::string::npos || q == 0) return false;
    key.assign(whole.substr(0, p).c_str());
    name.assign(rest.substr(0, q).c_str());
    count = parseCount(rest.c_str() + q + length);
    return true;
}

bool UsageProfiler::storeAttributes(FAttributes& attributes) {
    UApplication* application = UApplication::getApplication();
    if (!application || !entries) return false;
    attributes.setString(kApplicationName, application->getName(), true);
    const char* version = "";
    if (application->isKindOf("GApplication"))
        version = static_cast<GApplication*>(application)->getApplicationVersion();
    attributes.setString(kApplicationVersion, version, true);
    int32 total = 0;
    for (CmLinkedListNode* node = entries->getHead(); node; node = node->next) {
        auto* entry = static_cast<UsageProfile*>(node->element);
        const std::string text = std::string(entry->key.str() ? entry->key.str() : "") + kKeySeparator +
                                 (entry->name.str() ? entry->name.str() : "") + kNameSeparator +
                                 std::to_string(entry->count);
        attributes.queueString(kProfiles, text.c_str(), true);
        // The stored total is the 32-bit sum, as it wraps.
        total = int32(uint32(total) + uint32(entry->count));
    }
    attributes.setInt(kTotalActions, int64(total));
    return true;
}

bool UsageProfiler::loadAttributes(FAttributes& attributes) {
    if (!entries) return false;
    FTypes::String text;
    while (attributes.unqueueString(kProfiles, text)) {
        FTypes::String key, name;
        int32 count = 0;
        // A count is never negative: such a text is damaged.
        if (!parseEntry(text.str(), key, name, count) || count < 0) continue;
        auto* entry = new UsageProfile(name.str(), key.str(), count);
        if (!entries->add(entry)) entry->release();
    }
    return true;
}
