// Writes the standard cursors 1000 to 1018 as 68-byte cursor records (16 data words, 16 mask
// words, both high byte first, then the hot spot vertical and horizontal) into
// <folder>/rsrc/CURS/<id>. The designs are drawn here: a black shape with a white outline.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Shape = std::function<bool(int x, int y)>;

// A shape answers for single pixels of the 16 by 16 grid, x running right and y down.
struct Design {
    Shape shape;
    int hotX, hotY;
};

// Projects the pixel onto the segment: t is 0 at the first end and 1 at the second, and pixels
// beyond either end are refused, which cuts the stroke off square. The cross product over the
// length is the distance from the centre line, so for an upright stroke at x = 7 a width of 1
// takes column 7 alone and a width of 3 takes columns 6 to 8.
bool line(int x, int y, int x0, int y0, int x1, int y1, double width) {
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    // Without length there is no direction to project on, and t would divide by zero.
    if (length == 0) return x == x0 && y == y0;
    const double t = ((x - x0) * dx + (y - y0) * dy) / (length * length);
    if (t < 0 || t > 1) return false;
    return std::abs((x - x0) * dy - (y - y0) * dx) / length <= width / 2;
}

// The head widens from column 0 alone in row 0 to columns 0 to 7 in row 10; the slanted stroke
// adds the tail.
bool arrow(int x, int y) {
    return (y < 11 && x <= y / 1.4 + 0.5) || line(x, y, 4, 8, 7, 14, 2);
}
bool crossOf(int x, int y, double width) {
    return line(x, y, 7, 1, 7, 14, width) || line(x, y, 1, 7, 14, 7, width);
}
// Lies along the first argument, so passing y before x turns it upright. Each head grows from one
// pixel at its tip (1 and 14) to seven across at 4 and 11.
bool doubleArrow(int along, int across) {
    const int d = std::abs(across - 7);
    return (d <= 0 && along >= 1 && along <= 14) || (along <= 4 && d <= along - 1) || (along >= 11 && d <= 14 - along);
}
bool ring(int x, int y, double r0, double r1, double cx, double cy) {
    const double r = std::hypot(x - cx, y - cy);
    return r >= r0 && r <= r1;
}
bool speaker(int x, int y) {
    // The cone meets the box at equal height, rows 5 to 10 at x = 5, and opens to rows 2 to 13 at
    // x = 8.
    return (x >= 1 && x <= 4 && y >= 5 && y <= 10) || (x >= 5 && x <= 8 && std::abs(y - 7.5) <= x - 2.5);
}

// The position decides the file name, entry 0 becoming 1000, so reordering entries renumbers
// cursors.
const Design kDesigns[19] = {
    {arrow, 0, 0},
    {[](int x, int y) { return crossOf(x, y, 1); }, 7, 7},
    {[](int x, int y) { return (x == 7 && y >= 2 && y <= 13) || ((y == 1 || y == 14) && x >= 5 && x <= 9); }, 7, 7},
    {[](int x, int y) { return crossOf(x, y, 3); }, 7, 7},
    {[](int x, int y) { return arrow(x, y) || (x >= 5 && x <= 9 && y >= 9 && y <= 13); }, 0, 0},
    {[](int x, int y) { return doubleArrow(x, y) || doubleArrow(y, x); }, 7, 7},
    {[](int x, int y) { return doubleArrow(x, y); }, 7, 7},
    {[](int x, int y) { return doubleArrow(y, x); }, 7, 7},
    {[](int x, int y) { return doubleArrow(x, y) || x == 7 || x == 8; }, 7, 7},
    {[](int x, int y) { return doubleArrow(y, x) || y == 7 || y == 8; }, 7, 7},
    {[](int x, int y) { return y == 1 || y == 14 || (y > 1 && y < 14 && std::abs(x - 7.5) <= std::abs(y - 7.5) - 0.5); }, 7, 7},
    {[](int x, int y) { return line(x, y, 1, 14, 13, 2, 2.5); }, 1, 14},
    {[](int x, int y) { return x >= 3 && x <= 12 && y >= 5 && y <= 11; }, 3, 11},
    {[](int x, int y) { return line(x, y, 2, 2, 13, 13, 1.5) || line(x, y, 13, 2, 2, 13, 1.5); }, 7, 7},
    {[](int x, int y) { return line(x, y, 2, 13, 12, 3, 3.5); }, 2, 13},
    {[](int x, int y) { return ring(x, y, 3, 4.5, 6, 6) || line(x, y, 9, 9, 14, 14, 2.5); }, 6, 6},
    {[](int x, int y) { return std::abs(x - 7) + std::abs(y - 7) <= 6; }, 7, 7},
    {[](int x, int y) { return speaker(x, y) || line(x, y, 10, 5, 14, 10, 1.5) || line(x, y, 14, 5, 10, 10, 1.5); }, 7, 7},
    {[](int x, int y) { return speaker(x, y) || (ring(x, y, 5.5, 6.5, 4, 7.5) && x >= 10); }, 7, 7},
};

void put(std::ofstream& out, std::uint16_t word) {
    out.put(char(word >> 8));
    out.put(char(word & 0xFF));
}

} // namespace

int main(int argc, char** argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (help || argc != 2) {
        std::fputs("usage: make_cursor_resources <resources folder>\n"
                   "  writes the standard cursors into the folder's rsrc/CURS\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "rsrc" / "CURS";
    std::filesystem::create_directories(folder);
    for (int n = 0; n < 19; n++) {
        const Design& design = kDesigns[n];
        std::uint16_t data[16] = {}, mask[16] = {};
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                // The leftmost pixel is the highest bit: x = 0 gives 0x8000, x = 15 gives 0x0001.
                const std::uint16_t bit = std::uint16_t(0x8000 >> x);
                if (design.shape(x, y)) data[y] |= bit;
                // The mask covers the shape and its eight neighbours, which leaves the outline as
                // mask without data. Neighbours off the grid are not asked, because shapes need
                // not end there: arrow accepts (-1, 0).
                bool near = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        near = near || (x + dx >= 0 && x + dx < 16 && y + dy >= 0 && y + dy < 16 && design.shape(x + dx, y + dy));
                if (near) mask[y] |= bit;
            }
        std::ofstream out(folder / std::to_string(1000 + n), std::ios::binary);
        for (std::uint16_t w : data)
            put(out, w);
        for (std::uint16_t w : mask)
            put(out, w);
        // Vertical goes first, the reverse of the order in Design.
        const std::int16_t v = std::int16_t(design.hotY), h = std::int16_t(design.hotX);
        out.write(reinterpret_cast<const char*>(&v), 2);
        out.write(reinterpret_cast<const char*>(&h), 2);
        // A stream that failed to open stays failed through the writes, so this test covers
        // opening too; cursors already written remain.
        if (!out) return 1;
    }
    return 0;
}
