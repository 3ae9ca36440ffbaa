/*
 * Checks that a scheme wrapped around another one forwards to it, using a delegate whose answers
 * and call lists show which object did the work. The tests ask the wrapper and the delegate the
 * same question, or a remapped one, and compare the results. Schemes are reference counted: each
 * wrapper and each clone holds the shared delegate, while the test keeps its own reference and
 * releases it last. One case runs the wrapper with a null delegate, where its own tables must
 * answer. The final test turns to USystemScheme and how it shares one font between several
 * indices.
 */
#include "framework/ui/controls/UDelegatingScheme.h"

#include "framework/ui/controls/USystemScheme.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UView.h"

#include <gtest/gtest.h>

namespace {

// A delegate whose every colour and font index tells itself apart, and that counts what it is
// asked to draw and make.
class MarkedScheme : public UScheme {
public:
    MarkedScheme() {
        // Colour i is 0x010000 times i + 1, so index 17 gives 0x120000 and 18 gives 0x130000.
        // Starting from one keeps index 0 apart from a zero colour.
        for (int32 i = 0; i < kColorCount; ++i)
            setColor(i, UColor(uint32(0x010000u * uint32(i + 1))));
        for (int32 i = 0; i < kFontCount; ++i) {
            UFont font;
            // The size encodes the index: font 1 has size 9 and font 10 has size 18, so comparing
            // sizes is enough to see which entry was used.
            font.setSize(8 + i);
            setFont(i, font);
        }
    }
    UView* createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) override {
        // The kind is noted before the base class builds the real view, so callers still get a
        // working control.
        made.push_back(kind);
        return UScheme::createControl(kind, frame, style, value, title);
    }
    bool drawElement(UDrawPort& port, const URect& rect, int32 kind, const char* parameter) override {
        // Nothing is painted here; the list alone proves that the call arrived.
        elements.push_back(kind);
        return true;
    }
    void drawTextFieldFrame(UDrawPort&, const URect&) override { ++fieldFrames; }
    std::vector<int32> made, elements;
    int32 fieldFrames = 0;
};

TEST(UDelegatingSchemeTest, TheDialogSchemeRemapsTheWindowBackgroundAndTheLabelFont) {
    auto* delegate = new MarkedScheme;
    auto* dialog = new UDialogScheme(delegate);
    // Each pair is the index asked of the dialog scheme and the delegate index expected to answer.
    // Asking for 17 must give entry 18, 0x130000. That 18 maps to itself shows a one-way remap,
    // not a swap, and the other indices pass through unchanged.
    const struct { int32 asked, answered; } colors[] = {{17, 18}, {18, 18}, {16, 16}, {0, 0}, {38, 38}};
    for (const auto& c : colors) {
        EXPECT_EQ(dialog->getColor(c.asked), delegate->getColor(c.answered)) << c.asked;
        // Brushes and pens must follow the same remap as plain colours, or fills and lines would
        // differ from the background.
        EXPECT_EQ(dialog->getBrush(c.asked).getColor(), delegate->getBrush(c.answered).getColor()) << c.asked;
        EXPECT_EQ(dialog->getPen(c.asked).color, delegate->getPen(c.answered).color) << c.asked;
    }
    // Font 1 must answer with size 18, that of entry 10, and not with its own 9.
    const struct { int32 asked, answered; } fonts[] = {{1, 10}, {10, 10}, {0, 0}, {4, 4}};
    for (const auto& f : fonts)
        EXPECT_EQ(dialog->getFont(f.asked).getSize(), delegate->getFont(f.answered).getSize()) << f.asked;
    // A plain delegating scheme changes nothing.
    auto* plain = new UDelegatingScheme(delegate);
    EXPECT_EQ(plain->getColor(17), delegate->getColor(17));
    EXPECT_EQ(plain->getFont(1).getSize(), delegate->getFont(1).getSize());
    EXPECT_TRUE(dialog->isKindOf("UDelegatingScheme"));
    EXPECT_TRUE(dialog->isKindOf("UScheme"));
    EXPECT_FALSE(plain->isKindOf("UDialogScheme"));
    plain->release();
    dialog->release();
    delegate->release();
}

TEST(UDelegatingSchemeTest, MetricsNamedColoursControlsAndDrawingAreTheDelegates) {
    auto* delegate = new MarkedScheme;
    delegate->setNamedColor("valuebar", UColor(0x123456u));
    auto* dialog = new UDialogScheme(delegate);
    // Writing through the wrapper changes the delegate itself, so every other user of that
    // delegate sees the new metric.
    dialog->setMetric(6, 12);
    EXPECT_EQ(delegate->getMetric(6), 12) << "set on the shared delegate";
    EXPECT_EQ(dialog->getMetric(6), 12);
    UColor named;
    EXPECT_TRUE(dialog->findColor("valuebar", named));
    EXPECT_EQ(named.getRGB(), 0x123456u);
    EXPECT_FALSE(dialog->findColor("missing", named));
    auto* value = new UIntValue(0, 100);
    UView* bar = dialog->createControl(4, URect(0, 0, 15, 100), 0, value, nullptr);
    // This gives up the test's reference while the bar lives on, so value must not be used below.
    value->release();
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->getClassName(), "UScrollBar");
    // One recorded kind shows that the delegate made the control, and made it once.
    EXPECT_EQ(delegate->made, std::vector<int32>{4});
    bar->release();
    UDIBitmap bitmap{UPoint(40, 40), 32};
    UOffscreen device{&bitmap};
    UDrawPort port(&device, UPoint(0, 0));
    dialog->drawElement(port, URect(0, 0, 20, 20), 9, nullptr);
    dialog->drawTextFieldFrame(port, URect(0, 0, 20, 20));
    EXPECT_EQ(delegate->elements, std::vector<int32>{9});
    EXPECT_EQ(delegate->fieldFrames, 1);
    // Its own theme loads do nothing.
    EXPECT_FALSE(dialog->loadThemeColors());
    EXPECT_FALSE(dialog->loadThemeFonts());
    dialog->release();
    delegate->release();
}

TEST(UDelegatingSchemeTest, EachSchemeAndEachCopyHoldsOneReferenceOfTheDelegate) {
    auto* delegate = new MarkedScheme;
    EXPECT_EQ(delegate->getRefCount(), 1);
    auto* dialog = new UDialogScheme(delegate);
    EXPECT_EQ(delegate->getRefCount(), 2);
    // The clone shares the delegate instead of copying it: one reference each for the test, the
    // dialog scheme and the copy make three.
    auto* copy = static_cast<UDialogScheme*>(dialog->clone());
    EXPECT_EQ(delegate->getRefCount(), 3);
    EXPECT_EQ(copy->getDelegate(), delegate);
    EXPECT_STREQ(copy->getClassName(), "UDialogScheme");
    copy->release();
    EXPECT_EQ(delegate->getRefCount(), 2);
    dialog->release();
    EXPECT_EQ(delegate->getRefCount(), 1) << "the delegate lives on with its other holders";
    delegate->release();
}

TEST(UDelegatingSchemeTest, WithoutADelegateTheSchemeAnswersFromItsOwnTables) {
    auto* orphan = new UDialogScheme(nullptr);
    UScheme own;
    EXPECT_EQ(orphan->getDelegate(), nullptr);
    // The remap still applies without a delegate: 17 is looked up as 18, now in the scheme's own
    // table, which matches a default UScheme.
    EXPECT_EQ(orphan->getColor(17), own.getColor(18));
    EXPECT_EQ(orphan->getMetric(6), own.getMetric(6));
    orphan->setMetric(6, 21);
    EXPECT_EQ(orphan->getMetric(6), 21);
    UColor named;
    EXPECT_FALSE(orphan->findColor("valuebar", named));
    auto* value = new UIntValue(0, 1);
    UView* box = orphan->createControl(2, URect(0, 0, 80, 20), 0, value, "Loop");
    value->release();
    ASSERT_NE(box, nullptr);
    box->release();
    UDIBitmap bitmap{UPoint(40, 40), 32};
    UOffscreen device{&bitmap};
    UDrawPort port(&device, UPoint(0, 0));
    EXPECT_TRUE(orphan->drawElement(port, URect(0, 0, 20, 20), 7, nullptr));
    UScheme* copy = static_cast<UScheme*>(orphan->clone());
    // Cloning and releasing must also work when there is no delegate to count.
    copy->release();
    orphan->release();
}

TEST(UDelegatingSchemeTest, TheSystemSchemesDataFontsAreItsMessageFont) {
    USystemScheme system;
    UFont message;
    message.setSize(17);
    system.setFont(0, message);
    UFont large;
    large.setSize(30);
    system.setFont(6, large);
    // Entries 4 and 5 were never set here, yet they answer with the size 17 stored at index 0.
    for (int32 index : {0, 4, 5})
        EXPECT_EQ(system.getFont(index).getSize(), 17) << index;
    EXPECT_EQ(system.getFont(6).getSize(), 30) << "largedata is its own";
    EXPECT_TRUE(system.isKindOf("UScheme"));
    EXPECT_STREQ(system.getClassName(), "USystemScheme");
}

} // namespace
