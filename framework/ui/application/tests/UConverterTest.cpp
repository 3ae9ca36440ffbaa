/*
 * Checks how UConverter picks object and file filters, and what the built-in text filter writes,
 * reads, imports and exports. The tests work through the shared UConverter::instance, adding their
 * own filters with the fixture's helper and then asking the converter by class name, file type or
 * both. Order of registration matters throughout, because the earliest match wins. Stream tests
 * use memory blocks, while the export tests use a scratch folder plus the static alert and file
 * selector state, which has to be cleared between tests.
 */
#include "framework/ui/application/UConverter.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/application/tests/ConverterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

std::string textOf(CmObject* object) {
    return object && object->isKindOf("CmString") ? static_cast<CmString*>(object)->str() : "<none>";
}

// A type that no filter handles until a test adds one, which makes it fit for the refusal cases
// too.
FFileType otherType() {
    return FFileType("Other", "OTHR", "oth");
}

// A file filter of a type of its own that writes a fixed text, or fails half-way.
class FixedFileFilter : public UFileFilter {
public:
    FixedFileFilter(const char* className, const FFileType& type, bool succeeds)
        : UFileFilter(nullptr, className, type), succeeds(succeeds) {}
    using UFileFilter::write;
    bool canWrite() override { return true; }
    // Overrides one overload only; the using declaration above keeps the other write overloads of
    // UFileFilter visible, which this one would otherwise hide.
    bool write(CmObject*) override {
        if (!getStream()) return false;
        // The seven bytes go out before the result is known, so with succeeds false the caller is
        // left with output that must not replace a good file.
        getStream()->write("partial", 7);
        return succeeds;
    }
    // Decides only the result of write. canWrite stays true either way, so the failure comes in
    // the middle of an export and not at the first check.
    bool succeeds;
};

class UConverterTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so the log of filter calls starts afresh
    // and can be compared whole.
    ConverterFixture filters;
};

TEST_F(UConverterTest, ConversionAsksMatchingFiltersInRegistrationOrder) {
    // The first accepts but makes nothing, so the walk goes on; the last makes a class that is
    // no CmString.
    filters.add(new RecordingObjectFilter("CmString", "CmArray", "empty", false, filters.log));
    // Differs from the source in class only; its absence from the log shows that filters for
    // another source class are not asked at all.
    filters.add(new RecordingObjectFilter("FFileType", "CmString", "wrong source", true, filters.log));
    filters.add(new RecordingObjectFilter("CmString", "CmString", "first", true, filters.log));
    filters.add(new RecordingObjectFilter("CmString", "CmString", "second", true, filters.log));
    filters.add(new RecordingObjectFilter("CmString", "NoSuchClass", "unknown", true, filters.log));
    CmString source("text");

    // Asking for CmObject lets both a CmArray and a CmString maker match, since each makes a kind
    // of CmObject. The walk passes "empty", stops at "first", and so "second" never reaches the
    // log.
    CmObject* any = UConverter::instance->convert(&source, "CmObject");
    EXPECT_EQ(textOf(any), "first");
    // The caller owns the converted object and has to release it.
    releaseObject(any);
    EXPECT_EQ(filters.log, (std::vector<std::string>{"empty", "first"}));

    // Only the filter that makes nothing gives a CmArray: it is found, yet converts to null.
    filters.log.clear();
    EXPECT_TRUE(UConverter::instance->canConvert(&source, "CmArray"));
    EXPECT_EQ(UConverter::instance->convert(&source, "CmArray"), nullptr);
    EXPECT_EQ(filters.log, (std::vector<std::string>{"empty"}));

    // Exact source class; target classes unknown to the registry are never used.
    TestStringKind derived("derived");
    EXPECT_FALSE(UConverter::instance->canConvert(&derived, "CmObject"));
    // A filter with exactly this target name was added above, so the refusal comes from the class
    // being unknown and not from a lack of filters.
    EXPECT_FALSE(UConverter::instance->canConvert(&source, "NoSuchClass"));
    EXPECT_EQ(UConverter::instance->convert(nullptr, "CmObject"), nullptr);
}

TEST_F(UConverterTest, FileFiltersAreFoundByClassAndType) {
    const FFileType other = otherType();
    UFileFilter* textFilter = UConverter::instance->findFileFilter("CmString", nullptr);
    ASSERT_NE(textFilter, nullptr);
    EXPECT_TRUE(textFilter->isTypeOf("UTextFilter"));
    // Same class and type as the built-in text filter but registered later, so the lookups below
    // must still return textFilter.
    auto* second = filters.add(new FixedFileFilter("CmString", UConverter::textFileType, true));
    auto* ofOther = filters.add(new FixedFileFilter("FFileType", other, true));

    // At least one of class and type must be given; with both null nothing matches, rather than
    // the first filter.
    EXPECT_EQ(UConverter::instance->findFileFilter(nullptr, nullptr), nullptr);
    EXPECT_EQ(UConverter::instance->findFileFilter(nullptr, &UConverter::textFileType), textFilter);
    EXPECT_EQ(UConverter::instance->findFileFilter(nullptr, &other), ofOther);
    // Both conditions must hold for the same filter: one filter has this class and another has
    // this type, but none has both.
    EXPECT_EQ(UConverter::instance->findFileFilter("CmString", &other), nullptr);
    // Class names are compared with regard to case.
    EXPECT_EQ(UConverter::instance->findFileFilter("cmstring", nullptr), nullptr);
    EXPECT_TRUE(UConverter::instance->canRead(UConverter::textFileType, "CmString"));
    EXPECT_FALSE(UConverter::instance->canRead(other, "FFileType"));

    // Writing: the exact class picks the filter; the types list counts subclasses and each type
    // once.
    CmString text("t");
    TestStringKind derived("d");
    EXPECT_EQ(UConverter::instance->findExportFilter(&text, nullptr), textFilter);
    EXPECT_EQ(UConverter::instance->findExportFilter(&derived, nullptr), nullptr);
    EXPECT_FALSE(UConverter::instance->canExport(&derived, &UConverter::textFileType));
    EXPECT_TRUE(UConverter::instance->checkExportFilter(true, &text, &UConverter::textFileType));
    // The caller owns the returned list, though not through a reference count here but through the
    // unique_ptr.
    std::unique_ptr<CmLinkedList> types(UConverter::instance->getExportFileTypes(&derived));
    ASSERT_TRUE(types);
    // textFilter and second both accept a kind of CmString with the same file type, and the two
    // give one entry.
    ASSERT_EQ(types->getCount(), 1);
    EXPECT_EQ(static_cast<FFileType*>(types->at(0))->getDescription(), "Text File");
    CmArray array;
    // With no usable filter the result is null and not an empty list, so callers must test for it.
    EXPECT_EQ(UConverter::instance->getExportFileTypes(&array), nullptr);

    // Removal gives the filter back; a second removal finds nothing.
    EXPECT_TRUE(UConverter::instance->removeFileFilter(second));
    EXPECT_FALSE(UConverter::instance->removeFileFilter(second));
    // After removal the reference is the test's own, so it is dropped here, once the second
    // removal no longer needs the pointer.
    second->release();
    EXPECT_FALSE(UConverter::instance->addFileFilter(nullptr));
}

TEST_F(UConverterTest, TextFilterWritesTheTextAndOneZero) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    // The lengths are spelled out because a string built from a plain literal would stop at the
    // first zero and lose the byte being checked.
    const Case cases[] = {{"", std::string(1, '\0')}, {"abc", std::string("abc\0", 4)}};
    for (const Case& c : cases) {
        CmString text(c.text);
        FMemoryStream stream;
        stream.setFileType(UConverter::textFileType);
        ASSERT_TRUE(UConverter::instance->exportObject(&text, &stream));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize())), c.bytes);
    }
    // Another type, or a caller's block too small for the zero, gives false.
    CmString text("abc");
    FMemoryStream other;
    other.setFileType(otherType());
    EXPECT_FALSE(UConverter::instance->exportObject(&text, &other));
    char small[3];
    // Three bytes hold "abc" exactly; the fourth byte, the closing zero, is the one that does not
    // fit.
    FMemoryStream full(small, 3);
    full.rewind();
    full.setFileType(UConverter::textFileType);
    EXPECT_FALSE(UConverter::instance->exportObject(&text, &full));
}

TEST_F(UConverterTest, TextFilterReadsChunksThatEachEndAtAZero) {
    struct Case {
        const char* name;
        std::string before, bytes, after;
    };
    // The letters repeat every 26 places, not every 255, so a chunk that is lost, doubled or out
    // of order changes the result.
    std::string long600(600, 'x');
    for (int i = 0; i < 600; ++i)
        long600[size_t(i)] = char('a' + i % 26);
    // A zero at 300 ends the second chunk (255 to 509) there; the third chunk still joins.
    std::string zeroAt300 = long600;
    zeroAt300[300] = 0;
    // Reading appends to the text already there, hence the "before" values. 600 bytes split into
    // 255, 255 and 90. With the zero at 300, the second chunk adds only 255 to 299 and the third
    // adds 510 to 599, giving 300 + 90 = 390 characters.
    const Case cases[] = {
        {"zero-terminated", "", std::string("abc\0", 4), "abc"},
        {"empty stream", "kept", "", "kept"},
        {"600 bytes in three chunks", "> ", long600, "> " + long600},
        {"zero inside a chunk", "", zeroAt300, long600.substr(0, 300) + long600.substr(510)},
    };
    UFileFilter* filter = UConverter::instance->findFileFilter("CmString", &UConverter::textFileType);
    ASSERT_NE(filter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CmString text(c.before.c_str());
        FMemoryStream stream(const_cast<char*>(c.bytes.data()), int32(c.bytes.size()));
        stream.rewind();
        filter->setStream(&stream);
        EXPECT_TRUE(filter->read(&text));
        EXPECT_EQ(std::string(text.str()), c.after);
    }
    CmArray notText;
    EXPECT_FALSE(filter->read(&notText));
}

TEST_F(UConverterTest, ImportMakesAnObjectOfTheClassFromTheStreamType) {
    std::string bytes("hello");
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    stream.rewind();
    stream.setFileType(UConverter::textFileType);
    CmObject* imported = UConverter::instance->importObject(&stream, "CmString");
    EXPECT_EQ(textOf(imported), "hello");
    // The imported object arrives with a single reference, which belongs to the caller and is
    // released next.
    EXPECT_EQ(imported ? imported->getRefCount() : 0, 1);
    releaseObject(imported);

    // The import has read to the end, so the stream goes back to the start; the refusals below
    // then cannot be put down to a used-up stream.
    stream.rewind();
    EXPECT_EQ(UConverter::instance->importObject(&stream, "NoSuchClass"), nullptr);
    EXPECT_EQ(UConverter::instance->importObject(&stream, "CmArray"), nullptr);
    stream.setFileType(otherType());
    EXPECT_EQ(UConverter::instance->importObject(&stream, "CmString"), nullptr);
}

// Adds a folder on disk and clean user interface state to the converter fixture, for exports that
// go to real files.
class UFileFilterExportTest : public UConverterTest {
protected:
    UFileFilterExportTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("UFileFilterExportTest-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Shown messages and queued answers are static and outlive a test, so leftovers from an
        // earlier one would upset the exact comparisons below.
        UAlert::clearShownMessages();
        UFileSelector::clearAnswers();
    }
    ~UFileFilterExportTest() override {
        UFileSelector::clearAnswers();
        std::filesystem::remove_all(folder);
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file. Binary
    // mode keeps the closing zero and line ends as written.
    std::string read(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Counts every entry in the folder, so a stray working file left beside the target would be
    // noticed.
    int countFiles() const {
        return int(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder;
};

TEST_F(UFileFilterExportTest, ExportWritesTheFileWhole) {
    UFileFilter* textFilter = UConverter::instance->findFileFilter("CmString", &UConverter::textFileType);
    ASSERT_NE(textFilter, nullptr);
    // The unnamed stream closes at the end of this statement, so the old content is on disk before
    // the export starts.
    std::ofstream(folder / "out.txt") << "old content";
    FNPath path((folder / "out.txt").c_str(), FPath::kFile);
    CmString text("new");
    EXPECT_TRUE(textFilter->exportToFile(&text, &path));
    EXPECT_EQ(read("out.txt"), std::string("new\0", 4));
    EXPECT_EQ(countFiles(), 1);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    // A filter that cannot write is refused before anything is asked.
    UFileFilter plain(nullptr, "CmString", UConverter::textFileType);
    EXPECT_FALSE(plain.exportToFile(&text, &path));
}

TEST_F(UFileFilterExportTest, FailedExportKeepsTheFileTheUserChoseAndSaysSo) {
    auto* failing = filters.add(new FixedFileFilter("CmString", UConverter::textFileType, false));
    std::ofstream(folder / "keep.txt") << "old content";
    FNPath path((folder / "keep.txt").c_str(), FPath::kFile);
    CmString text("new");
    EXPECT_FALSE(failing->exportToFile(&text, &path));
    // The filter had already written "partial" when it failed, yet none of it may reach the chosen
    // file.
    EXPECT_EQ(read("keep.txt"), "old content");
    EXPECT_EQ(countFiles(), 1);
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"Could not export keep.txt"}));
    // The failed export must not keep a reference to the caller's path.
    EXPECT_EQ(path.getRefCount(), 1);
}

TEST_F(UFileFilterExportTest, WithoutAPathTheUserChoosesOrCancels) {
    UFileFilter* textFilter = UConverter::instance->findFileFilter("CmString", &UConverter::textFileType);
    ASSERT_NE(textFilter, nullptr);
    CmString text("chosen");
    UFileSelector::clearRequests();
    // No answer is queued, which the selector treats as a cancel: the export gives false and
    // creates no file.
    EXPECT_FALSE(textFilter->exportToFile(&text, nullptr));
    ASSERT_EQ(UFileSelector::getRequests().size(), 1u);
    // The title is made of "Export " and the description of the filter's file type.
    EXPECT_EQ(UFileSelector::getRequests()[0].title, "Export Text File");
    EXPECT_EQ(countFiles(), 0);

    UFileSelector::Answer answer;
    answer.paths = {(folder / "chosen.txt").string()};
    UFileSelector::pushAnswer(answer);
    EXPECT_TRUE(textFilter->exportToFile(&text, nullptr));
    // Six letters and the closing zero make seven bytes.
    EXPECT_EQ(read("chosen.txt"), std::string("chosen\0", 7));
}

} // namespace
