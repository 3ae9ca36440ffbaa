/*
 * Checks the console base class through a recording subclass, then the stream-backed console on
 * temporary files, on null handles and on the process's own standard streams. The base supplies
 * formatting, colours, line reading and deferred writing on top of the subclass's character input
 * and text output. Deferred text travels as a message through the shared messenger, so those
 * checks depend on dispatch being called and on the queue being empty at the start. The last test
 * swaps descriptor 0 for a pipe and has to put it back for whatever runs next.
 */
#include "framework/files/FConsole.h"

#include "framework/files/FStdConsole.h"
#include "framework/files/tests/ConsoleTestSupport.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/FString.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(FConsoleTest, FormatsIntoAFixedBuffer) {
    RecordingConsole console;
    console.printf("%s-%d", "ab", 12);
    const std::string long5000(5000, 'x');
    console.printf("%s", long5000.c_str());
    ASSERT_EQ(console.writes.size(), 2u);
    EXPECT_EQ(console.writes[0], "ab-12");
    // The base cuts formatted text at 4095 characters; the stream console further down prints the
    // same kind of text in full.
    EXPECT_EQ(console.writes[1], std::string(4095, 'x'));
    console.newLine();
    EXPECT_EQ(console.writes.back(), "\n");
}

TEST(FConsoleTest, ColoursInvert) {
    RecordingConsole console;
    EXPECT_EQ(console.getTextColor(), 7);
    EXPECT_EQ(console.getBackColor(), 0);
    console.invertColors();
    EXPECT_EQ(console.getTextColor(), 0);
    EXPECT_EQ(console.getBackColor(), 7);
    console.invertColors();
    EXPECT_EQ(console.getTextColor(), 7);
    EXPECT_EQ(console.getBackColor(), 0);
    console.setTextColor(3);
    console.setBackColor(4);
    EXPECT_EQ(console.getTextColor(), 3);
    EXPECT_EQ(console.getBackColor(), 4);
}

TEST(FConsoleTest, ReadsLinesUpToALineEnd) {
    const struct {
        const char* input;
        int32 length;
        const char* line;
    } cases[] = {
        {"ab\rcd", 2, "ab"},
        {"x\ny\r", 1, "x"},    // a terminal here ends lines with a line feed
        {"tail", 4, "tail"},   // the end of input ends the line
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        RecordingConsole console;
        console.script = c.input;
        // Old content shows that the line is replaced, even when the input is empty and the result
        // is "".
        FString line("old");
        EXPECT_EQ(console.readLine(line), c.length) << c.input;
        EXPECT_STREQ(line.str(), c.line);
    }
    RecordingConsole console;
    console.script = std::string(1000, 'q') + "\r";
    FString line;
    EXPECT_EQ(console.readLine(line), 1000);
}

TEST(FConsoleTest, AnswersTheConsoleInterface) {
    RecordingConsole console;
    void* part = nullptr;
    ASSERT_EQ(console.queryInterface(IConsole::iid.getData(), &part), kResultOk);
    EXPECT_EQ(part, static_cast<IConsole*>(&console));
    // queryInterface adds a reference, taking the count from 1 to 2, so the caller has to release
    // the pointer it got.
    EXPECT_EQ(console.getRefCount(), 2);
    static_cast<IConsole*>(part)->release();
    // 32 hexadecimal digits and the terminating zero.
    char text[33];
    IConsole::iid.toString(text);
    EXPECT_STREQ(text, "D2AA03D238EA4B559227188471F765D7");

    FMessage other("Other");
    EXPECT_FALSE(console.notify(&other));
    FMessage bare(FConsole::kDeferWrite);
    EXPECT_TRUE(console.notify(&bare)) << "consumed without output";
    EXPECT_TRUE(console.writes.empty());
}

TEST(FConsoleTest, DeferredWritesWaitForDelivery) {
    FMessenger* messenger = FMessenger::instance;
    ASSERT_NE(messenger, nullptr);
    // Delivers whatever earlier code left queued, so the pending checks below concern this console
    // alone.
    messenger->dispatch();

    // Allocated on the heap because the test ends its life with release while a message is still
    // queued.
    auto* console = new RecordingConsole;
    CmObject* receiver = console;
    EXPECT_EQ(console->writeDeferred(""), 0);
    EXPECT_EQ(console->writeDeferred(nullptr), 0);
    EXPECT_FALSE(messenger->hasPendingMessages(receiver));

    EXPECT_EQ(console->writeDeferred("later"), 0);
    EXPECT_TRUE(console->writes.empty());
    EXPECT_TRUE(messenger->hasPendingMessages(receiver));
    messenger->dispatch();
    EXPECT_EQ(console->writes, std::vector<std::string>{"later"});

    // Destroyed first: the text is dropped with its message.
    console->writeDeferred("never");
    console->release();
    // The console is gone here; its address serves merely as the key to look up messages.
    EXPECT_FALSE(messenger->hasPendingMessages(receiver));
    messenger->dispatch();
}

TEST(FStdConsoleTest, WritesToItsOutputAndReadsItsInput) {
    std::FILE* out = std::tmpfile();
    std::FILE* in = fileWith("ab\rz");
    FStdConsole console(out, in);
    console.write("one ");
    console.write("");
    console.write(nullptr);
    console.printf("%d %s", 7, std::string(5000, 'y').c_str());
    console.newLine();
    console.beginLine(3);
    // The two line feeds come from newLine and beginLine: on a plain stream beginLine(3) writes a
    // line feed and the row number has no effect.
    EXPECT_EQ(contentOf(out), "one 7 " + std::string(5000, 'y') + "\n\n") << "not cut: printed straight";

    FString line;
    EXPECT_EQ(console.readLine(line), 2);
    EXPECT_STREQ(line.str(), "ab");
    // The carriage return was consumed with the line, so the next character is 'z'; after that the
    // end of input reads as 0.
    EXPECT_EQ(console.readChar(), 'z');
    EXPECT_EQ(console.readChar(), 0);

    FConsole::Point p{9, 9};
    console.getSize(p);
    EXPECT_EQ(p.x, 80);
    EXPECT_EQ(p.y, 25);
    console.getCursor(p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_TRUE(console.isOpen());

    // A clone shares the handles.
    auto* copy = static_cast<FStdConsole*>(console.clone());
    EXPECT_EQ(copy->getOutput(), out);
    EXPECT_EQ(copy->getInput(), in);
    copy->release();
    std::fclose(out);
    std::fclose(in);
}

TEST(FStdConsoleTest, WithoutHandlesDoesNothing) {
    FStdConsole console(nullptr, nullptr);
    EXPECT_FALSE(console.isOpen());
    console.write("x");
    console.printf("%d", 1);
    console.beginLine(0);
    EXPECT_EQ(console.readChar(), 0);
    FString line("old");
    EXPECT_EQ(console.readLine(line), 0);
    FConsole::Point p{9, 9};
    console.getSize(p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(FStdConsoleTest, UsesTheProcessStandardStreams) {
    auto* console = static_cast<FStdConsole*>(FClassRegistry::createObject("FStdConsole"));
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isKindOf("FConsole"));
    EXPECT_TRUE(console->isKindOf("CmObject"));
    EXPECT_EQ(FClassRegistry::createObject("FConsole"), nullptr) << "the base cannot be made";
    EXPECT_EQ(console->getOutput(), stdout);
    EXPECT_EQ(console->getInput(), stdin);
    {
        // The capture lives in its own block so that standard output is back before the test goes
        // on.
        StdoutCapture capture;
        console->write("to stdout");
        console->printf(" %03d", 5);
        EXPECT_EQ(capture.text(), "to stdout 005");
    }
    console->release();

    // Standard input from a pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Keeps the real standard input on a spare descriptor, to be restored at the end.
    const int savedIn = dup(0);
    ASSERT_EQ(write(fds[1], "hi\rrest", 7), 7);
    // The write end has to be closed, or the second readLine would wait for more input instead of
    // meeting the end after "rest".
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    // End-of-file and error marks stick to stdin, so they are cleared after each change of the
    // descriptor beneath it.
    std::clearerr(stdin);
    FStdConsole piped;
    FString line;
    EXPECT_EQ(piped.readLine(line), 2);
    EXPECT_STREQ(line.str(), "hi");
    EXPECT_EQ(piped.readLine(line), 4);
    EXPECT_STREQ(line.str(), "rest");
    dup2(savedIn, 0);
    close(savedIn);
    std::clearerr(stdin);
}
