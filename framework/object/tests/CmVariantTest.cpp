/*
 * Checks how CmVariant owns, converts, compares and stores its value, then how CmVariantExprParser
 * evaluates expressions built on it. Ownership tests change or delete the source after a copy, so
 * a shared pointer would show. The expression tests compare both the kind and the text of a
 * result, since a number may come back as integer, float or string. The last test feeds oversized
 * input to the parser, which has to give up with null instead of recursing without bound.
 */
#include "framework/object/CmVariant.h"
#include "framework/object/CmVariantExprParser.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/object/CmString.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

namespace {

// An empty variant has no text and toString answers false; the marker keeps that apart from an
// empty string.
std::string textOf(const CmVariant& v) {
    FTypes::String out;
    return v.toString(out) ? out.str() : "(none)";
}

} // namespace

TEST(CmVariantTest, CopiesOwnWhatTheyHold) {
    auto* source = new CmVariant;
    char text[] = "temporary";
    source->setString(text, true);
    CmVariant copy(*source);
    // Deleted before the copy is read, so the copy has to hold its own text.
    delete source;
    EXPECT_STREQ(copy.getString(), "temporary");
    EXPECT_TRUE(copy.isOwned());

    // Construction from a text only borrows it. After ownString the variant has its own copy,
    // which the change to the array no longer reaches.
    CmVariant borrowed(text);
    EXPECT_FALSE(borrowed.isOwned());
    borrowed.ownString();
    text[0] = 'T';
    EXPECT_STREQ(borrowed.getString(), "temporary");

    auto* string = new CmString("held");
    CmVariant object;
    object.setObject(string);
    CmVariant objectCopy = object;
    EXPECT_NE(objectCopy.getObject(), string) << "a clone";
    EXPECT_EQ(textOf(objectCopy), "held");
    // Asking for a class the held object does not belong to gives null.
    EXPECT_EQ(object.getObject("CmTime"), nullptr);
    // Cleared first, so the variant no longer refers to the string when the test gives up its
    // reference.
    object.clear();
    string->release();
}

TEST(CmVariantTest, Conversions) {
    // A text converts by its leading digits, and to 0 without any. Doubles are cut toward zero, so
    // -2.7 gives -2, and are written with two decimals.
    EXPECT_EQ(CmVariant("12abc").getInt64(), 12);
    EXPECT_EQ(CmVariant("abc").getInt64(), 0);
    EXPECT_EQ(CmVariant(-2.7).getInt64(), -2);
    EXPECT_EQ(CmVariant(int32(3)).getDouble(), 3.0);
    EXPECT_EQ(textOf(CmVariant(1.0 / 3.0)), "0.33");
    EXPECT_EQ(textOf(CmVariant(int32(-5))), "-5");
    EXPECT_EQ(textOf(CmVariant()), "(none)");

    EXPECT_TRUE(CmVariant(int32(1)).isEqualValue(CmVariant("1")));
    // A number and a text are compared as numbers here, so "1.0" equals 1 although the texts
    // differ. Empty equals empty but not 0, while a null text equals "".
    EXPECT_TRUE(CmVariant(int32(1)).isEqualValue(CmVariant("1.0")));
    EXPECT_TRUE(CmVariant().isEqualValue(CmVariant()));
    EXPECT_FALSE(CmVariant().isEqualValue(CmVariant(int32(0))));
    EXPECT_TRUE(CmVariant(static_cast<const char*>(nullptr)).isEqualValue(CmVariant("")));
    EXPECT_EQ(CmVariant("b").compareValue(CmVariant("a")), 1);
    EXPECT_EQ(CmVariant(2.0).compareValue(CmVariant(int32(3))), -1);
}

TEST(CmVariantTest, NumberTextsIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // With a null argument setlocale only queries, and later calls may overwrite the string it
    // returned, hence the copy.
    const std::string saved = previous ? previous : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ(CmVariant("2.5").getDouble(), 2.5);
    EXPECT_EQ(textOf(CmVariant(2.5)), "2.50");
    // Restored before the skip below, which leaves the function at once; otherwise later tests
    // would run in the comma locale.
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma) GTEST_SKIP() << "no comma locale installed";
}

TEST(CmVariantTest, AttributesRoundTrip) {
    auto* time = new CmString("object");
    CmVariant values[4];
    values[0].setInt(-7);
    values[1].setDouble(2.25);
    char text[] = "words";
    values[2].setString(text, false);
    values[3].setObject(time);
    for (CmVariant& original : values) {
        FAttributes attributes;
        ASSERT_TRUE(original.storeAttributes(attributes));
        if (original.isString()) text[0] = 'W'; // the stored text is a copy
        CmVariant loaded;
        ASSERT_TRUE(loaded.loadAttributes(attributes));
        EXPECT_EQ(loaded.getKind(), original.getKind());
        if (original.isString()) {
            // Compared with the literal, because the array given to the original now starts with
            // 'W'. The letter is put back afterwards.
            EXPECT_STREQ(loaded.getString(), "words");
            EXPECT_TRUE(loaded.isOwned());
            text[0] = 'w';
        } else {
            EXPECT_TRUE(loaded.isEqualValue(original)) << textOf(original);
        }
    }
    time->release();
}

TEST(CmVariantTest, CraftedTypeWordsAreRefused) {
    // Neither -1 nor 0x10000 fits an unsigned 16-bit word: cut to 16 bits, 0x10000 would become 0,
    // so the range has to be checked on the full number.
    for (int64 word : {int64(0x3), int64(0xA), int64(0x20), int64(0x12 | 0x100), int64(-1), int64(0x10000)}) {
        FAttributes attributes;
        attributes.setInt("type", word);
        attributes.setInt("lValue", 0x1234);
        CmVariant loaded;
        EXPECT_FALSE(loaded.loadAttributes(attributes)) << word;
        EXPECT_TRUE(loaded.isEmpty());
    }
    // A text or object word without its member gives a null text or object, never the number.
    for (int64 word : {int64(CmVariant::kString | CmVariant::kOwned), int64(CmVariant::kObject | CmVariant::kOwned)}) {
        FAttributes attributes;
        attributes.setInt("type", word);
        attributes.setInt("lValue", 0x1234);
        CmVariant loaded;
        EXPECT_TRUE(loaded.loadAttributes(attributes));
        EXPECT_EQ(loaded.getString(), nullptr);
        EXPECT_EQ(loaded.getObject(), nullptr);
    }
    FAttributes missing;
    CmVariant loaded;
    EXPECT_FALSE(loaded.loadAttributes(missing));
}

TEST(CmVariantTest, TaggedValuesAndValueModel) {
    CmVariant text;
    text.setString("abc", true);
    FTaggedValue tagged;
    text.assignToTaggedValue(tagged);
    // Masked to the low four bits, so flags above them do not affect the comparison.
    EXPECT_EQ(tagged.getType() & 0xF, FTaggedValue::kString);
    CmVariant back;
    back.assignFromTaggedValue(tagged);
    EXPECT_STREQ(back.getString(), "abc");
    EXPECT_TRUE(back.isOwned());
    back.assignFromTaggedValue(FTaggedValue(int64(5)));
    EXPECT_EQ(back.getInt64(), 5);
    EXPECT_EQ(CmVariant().toTaggedValue().getType(), FTaggedValue::kEmpty);

    UIntValue integer(0, 100);
    CmVariant(int32(42)).assignToValue(&integer);
    EXPECT_EQ(integer.getValue(), 42);
    // The fraction is cut off, not rounded: 7.9 arrives as 7.
    CmVariant(7.9).assignToValue(&integer);
    EXPECT_EQ(integer.getValue(), 7);
    UFloatValue real(0.f, 10.f);
    CmVariant(2.5).assignToValue(&real);
    EXPECT_FLOAT_EQ(real.getFloat(), 2.5f);
}

// Operators run left to right without precedence: 1 + 2 * 3 is (1 + 2) * 3 = 9. Comparisons go by
// text, so "10" sorts before "9" and 3 differs from 3.0. Logical operators take whole numbers,
// which makes 0.5 count as 0. A dot joins only when it stands apart, division by zero gives 0, and
// an unknown operator gives an empty result.
TEST(CmVariantExprParserTest, Evaluation) {
    struct Case {
        const char* expression;
        uint16 kind;
        const char* text;
    } cases[] = {
        {"10 > 9", CmVariant::kInteger, "0"},       {"2 > 10", CmVariant::kInteger, "1"},
        {"1 + 2", CmVariant::kFloat, "3.00"},       {"1+2", CmVariant::kFloat, "3.00"},
        {"1\t+\n2", CmVariant::kFloat, "3.00"},     {"5 / 0", CmVariant::kFloat, "0.00"},
        {"0 && 1", CmVariant::kInteger, "0"},       {"0 || 1", CmVariant::kInteger, "1"},
        {"0.5 && 1", CmVariant::kInteger, "0"},     {"abc . def", CmVariant::kString, "abcdef"},
        {"abc.def", CmVariant::kString, "abc.def"}, {"1 + 2 * 3", CmVariant::kFloat, "9.00"},
        {"1+(2*3)", CmVariant::kFloat, "7.00"},     {"Loop.WAV =~ \"*.wav\"", CmVariant::kInteger, "1"},
        {"a=~b", CmVariant::kInteger, "0"},         {"\"a b\" . c", CmVariant::kString, "a bc"},
        {"1 ?? 2", CmVariant::kEmpty, "(none)"},    {"", CmVariant::kEmpty, "(none)"},
        {"(1 + 2", CmVariant::kFloat, "3.00"},      {"\xC3\xA9 == \xC3\xA9", CmVariant::kInteger, "1"},
        {"3 == 3.0", CmVariant::kInteger, "0"},     {"1 +", CmVariant::kString, "1"},
    };
    for (const Case& c : cases) {
        const CmVariant result = CmVariantExprParser::evaluate(c.expression);
        EXPECT_EQ(result.getKind(), c.kind) << c.expression;
        EXPECT_EQ(textOf(result), c.text) << c.expression;
    }
}

// An operation lacking an operator or operands evaluates to empty. toString on an operation gives
// just its operator sign, not the operands.
TEST(CmVariantExprParserTest, OperationsWithoutOperands) {
    CmVariantOperation none(0);
    EXPECT_TRUE(none.evaluate(nullptr).isEmpty());
    CmVariantOperation missing(CmVariantExprParser::kConcatenate);
    EXPECT_TRUE(missing.evaluate(nullptr).isEmpty());
    CmVariantOperation sum(CmVariant(int32(2)), FOperationNode<CmVariant>::kAdd, CmVariant(int32(3)));
    EXPECT_EQ(sum.evaluate(nullptr).getDouble(), 5.0);
    std::unique_ptr<FExpressionNode<CmVariant>> copy(sum.clone());
    EXPECT_EQ(copy->evaluate(nullptr).getDouble(), 5.0);
    FTypes::String text;
    copy->toString(text);
    EXPECT_STREQ(text.str(), "+");
}

TEST(CmVariantExprParserTest, HostileTextsAreBounded) {
    CmVariantExprParser parser;
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    const char* cursor = deep.c_str();
    EXPECT_EQ(parser.parse(&cursor), nullptr);
    // The cursor ends on the terminator even on refusal, so a caller that loops until the end of
    // the text stops.
    EXPECT_EQ(*cursor, 0);

    std::string chain = "1";
    for (int i = 0; i < 100000; ++i)
        chain += " + 1";
    // This text has no parentheses at all, yet its length alone must make the parser refuse it.
    cursor = chain.c_str();
    EXPECT_EQ(parser.parse(&cursor), nullptr);

    std::string fine = "1";
    for (int i = 0; i < 400; ++i)
        fine += " + 1";
    // The bounds leave room for ordinary use: 400 additions to 1 still give 401, and 300 open
    // parentheses still parse.
    EXPECT_EQ(CmVariantExprParser::evaluate(fine.c_str()).getDouble(), 401.0);

    const std::string unclosed = std::string(300, '(') + "1";
    EXPECT_EQ(CmVariantExprParser::evaluate(unclosed.c_str()).getString(), std::string("1"));
    EXPECT_TRUE(CmVariantExprParser::evaluate("\x80\xFF\xA0 + 1").isFloat());
}
