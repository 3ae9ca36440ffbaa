/*
 * The tests push an editor's text and cursor through the ways they can be kept or handed on: a
 * binary archive, an attribute tree, a clone, and creation by class name or class id. They compare
 * stored bytes as well as text, so a change of layout fails even if reading and writing still
 * agree with each other. The value tests then show that a value only wraps the buffer: its clone
 * points to the same one, and reference counts decide how long it lives. No view is attached here,
 * so the buffer's own bytes are what is read and written.
 */
#include "framework/ui/menus/UTextEditorBuffer.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/menus/UTextEditorValue.h"
#include "framework/ui/menus/UTextEditorView.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// An empty text may come back as a null pointer, from which a std::string must not be built, so
// null is mapped to "".
std::string textOf(const UTextEditorBuffer& buffer) {
    FTypes::String text;
    buffer.getText(text);
    return text.str() ? text.str() : "";
}

std::string textOf(const UValue& value) {
    FTypes::String text;
    value.toString(text);
    return text.str() ? text.str() : "";
}

// The stored form spelled out: memory size, fill size, the bytes, cursor, two zero words.
std::vector<char> storedForm(const std::string& bytes, int32 cursor) {
    // The caller includes the terminating zero in the bytes, since both sizes count it. "abc" plus
    // its zero at cursor 2 gives 4, 4, the four bytes, 2, 0, 0, which is 24 bytes in all.
    FMemoryStream stream;
    stream.writeInt32u(uint32(bytes.size()));
    stream.writeInt32u(uint32(bytes.size()));
    if (!bytes.empty()) stream.write(bytes.data(), int64(bytes.size()));
    stream.writeInt32(cursor);
    stream.writeInt32(0);
    stream.writeInt32(0);
    // The stream owns this memory and ends with the function, so the bytes are copied out.
    const auto* data = reinterpret_cast<const char*>(stream.getData());
    return std::vector<char>(data, data + stream.getSize());
}

TEST(UTextEditorBufferTest, BinaryFormIsByteForByteAndReadsBack) {
    auto* buffer = new UTextEditorBuffer;
    buffer->setText("Zeile\rgrüß");
    buffer->setCursor(7);
    const std::vector<char> bytes = writeToBytes(*buffer);
    EXPECT_EQ(bytes, storedForm(std::string("Zeile\rgrüß") + '\0', 7));

    auto* copy = new UTextEditorBuffer;
    ASSERT_TRUE(readFromBytes(*copy, bytes));
    EXPECT_EQ(textOf(*copy), "Zeile\rgrüß");
    EXPECT_EQ(copy->getCursor(), 7);
    // Sizes count bytes, not characters: in UTF-8 the ten characters take 12 bytes, and the zero
    // makes 13.
    EXPECT_EQ(copy->getFillSize(), uint32(std::strlen("Zeile\rgrüß") + 1));
    // The reserved words are skipped whatever they hold.
    std::vector<char> odd = bytes;
    // The last byte lies in the second of the two zero words, behind the cursor.
    odd[odd.size() - 1] = 9;
    ASSERT_TRUE(readFromBytes(*copy, odd));
    EXPECT_EQ(copy->getCursor(), 7);
    copy->release();
    buffer->release();
}

TEST(UTextEditorBufferTest, TruncatedArchivesFailAndKeepTheBuffer) {
    auto* source = new UTextEditorBuffer;
    source->setText("stored text");
    source->setCursor(3);
    const std::vector<char> bytes = writeToBytes(*source);
    // The cuts fall in the sizes, the text, the cursor and the trailing words. Even an archive
    // short of just its last byte must fail, so a reader may not change text or cursor before
    // everything has been read.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A new target for each cut keeps the result of one round from hiding that of the next.
        auto* target = new UTextEditorBuffer;
        target->setText("kept");
        target->setCursor(2);
        EXPECT_FALSE(readFromBytes(*target, bytes, cut)) << "cut at " << cut;
        EXPECT_EQ(textOf(*target), "kept") << "cut at " << cut;
        EXPECT_EQ(target->getCursor(), 2) << "cut at " << cut;
        target->release();
    }
    source->release();
}

TEST(UTextEditorBufferTest, AttributeFormCopiesTheBytesAndKeepsTheTextWithoutData) {
    auto* buffer = new UTextEditorBuffer;
    buffer->setText("abc");
    buffer->setCursor(2);
    FAttributes attributes;
    ASSERT_TRUE(buffer->storeAttributes(attributes));
    // The member holds its own copy: the buffer may change or go before the tree is written.
    buffer->setText("zzzzzzzzzzzz");
    buffer->release();
    ASSERT_EQ(attributes.getBinarySize("Data"), 4u);
    // Comparing 4 bytes includes the terminating zero.
    EXPECT_EQ(std::memcmp(attributes.getBinary("Data"), "abc", 4), 0);
    int32 cursor = 0;
    ASSERT_TRUE(attributes.getInt("Cursor", cursor));
    EXPECT_EQ(cursor, 2);

    auto* loaded = new UTextEditorBuffer;
    ASSERT_TRUE(loaded->loadAttributes(attributes));
    EXPECT_EQ(textOf(*loaded), "abc");
    EXPECT_EQ(loaded->getCursor(), 2);

    // A missing or empty "Data" and a missing "Cursor" keep what was there.
    FAttributes empty;
    empty.setBinary("Data", "", 0, true);
    EXPECT_TRUE(loaded->loadAttributes(empty));
    FAttributes none;
    // Absent members are no failure: the load still reports true.
    EXPECT_TRUE(loaded->loadAttributes(none));
    EXPECT_EQ(textOf(*loaded), "abc");
    EXPECT_EQ(loaded->getCursor(), 2);

    // "Data" without its terminating zero ends at its last byte.
    FAttributes unterminated;
    unterminated.setBinary("Data", "wxyz", 4, true);
    ASSERT_TRUE(loaded->loadAttributes(unterminated));
    // The fill size stays 4, with no zero added to the count, so getText has to stop at the fill
    // size and not search for a zero.
    EXPECT_EQ(loaded->getFillSize(), 4u);
    EXPECT_EQ(textOf(*loaded), "wxyz");
    loaded->release();
}

TEST(UTextEditorBufferTest, MadeByClassNameAndClonedWithoutTheView) {
    CmObject* made = FClassRegistry::createInstance("UTextEditorBuffer");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmBuffer"));
    auto* buffer = static_cast<UTextEditorBuffer*>(made);
    EXPECT_EQ(buffer->getFillSize(), 0u);
    EXPECT_EQ(textOf(*buffer), "");
    buffer->setText("x");
    buffer->setCursor(1);
    auto* clone = static_cast<UTextEditorBuffer*>(buffer->clone());
    EXPECT_EQ(textOf(*clone), "x");
    EXPECT_EQ(clone->getCursor(), 1);
    EXPECT_EQ(clone->getView(), nullptr);
    clone->release();
    buffer->release();
}

TEST(UTextEditorValueTest, TextFormWithoutAViewAndClonesShareTheBuffer) {
    auto* value = new UTextEditorValue;
    value->getBuffer()->setText("old");
    EXPECT_EQ(textOf(*value), "old");
    // Without a view the text is not changed.
    value->fromString("new");
    EXPECT_EQ(textOf(*value), "old");

    auto* clone = static_cast<UTextEditorValue*>(value->clone());
    EXPECT_EQ(clone->getBuffer(), value->getBuffer());
    UTextEditorBuffer* shared = value->getBuffer();
    // This extra reference lets the test use the buffer after both values are gone.
    shared->addRef();
    value->release();
    clone->getBuffer()->setText("through the clone");
    EXPECT_EQ(textOf(*clone), "through the clone");
    clone->release();
    // The buffer lived as long as a value held it; the test's own reference is the last.
    EXPECT_EQ(shared->release(), 0u);
}

TEST(UTextEditorValueTest, HostClassMakesATextValueWithAnEmptyBuffer) {
    // The registration hooks have to run before the class id can be looked up.
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(UTextEditorValue::kClassId.getData());
    ASSERT_NE(made, nullptr);
    // The factory hands out the object as an FUnknown, which is taken through IValue2 first; the
    // dynamic_cast then checks the concrete class.
    auto* value = dynamic_cast<UTextEditorValue*>(static_cast<IValue2*>(made));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(textOf(*value), "");
    EXPECT_EQ(value->getBuffer()->getFillSize(), 0u);
    made->release();
}

} // namespace
