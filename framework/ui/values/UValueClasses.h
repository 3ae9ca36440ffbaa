#pragma once

#include "framework/foundation/FUID.h"

// The class identifiers under which components create values through the host classes.
struct UValueClasses {
    static constexpr FUID kValue{0x6F1A9248, 0x4D0548A6, 0x88FCF26A, 0xAF46D307};
    static constexpr FUID kIntDefValue{0x5ABBE926, 0xA52F4F46, 0x93593657, 0x5562669A};
    static constexpr FUID kFloatDefValue{0x20042660, 0x62E44B3C, 0x9384A3AA, 0x1968EF4B};
    static constexpr FUID kStringValue{0xFDD71653, 0x030545AD, 0x95DBBBB8, 0x46E2BD74};
    static constexpr FUID kStringListValue{0x220D8C5A, 0xF2FE42E9, 0xB8B0EBC0, 0x9CC2DE74};
    static constexpr FUID kFloatTransformValue{0x1B8853E2, 0xA7C14F2E, 0x9D2B1945, 0x86D0735E};
    static constexpr FUID kMenuValue{0xEAE9229E, 0x58A740AC, 0xA051C4D7, 0x1B496D5A};

    // Enters the seven value classes into the host classes; the application's registration hooks
    // run it.
    static void registerHostClasses();
};
