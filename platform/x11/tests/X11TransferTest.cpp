// What the X11 layers make of the bytes another client hands over, without a display.

#include "platform/x11/X11Transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::x11::IncrementalTransfer;

// The limit of eight bytes counts all pieces together, and an empty piece ends the transfer. Four
// and four bytes still complete; four and five make nine, which gives kTooLarge and leaves data()
// empty instead of holding the part that fitted.
TEST(X11TransferTest, IncrementalPiecesAreJoinedUpToTheLimitAndRefusedWholePastIt) {
    const struct {
        std::vector<std::string> pieces;
        IncrementalTransfer::Result last;
        std::string text;
    } rows[] = {
        {{"ab", "cd", ""}, IncrementalTransfer::kComplete, "abcd"},
        {{""}, IncrementalTransfer::kComplete, ""},
        {{"abcd", "efgh", ""}, IncrementalTransfer::kComplete, "abcdefgh"},
        {{"abcd", "efghi"}, IncrementalTransfer::kTooLarge, ""},
    };
    for (const auto& row : rows) {
        IncrementalTransfer transfer(8);
        transfer.begin();
        IncrementalTransfer::Result result = IncrementalTransfer::kMore;
        for (const std::string& piece : row.pieces)
            result = transfer.add(piece);
        EXPECT_EQ(result, row.last) << row.pieces.size();
        EXPECT_EQ(transfer.data(), row.text) << row.pieces.size();
    }
}

// With the flag true, the byte E9 is taken as Latin-1 and becomes the UTF-8 pair C3 A9; with false
// the same bytes pass through unchanged.
TEST(X11TransferTest, Latin1SelectionsBecomeUtf8) {
    EXPECT_EQ(plat::x11::selectionText("h\xE9", true), "h\xC3\xA9");
    EXPECT_EQ(plat::x11::selectionText("h\xE9", false), "h\xE9");
}

} // namespace
