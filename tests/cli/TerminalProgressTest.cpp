// The batch front end's progress line: on a terminal (a pseudo-terminal here) and elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "TerminalProgress.h"

using namespace std::chrono_literals;

namespace {

// Owns one descriptor and closes it once: copying is deleted, and a negative value means there is
// nothing to close.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Returned by reference so that openpty can store a new descriptor straight into the object,
    // whose destructor then closes it.
    int& get() { return descriptor_; }

private:
    int descriptor_;
};

// Everything that can be read from the descriptor now.
std::string readAll(int descriptor)
{
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    std::string text;
    char buffer[4096];
    ssize_t part = 0;
    // The writing end is still open when the tests call this, so a blocking read would wait
    // forever once the data ran out. Non-blocking, it returns -1 there and the loop ends; with
    // nothing written the result is empty.
    while ((part = ::read(descriptor, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(part));
    return text;
}

// A pseudo-terminal of the given width.
struct Terminal {
    explicit Terminal(unsigned short width)
    {
        winsize size{};
        size.ws_col = width;
        size.ws_row = 24;
        EXPECT_EQ(::openpty(&screen.get(), &line.get(), nullptr, nullptr, &size), 0);
    }
    Descriptor screen;  // what the terminal shows
    Descriptor line;    // what the program writes to
};

}  // namespace

TEST(TerminalProgress, LineIsRewrittenInPlaceCutToTheWidthAndClearedAtTheEnd)
{
    Terminal terminal(40);
    // 49 characters but 68 bytes in UTF-8, as each Cyrillic letter takes two: cutting by bytes
    // would give another result than cutting by columns.
    const std::string longPath = "/data/registry/2024/квартал 3/отделения/все/b.dbf";
    {
        TerminalProgress progress(terminal.line.get(), 0ms);
        progress.tableStarted(1, 2, "/data/maps/a.dbf");
        // Longer than the tenth of a second that lines are kept apart, so each state gets a line
        // of its own before the next call replaces it.
        std::this_thread::sleep_for(300ms);
        progress.tableAdvanced(50, 100);
        std::this_thread::sleep_for(300ms);
        progress.tableStarted(2, 2, longPath);
        std::this_thread::sleep_for(300ms);
        progress.jobEnded();
    }
    // Read after the inner scope has ended, so that whatever the destructor writes is included.
    const std::string shown = readAll(terminal.screen.get());
    EXPECT_NE(shown.find("\r1/2 /data/maps/a.dbf\033[K"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r1/2 /data/maps/a.dbf  50%\033[K"), std::string::npos) << shown;
    // The long path keeps its end, in 39 columns: "2/2 " and 35 characters.
    EXPECT_NE(shown.find("\r2/2 …2024/квартал 3/отделения/все/b.dbf\033[K"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;
}

TEST(TerminalProgress, AtMostTenLinesASecond)
{
    Terminal terminal(80);
    const auto start = std::chrono::steady_clock::now();
    {
        TerminalProgress progress(terminal.line.get(), 0ms);
        for (int table = 1; table <= 400; ++table) {
            progress.tableStarted(table, 400, "/data/t.dbf");
            std::this_thread::sleep_for(2ms);
        }
        progress.jobEnded();
    }
    // Whole tenths, rounded down. The 400 sleeps take at least 800 ms, so 8 tenths allow 10 lines
    // for 400 calls.
    const auto tenths = (std::chrono::steady_clock::now() - start) / 100ms;
    const std::string shown = readAll(terminal.screen.get());
    // Each rewrite starts with a carriage return, and so does the final clearing, which is why at
    // least two are expected.
    const auto lines = std::count(shown.begin(), shown.end(), '\r');
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, tenths + 2) << lines << " lines in " << tenths << " tenths of a second";
}

TEST(TerminalProgress, AShortJobOrAnOutputThatIsNoTerminalShowsNothing)
{
    Terminal terminal(80);
    {
        // No delay is given here, unlike the 0ms elsewhere: the default must outlast a job that
        // ends at once.
        TerminalProgress progress(terminal.line.get());
        progress.tableStarted(1, 1, "/data/a.dbf");
        progress.jobEnded();
    }
    EXPECT_EQ(readAll(terminal.screen.get()), "");

    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    Descriptor reading(pipeEnds[0]);
    Descriptor writing(pipeEnds[1]);
    {
        TerminalProgress progress(writing.get(), 0ms);
        progress.tableStarted(1, 2, "/data/a.dbf");
        // With no delay and this long a wait a terminal would show a line, so the pipe alone
        // explains the empty output.
        std::this_thread::sleep_for(300ms);
        progress.tableStarted(2, 2, "/data/b.dbf");
        progress.jobEnded();
    }
    EXPECT_EQ(readAll(reading.get()), "");
}
