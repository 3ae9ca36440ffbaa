// Parses arbitrary bytes as a translation file, into the translator and as a syntax check.
#include "framework/object/CmBuffer.h"
#include "framework/ui/application/UTranslator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    UTranslator& translator = UTranslator::get();
    translator.reset();
    translator.parseTranslations(text, int32(size), true);
    CmBuffer report;
    UTranslator::checkSyntax(text, int32(size), report);
    translator.translate("Cancel");
    return 0;
}
