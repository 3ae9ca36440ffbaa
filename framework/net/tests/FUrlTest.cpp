#include "framework/net/FUrl.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/IBStream.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/net/FUrlHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string textOf(const FUrl& url) {
    FString text;
    url.toText(text);
    return text.str();
}

std::string escaped(const char* text) {
    FString s(text);
    FUrl::escape(s);
    return s.str();
}

std::string unescaped(const char* text) {
    FString s(text);
    FUrl::unescape(s);
    return s.str();
}

// A handler over a memory stream; counts opens and can be told to fail.
class MemoryHandler : public FUrlHandler {
public:
    explicit MemoryHandler(FUrl* url) : FUrlHandler(url) {}
    MemoryHandler(const MemoryHandler&) = default;
    CmObject* clone() const override { return new MemoryHandler(*this); }

    bool open() override {
        opens++;
        if (failOpen) return false;
        if (!stream) setStream(new FMemoryStream);
        return true;
    }
    bool close() override {
        setStream(nullptr);
        return true;
    }

    static FUrlHandler* make(FUrl* url) { return new MemoryHandler(url); }
    static FUrlHandler* refuse(FUrl*) { return nullptr; }

    int32 opens = 0;
    static inline bool failOpen = false;
};

class ProtocolWithoutStream : public FUrlHandler {
public:
    explicit ProtocolWithoutStream(FUrl* url) : FUrlHandler(url) {}
    CmObject* clone() const override { return new ProtocolWithoutStream(*this); }
    bool open() override { return true; }
    bool close() override { return true; }
    static FUrlHandler* make(FUrl* url) { return new ProtocolWithoutStream(url); }
};

// The ports of the protocols the tests parse, registered once; entries stay for the process, so
// the protocols of the registry tests are used by no other test.
class FUrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool done = false;
        if (done) return;
        done = true;
        FUrl::registerProtocol("http", 80, nullptr);
        FUrl::registerProtocol("mvmp", 6991, nullptr);
        FUrl::registerProtocol("mem", 0, MemoryHandler::make);
        // The first entry of a protocol decides its port; a factory that gives nothing is passed.
        FUrl::registerProtocol("twice", 1111, MemoryHandler::refuse);
        FUrl::registerProtocol("twice", 2222, MemoryHandler::make);
        FUrl::registerProtocol("nostream", 0, ProtocolWithoutStream::make);
    }
};

// Holds one reference to an object made on the heap.
template <class T> struct Ref {
    explicit Ref(T* p) : object(p) {}
    ~Ref() { releaseObject(object); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return object; }
    T* object;
};

} // namespace

TEST_F(FUrlTest, ParsesIntoPartsAndBackToText) {
    struct Case {
        const char* text;
        const char* protocol;
        const char* user;
        const char* password;
        const char* host;
        uint16 port;
        const char* file;
        const char* back;
    } cases[] = {
        {"http://u:p@example.org/x/y.html", "http", "u", "p", "example.org", 80, "x/y.html",
         "http://example.org:80/x/y.html"},
        {"http://example.org", "http", "", "", "example.org", 80, "", "http://example.org:80/"},
        {"http://example.org:8080/", "http", "", "", "example.org", 8080, "", "http://example.org:8080/"},
        // Query and fragment are part of the file part.
        {"http://h:81/a/b?x=1&y=%20#top", "http", "", "", "h", 81, "a/b?x=1&y=%20#top",
         "http://h:81/a/b?x=1&y=%20#top"},
        {"mvmp://192.168.1.20", "mvmp", "", "", "192.168.1.20", 6991, "", "mvmp://192.168.1.20:6991/"},
        // A user part without ':' sets neither user nor password; no entry, no port.
        {"ftpx://someone@h/x", "ftpx", "", "", "h", 0, "x", "ftpx://h/x"},
        {"archive://tok/Piano/a.wav", "archive", "", "", "tok", 0, "Piano/a.wav", "archive://tok/Piano/a.wav"},
        {"archive://tok", "archive", "", "", "tok", 0, "", "archive://tok/"},
        {"archive://", "archive", "", "", "", 0, "", "archive://"},
        {"  \t archive://tok/dir/ \n", "archive", "", "", "tok", 0, "dir/", "archive://tok/dir/"},
        // No protocol at all: a bare host, or a path that is all file part.
        {"hostonly", "", "", "", "hostonly", 0, "", "://hostonly/"},
        {"/tmp/a.wav", "", "", "", "", 0, "tmp/a.wav", ":///tmp/a.wav"},
        {"", "", "", "", "", 0, "", "://"},
        // Ports: the digits up to the first other character.
        {"http://h:12ab/x", "http", "", "", "h", 12, "x", "http://h:12/x"},
        {"http://h:65535", "http", "", "", "h", 65535, "", "http://h:65535/"},
    };
    for (const Case& c : cases) {
        FUrl url(c.text);
        EXPECT_STREQ(url.getProtocol().str(), c.protocol) << c.text;
        EXPECT_STREQ(url.getUser().str(), c.user) << c.text;
        EXPECT_STREQ(url.getPassword().str(), c.password) << c.text;
        EXPECT_STREQ(url.getHost().str(), c.host) << c.text;
        EXPECT_EQ(url.getPort(), c.port) << c.text;
        EXPECT_STREQ(url.getFile().str(), c.file) << c.text;
        std::string back = textOf(url);
        EXPECT_EQ(back, c.back) << c.text;
        // The text form parses into the same parts (user and password are never written).
        FUrl again(back.c_str());
        EXPECT_TRUE(again.getProtocol() == c.protocol && again.getHost() == c.host && again.getPort() == c.port &&
                    again.getFile() == c.file)
            << back;
    }

    // A port given without digits or past 65535 counts as none; the default is not applied,
    // since the text names a port.
    for (const char* text : {"http://h:/x", "http://h:65536/x", "http://h:99999999999999999999/x"}) {
        FUrl url(text);
        EXPECT_EQ(url.getPort(), 0) << text;
        EXPECT_STREQ(url.getHost().str(), "h") << text;
        EXPECT_EQ(textOf(url), "http://h/x") << text;
    }
}

TEST_F(FUrlTest, ParseKeepsPartsTheTextDoesNotGive) {
    FUrl url("http", "h", 8080, "old/file", "u", "p");
    url.parse("other:81");
    EXPECT_STREQ(url.getProtocol().str(), "http");
    EXPECT_STREQ(url.getFile().str(), "old/file");
    EXPECT_STREQ(url.getUser().str(), "u");
    EXPECT_STREQ(url.getHost().str(), "other");
    EXPECT_EQ(url.getPort(), 81);
    // A port-less text takes the protocol's default again.
    url.parse("h2");
    EXPECT_EQ(url.getPort(), 80);
}

TEST_F(FUrlTest, PathPartsFollowTheUrlParts) {
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
        int16 kind;
    } cases[] = {
        {"http://H:8080/dir/sub/file.txt", "http://H:8080/dir/sub", "file.txt", FPath::kFile},
        {"http://H:8080/dir/sub/", "http://H:8080/dir", "sub", FPath::kFolder},
        {"archive://tok/a.wav", "archive://tok", "a.wav", FPath::kFile},
        {"archive://tok", "archive://tok", "", FPath::kFolder},
    };
    for (const Case& c : cases) {
        FUrl url(c.text);
        EXPECT_STREQ(url.getFolder().str(), c.folder) << c.text;
        EXPECT_STREQ(url.getName().str(), c.name) << c.text;
        EXPECT_EQ(url.getKind(), c.kind) << c.text;
        EXPECT_EQ(url.isRoot(), url.getFile().isEmpty()) << c.text;
        FString full;
        EXPECT_TRUE(url.getFullPath(full));
        EXPECT_EQ(std::string(full.str()), textOf(url));
    }
}

TEST_F(FUrlTest, PartwiseConstructorsAndSetters) {
    FUrl defaulted("http", "  example.org \t", " a/b ");
    EXPECT_STREQ(defaulted.getHost().str(), "example.org");
    EXPECT_STREQ(defaulted.getFile().str(), "a/b");
    EXPECT_EQ(defaulted.getPort(), 80);
    FUrl explicitPort("http", " h ", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(explicitPort.getPort(), 0);
    EXPECT_EQ(textOf(explicitPort), "http://h/");

    // Credentials are kept but never shown.
    FUrl secret("http", "h", 80, "x", "user", "pw");
    EXPECT_EQ(textOf(secret), "http://h:80/x");

    FUrl archiveRoot("archive", "tok", nullptr);
    EXPECT_TRUE(archiveRoot.isRoot());
    archiveRoot.setHost(nullptr);
    EXPECT_EQ(textOf(archiveRoot), "archive://");

    FUrl url;
    EXPECT_EQ(url.setUrl("mvmp", " 10.0.0.1 ", 0, "x y"), kResultOk);
    EXPECT_STREQ(url.getHost().str(), "10.0.0.1");
    EXPECT_EQ(url.getPort(), 0);
    url.setFile("a b/c:d", true);
    EXPECT_STREQ(url.getFile().str(), "a%20b/c%3ad");
    EXPECT_STREQ(url.getName().str(), "c%3ad");
}

TEST_F(FUrlTest, DescendAndAscendWorkOnTheFilePart) {
    FUrl url("archive://tok/dir");
    url.descend("x", FPath::kFolder);
    EXPECT_STREQ(url.getFile().str(), "dir/x/");
    EXPECT_TRUE(url.isFolder());
    url.descend("a.wav", FPath::kFile);
    EXPECT_STREQ(url.getFile().str(), "dir/x/a.wav");
    EXPECT_TRUE(url.isFile());
    EXPECT_EQ(textOf(url), "archive://tok/dir/x/a.wav");

    struct Case {
        const char* file;
        const char* after;
    } cases[] = {{"dir/sub/", "dir/"}, {"dir/x/a.wav", "dir/x/"}, {"file.txt", ""}, {"dir/", ""}};
    for (const Case& c : cases) {
        FUrl level("archive", "tok", c.file);
        EXPECT_TRUE(level.ascend()) << c.file;
        EXPECT_STREQ(level.getFile().str(), c.after) << c.file;
        EXPECT_TRUE(level.isFolder()) << c.file;
    }
    FUrl root("archive://tok");
    EXPECT_FALSE(root.ascend());
    EXPECT_TRUE(root.isFolder());

    // Descending from the archive's root and back.
    root.descend("Piano", FPath::kFolder);
    EXPECT_EQ(textOf(root), "archive://tok/Piano/");
    EXPECT_TRUE(root.ascend());
    EXPECT_EQ(textOf(root), "archive://tok/");
}

TEST_F(FUrlTest, EscapeKeepsOnlyTheSafeBytes) {
    EXPECT_EQ(escaped("a b/c:d"), "a%20b/c%3ad");
    EXPECT_EQ(escaped("\t"), "%09");
    EXPECT_EQ(escaped("AZaz09-./&+=?_~"), "AZaz09-./&+=?_~");
    EXPECT_EQ(escaped("%@#\x01\x7f"), "%25%40%23%01%7f");
    // Bytes from 0x80 up, as in a UTF-8 e-acute.
    EXPECT_EQ(escaped("\xc3\xa9"), "%c3%a9");
    EXPECT_EQ(escaped("\xe9"), "%e9");
    EXPECT_EQ(escaped(" lead and trail "), "%20lead%20and%20trail%20");
    EXPECT_EQ(escaped(""), "");
}

TEST_F(FUrlTest, UnescapeDecodesEachSequenceOnce) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"%e9", "\xe9"},
        {"%E9", "\xe9"},
        {"a%20b/c%3Ad", "a b/c:d"},
        {"%c3%a9t%C3%A9", "\xc3\xa9t\xc3\xa9"},
        {"%e2%82%ac", "\xe2\x82\xac"},
        // A decoded '%' starts no new sequence.
        {"%2541", "%41"},
        {"%25%25", "%%"},
        // A non-hex digit counts as 0.
        {"%4z", "@"},
        {"%g1", "\x01"},
        // A sequence that would make a zero byte stays, so the rest of the text is not lost.
        {"a%00b", "a%00b"},
        {"%zz.wav", "%zz.wav"},
        {"%0%41", "%0A"},
        // Too short at the end: stays.
        {"100%", "100%"},
        {"x%4", "x%4"},
        {"%", "%"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unescaped(c.text), c.result) << c.text;

    // Every byte but 0 comes back through escape and unescape.
    std::string all;
    for (int32 b = 1; b < 256; b++)
        all.push_back(char(b));
    EXPECT_EQ(unescaped(escaped(all.c_str()).c_str()), all);
}

TEST_F(FUrlTest, FileUrlsAndNativePaths) {
    struct Case {
        const char* native;
        const char* text;
    } cases[] = {
        {"/tmp/a b/100%.wav", "file:///tmp/a%20b/100%25.wav"},
        {"/Samples/\xc3\xa9t\xc3\xa9.aif", "file:///Samples/%c3%a9t%c3%a9.aif"},
        {"/x", "file:///x"},
    };
    for (const Case& c : cases) {
        FNPath native(c.native, FPath::kFile);
        Ref<FUrl> url(FUrl::fromNativePath(&native));
        ASSERT_NE(url.object, nullptr) << c.native;
        EXPECT_EQ(textOf(*url.object), c.text);
        EXPECT_TRUE(url->getHost().isEmpty());

        // Back from the text, not only from the object.
        FUrl parsed(c.text);
        Ref<FNPath> back(parsed.toNativePath());
        ASSERT_NE(back.object, nullptr) << c.text;
        EXPECT_TRUE(*back.object == native) << c.text;
        EXPECT_FALSE(back->isFolder());
    }
    // A file part that kept the root's '/' gives the same path.
    Ref<FNPath> fourSlashes(FUrl("file:////tmp/x").toNativePath());
    FString full;
    fourSlashes->getFullPath(full);
    EXPECT_STREQ(full.str(), "/tmp/x");

    // Only file URLs and absolute paths convert.
    EXPECT_EQ(FUrl("http://h/tmp/x").toNativePath(), nullptr);
    FNPath relative("a/b", FPath::kFile);
    EXPECT_EQ(FUrl::fromNativePath(&relative), nullptr);
    EXPECT_EQ(FUrl::fromNativePath(nullptr), nullptr);
}

TEST_F(FUrlTest, MalformedAndOverlongInputs) {
    const char* texts[] = {
        "://",     ":///",           "@", ":", "@:", "a@b@c:1:2/x", "::::", "%", "http://\x01\x02/\x7f",
        "http:/h", "\x80\xff://\xfe"};
    for (const char* text : texts) {
        FUrl url;
        EXPECT_EQ(url.setUrl(text), kResultOk) << text;
        FString back;
        EXPECT_TRUE(url.toText(back));
    }
    // Control characters in the middle stay in their part; only the ends are trimmed.
    FUrl control("\x01 http://h\x02x/a\tb \r\n");
    EXPECT_STREQ(control.getProtocol().str(), "\x01 http");
    EXPECT_STREQ(control.getHost().str(), "h\x02x");
    EXPECT_STREQ(control.getFile().str(), "a\tb");
    EXPECT_EQ(control.getPort(), 0);

    // A URL too long for a component's buffer is not handed out cut short.
    std::string longText = "http://h/" + std::string(200000, 'a');
    FUrl overlong(longText.c_str());
    EXPECT_EQ(overlong.getFile().length(), 200000);
    EXPECT_EQ(textOf(overlong), "http://h:80/" + std::string(200000, 'a'));
    std::string buffer(IUrl::kMaxUrlText, 'x');
    EXPECT_EQ(overlong.getUrl(buffer.data()), kResultFalse);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(overlong.getInterface()->getFullPath(buffer.data()), kResultFalse);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(overlong.getUrl(nullptr), kInvalidArgument);

    // Just fitting: 1023 characters and the terminator.
    std::string fitting = "http://h:80/" + std::string(IUrl::kMaxUrlText - 1 - 12, 'b');
    FUrl fits(fitting.c_str());
    EXPECT_EQ(fits.getUrl(buffer.data()), kResultOk);
    EXPECT_EQ(std::string(buffer.c_str()), fitting);
    FUrl oneMore((fitting + "c").c_str());
    EXPECT_EQ(oneMore.getUrl(buffer.data()), kResultFalse);

    FUrl nullText(static_cast<const char*>(nullptr));
    EXPECT_EQ(textOf(nullText), "://");
}

TEST_F(FUrlTest, EqualityComparesEveryPart) {
    FUrl a("http", "h", 80, "x", "u", "p1");
    FUrl b("http", "h", 80, "x", "u", "p1");
    EXPECT_TRUE(a.isEqual(&b));
    FUrl otherPassword("http", "h", 80, "x", "u", "p2");
    EXPECT_FALSE(a.isEqual(&otherPassword));
    FUrl otherPort("http", "h", 81, "x", "u", "p1");
    EXPECT_FALSE(a.isEqual(&otherPort));
    // A plain path with the same path parts is no URL.
    FPath plain(a);
    EXPECT_FALSE(a.isEqual(&plain));
    EXPECT_FALSE(a.isEqual(nullptr));
}

TEST_F(FUrlTest, RegistryFindsHandlersByProtocol) {
    // The first entry of a protocol gives its port, and the first handler obtained is taken.
    FUrl twice("twice://h/x");
    EXPECT_EQ(twice.getPort(), 1111);
    EXPECT_TRUE(twice.findHandler());
    ASSERT_NE(twice.getHandler(), nullptr);
    EXPECT_EQ(twice.getHandler()->getUrl(), &twice);

    FUrl unknown("nosuch://h/x");
    EXPECT_EQ(unknown.getPort(), 0);
    EXPECT_FALSE(unknown.applyDefaultPort());
    EXPECT_FALSE(unknown.findHandler());
    FMemoryStream sentinel;
    IBStream* stream = &sentinel;
    EXPECT_EQ(unknown.getStream(&stream), kResultFalse);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(unknown.getStream(nullptr), kInvalidArgument);

    // A handler that opens without a stream does not count as opened.
    FUrl noStream("nostream://h/x");
    EXPECT_EQ(noStream.getStream(&stream), kResultFalse);
}

TEST_F(FUrlTest, GetStreamOpensThroughTheHandler) {
    FUrl url("mem://h/data");
    IBStream* stream = nullptr;
    MemoryHandler::failOpen = true;
    EXPECT_EQ(url.getStream(&stream), kResultFalse);
    // The URL keeps the handler that failed and tries it again.
    FUrlHandler* handler = url.getHandler();
    ASSERT_NE(handler, nullptr);
    MemoryHandler::failOpen = false;
    ASSERT_EQ(url.getStream(&stream), kResultOk);
    EXPECT_EQ(url.getHandler(), handler);
    EXPECT_EQ(static_cast<MemoryHandler*>(handler)->opens, 2);
    ASSERT_NE(stream, nullptr);
    int32 written = 0;
    EXPECT_EQ(stream->write("abc", 3, &written), kResultOk);
    EXPECT_EQ(written, 3);

    // Copies find handlers of their own; a copy of a URL without handler has none. Cloned
    // handlers share the URL and hold the stream too.
    FUrl copy(url);
    ASSERT_NE(copy.getHandler(), nullptr);
    EXPECT_NE(copy.getHandler(), handler);
    EXPECT_EQ(copy.getHandler()->getUrl(), &copy);
    FUrl plain("mem://h/other");
    FUrl plainCopy(plain);
    EXPECT_EQ(plainCopy.getHandler(), nullptr);
    plainCopy = url;
    ASSERT_NE(plainCopy.getHandler(), nullptr);
    EXPECT_EQ(plainCopy.getHandler()->getUrl(), &plainCopy);

    Ref<CmObject> clonedHandler(handler->clone());
    auto* twin = static_cast<MemoryHandler*>(clonedHandler.object);
    EXPECT_EQ(twin->getUrl(), &url);
    EXPECT_EQ(twin->getStream(), handler->getStream());
    EXPECT_EQ(handler->getStream()->getRefCount(), 2);

    // Setting the URL from parts drops the handler.
    EXPECT_EQ(url.setUrl("mem", "h", 0, "data"), kResultOk);
    EXPECT_EQ(url.getHandler(), nullptr);
    EXPECT_EQ(twin->getStream()->getRefCount(), 1);
}

TEST_F(FUrlTest, ArchiveForm) {
    // An archive whose object version is set by the test.
    class VersionArchive : public FArchive {
    public:
        VersionArchive(FStream* s, bool w, int32 v) : FArchive(s, w) { version = v; }
        bool writeObject(CmObject*, bool) override { return false; }
        CmObject* readObject(const char*, bool) override { return nullptr; }
        using FArchive::readObject;
        using FArchive::writeObject;
    };
    FUrl source("http", "h", 8080, "dir/f.txt", "u", "p");
    FMemoryStream stream;
    {
        VersionArchive archive(&stream, true, 1);
        EXPECT_TRUE(source.write(archive));
    }
    {
        stream.rewind();
        VersionArchive archive(&stream, false, 1);
        FUrl back;
        EXPECT_TRUE(back.read(archive));
        EXPECT_TRUE(back.isEqual(&source));
        EXPECT_STREQ(back.getName().str(), "f.txt");
    }
    {
        // Version 0 objects carry no credentials: user and password stay.
        stream.rewind();
        VersionArchive archive(&stream, false, 0);
        FUrl back("x", "y", 1, "z", "olduser", "oldpw");
        EXPECT_TRUE(back.read(archive));
        EXPECT_STREQ(back.getFile().str(), "dir/f.txt");
        EXPECT_STREQ(back.getUser().str(), "olduser");
        EXPECT_STREQ(back.getPassword().str(), "oldpw");
    }
    // Every cut short of the full record fails; the parts read before it stay.
    std::vector<uint8> bytes(stream.getData(), stream.getData() + stream.getSize());
    for (size_t n = 0; n < bytes.size(); n++) {
        FMemoryStream cut(bytes.data(), int32(n));
        VersionArchive archive(&cut, false, 1);
        FUrl back("old://keep");
        EXPECT_FALSE(back.read(archive)) << n;
        EXPECT_STREQ(back.getProtocol().str(), n < 9 ? "old" : "http") << n;
    }
}

TEST_F(FUrlTest, AttributeForm) {
    FUrl source("http", "h", 8080, "dir/f.txt", "u", "p");
    FAttributes attributes;
    EXPECT_TRUE(source.storeAttributes(attributes));
    EXPECT_STREQ(attributes.getString("Protocol"), "http");
    EXPECT_EQ(attributes.getInt("Port"), 8080);
    EXPECT_STREQ(attributes.getString("File"), "dir/f.txt");
    FUrl back;
    EXPECT_TRUE(back.loadAttributes(attributes));
    EXPECT_TRUE(back.isEqual(&source));
    EXPECT_EQ(textOf(back), "http://h:8080/dir/f.txt");

    // Missing texts empty their parts, a missing port stays, and no default port is applied.
    FAttributes partial;
    partial.setString("Protocol", "http", true);
    partial.setString("Host", "other", true);
    FUrl loaded("mvmp", "x", 1234, "f", "u", "p");
    EXPECT_TRUE(loaded.loadAttributes(partial));
    EXPECT_EQ(loaded.getPort(), 1234);
    EXPECT_TRUE(loaded.getFile().isEmpty());
    EXPECT_TRUE(loaded.getUser().isEmpty());
    EXPECT_EQ(textOf(loaded), "http://other:1234/");
    EXPECT_EQ(loaded.getHandler(), nullptr);
}

TEST_F(FUrlTest, ClassRegistryAndComponentInterfaces) {
    Ref<CmObject> made(FClassRegistry::createInstance("FUrl"));
    ASSERT_NE(made.object, nullptr);
    EXPECT_TRUE(made->isKindOf("FPath"));
    EXPECT_EQ(made->getClassInfo()->getVersion(), 1);

    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IUrl::iid.getData());
    ASSERT_NE(unknown, nullptr);
    IUrl* iurl = nullptr;
    ASSERT_EQ(unknown->queryInterface(IUrl::iid.getData(), reinterpret_cast<void**>(&iurl)), kResultOk);
    unknown->release();
    EXPECT_EQ(iurl->setUrl("archive://tok/a/b.wav"), kResultOk);
    char text[IUrl::kMaxUrlText];
    EXPECT_EQ(iurl->getUrl(text), kResultOk);
    EXPECT_STREQ(text, "archive://tok/a/b.wav");

    // The path view of the same object.
    IPath2* path = nullptr;
    ASSERT_EQ(iurl->queryInterface(IPath2::iid.getData(), reinterpret_cast<void**>(&path)), kResultOk);
    EXPECT_EQ(path->getFullPath(text), kResultOk);
    EXPECT_STREQ(text, "archive://tok/a/b.wav");
    EXPECT_EQ(path->getName(text), kResultOk);
    EXPECT_STREQ(text, "b.wav");
    IPath2* copy = nullptr;
    EXPECT_EQ(path->clone(&copy), kResultOk);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFullPath(text), kResultOk);
    EXPECT_STREQ(text, "archive://tok/a/b.wav");
    copy->release();
    path->release();
    EXPECT_EQ(iurl->release(), 0u);
}
