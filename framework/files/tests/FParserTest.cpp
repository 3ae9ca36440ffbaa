/*
 * Feeds short in-memory texts to the parser and its pattern-expanding subclass and compares what
 * comes out. TextStream owns the bytes a parser reads, so it has to outlive the parser built on
 * it. Expander answers the callbacks for function and variable names, and run() turns a whole
 * pattern into a plain string.
 */
#include "framework/files/FParser.h"
#include "framework/files/FSimpatParser.h"

#include "framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A stream over a copy of the text with its terminator.
class TextStream {
public:
    // The size counts the terminator, so even an empty text is a stream of one zero byte.
    explicit TextStream(const std::string& text) : bytes(text), stream(bytes.data(), int32(bytes.size() + 1)) {}
    FMemoryStream* get() { return &stream; }

private:
    // Must stay declared before stream, whose initializer takes the address and size of these
    // bytes.
    std::string bytes;
    FMemoryStream stream;
};

class Expander : public FSimpatParser {
public:
    explicit Expander(FStream* stream) : FSimpatParser(stream) {}
    std::string run() {
        FString out;
        expand(out);
        return out.str();
    }

protected:
    int32 findFunction(const char* name) override { return std::string(name) == "upper" ? 1 : 0; }
    void applyFunction(int32, FTypes::String& text) override { text.toUpper(); }
    bool getVariable(const char* name, FTypes::String& value) override {
        auto it = variables.find(name);
        if (it == variables.end()) return false;
        value.assign(it->second.c_str());
        return true;
    }

public:
    // The value of pct looks like a variable, yet "%pct" must give "%name" and not "Piano": values
    // are not expanded again.
    std::map<std::string, std::string> variables{{"name", "Piano"}, {"pct", "%name"}};
};

} // namespace

TEST(FParserTest, Reading) {
    TextStream empty("");
    FParser none(empty.get());
    EXPECT_EQ(none.getCurrent(), 0);
    EXPECT_FALSE(none.accept('a'));
    FString out("kept");
    EXPECT_FALSE(none.readIdentifier(out));
    EXPECT_STREQ(out.str(), "kept");

    TextStream identifier("abc1 x");
    FParser parser(identifier.get());
    EXPECT_TRUE(parser.readIdentifier(out));
    EXPECT_STREQ(out.str(), "abc1");
    EXPECT_EQ(parser.getCurrent(), ' ');

    TextStream words("one \t two");
    FParser wordParser(words.get());
    EXPECT_TRUE(wordParser.readWord(out, true));
    EXPECT_STREQ(out.str(), "one");
    EXPECT_EQ(wordParser.getCurrent(), 't');

    // \r and \n each end a line, so the pair yields an empty line between a and b.
    TextStream lines("a\r\nb");
    FParser lineParser(lines.get());
    EXPECT_TRUE(lineParser.readLine(out));
    EXPECT_STREQ(out.str(), "a");
    EXPECT_TRUE(lineParser.readLine(out));
    EXPECT_STREQ(out.str(), "");
    EXPECT_TRUE(lineParser.readLine(out));
    EXPECT_STREQ(out.str(), "b");
    EXPECT_FALSE(lineParser.readLine(out));

    TextStream until("key: value; rest");
    FParser untilParser(until.get());
    FString part;
    // An empty delimiter matches at once and consumes nothing; the next call still starts at
    // "key".
    EXPECT_TRUE(untilParser.readUntil("", part));
    EXPECT_STREQ(part.str(), "");
    EXPECT_TRUE(untilParser.readUntil("; ", part));
    EXPECT_STREQ(part.str(), "key: value");
    FString rest;
    EXPECT_FALSE(untilParser.readUntil("never", rest));
    EXPECT_TRUE(untilParser.restart());
    EXPECT_EQ(untilParser.readChars(rest, 3), 3);

    FString key, value("unchanged");
    EXPECT_FALSE(FParser::splitKeyValue("plain", key, value));
    EXPECT_STREQ(key.str(), "plain");
    EXPECT_STREQ(value.str(), "unchanged");
    EXPECT_TRUE(FParser::splitKeyValue("a=b=c", key, value));
    EXPECT_STREQ(key.str(), "a");
    EXPECT_STREQ(value.str(), "b=c");
}

TEST(FSimpatParserTest, Expansion) {
    // A group closes at the first bracket of its own kind: in "%upper(a[b)c])" the group is "a[b",
    // and "c])" stays plain text. A group that is never closed yields nothing, and "%_" ends a
    // variable name, so that an s can follow "%name".
    struct Case {
        const char* pattern;
        const char* expansion;
    } cases[] = {
        {"100%% sure", "100% sure"},
        {"a % b", "a  b"},
        {"[%unknown]", "[]"},
        {"%upper no group", " no group"},
        {"%name%_s", "Pianos"},
        {"%pct", "%name"},
        {"%upper(x %name %upper[y])!", "X PIANO Y!"},
        {"%upper[a(b)c]", "A(B)C"},
        {"%upper(a[b)c])", "A[Bc])"},
        {"end) here", "end) here"},
        {"open %upper(never closed", "open "},
        {"", ""},
    };
    for (const Case& c : cases) {
        TextStream text(c.pattern);
        Expander expander(text.get());
        EXPECT_EQ(expander.run(), c.expansion) << c.pattern;
        expander.restart();
        EXPECT_EQ(expander.run(), c.expansion) << "again: " << c.pattern;
    }
    TextStream empty("");
    Expander expander(empty.get());
    FString out;
    // run() drops this result, which is why the empty pattern above can still compare equal to "".
    EXPECT_FALSE(expander.expand(out));
}

TEST(FSimpatParserTest, DeepGroupsAreBounded) {
    std::string deep;
    // None of these groups is closed, so the right answer is empty; the point is that the call
    // returns at all. The ten closed levels below must still work.
    for (int i = 0; i < 100000; ++i)
        deep += "%upper(";
    deep += "x";
    TextStream text(deep);
    Expander expander(text.get());
    EXPECT_EQ(expander.run(), "");

    std::string fine;
    for (int i = 0; i < 10; ++i)
        fine += "%upper(";
    fine += "x" + std::string(10, ')');
    TextStream shallow(fine);
    Expander shallowExpander(shallow.get());
    EXPECT_EQ(shallowExpander.run(), "X");
}
