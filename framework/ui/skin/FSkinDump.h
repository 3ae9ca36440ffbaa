#pragma once

#include "framework/foundation/FTypes.h"

#include <string>

class FTagNode;

// A readable listing of a skin node tree: one node per line, indented by its depth, with its type
// id, its tag, its name and every attribute its writeAttributes gives.
class FSkinDump {
public:
    static void dump(const FTagNode& node, std::string& out, int32 depth = 0);
    // Parses the skin text and lists its resolved tree; false with a one-line error in out.
    static bool dumpText(const char* text, int32 length, std::string& out);
};
