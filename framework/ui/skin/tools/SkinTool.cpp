// skintool: tools for skin descriptions. "skintool dump <skin.xml>" prints the file's node tree.
#include "framework/ui/skin/FSkinDump.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: skintool dump <skin.xml>\n"
                         "  dump  prints the skin's node tree: one node per line, indented, with its type id,\n"
                         "        tag, name and attributes\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "dump") != 0) return usage();
    const char* file = argv[2];
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "skintool: cannot read %s\n", file);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (input.bad() || text.size() > 0x7FFFFFFF) {
        std::fprintf(stderr, "skintool: cannot read %s\n", file);
        return 1;
    }
    std::string out;
    if (!FSkinDump::dumpText(text.c_str(), int32(text.size()), out)) {
        std::fprintf(stderr, "skintool: %s: %s\n", file, out.c_str());
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
