/*
 * Draws the progress line from a thread of its own while the job only stores what is to be shown.
 * The first tableStarted starts the thread; jobEnded stops and joins it, and a later job can start
 * another. The table's number, count and path are shared under mutex_, while the record counts are
 * atomics, so tableAdvanced takes no lock.
 */
#include "TerminalProgress.h"

#include "platform/Console.h"

namespace {

constexpr auto TICK = std::chrono::milliseconds(100);
constexpr const char* CLEAR_TO_END = "\033[K";

// UTF-8 characters, each taken as one column.
std::size_t characters(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// The end of the text, `keep` characters of it.
std::string lastCharacters(const std::string& text, std::size_t keep)
{
    std::size_t start = text.size();
    for (std::size_t kept = 0; start > 0 && kept < keep;) {
        --start;
        // Counts a character only at its leading byte, so the cut never falls inside one.
        kept += (static_cast<unsigned char>(text[start]) & 0xC0) != 0x80;
    }
    return text.substr(start);
}

}  // namespace

TerminalProgress::TerminalProgress(int descriptor, std::chrono::milliseconds showAfter)
    : descriptor_(descriptor), terminal_(platform::isTerminal(descriptor)), showAfter_(showAfter)
{
}

TerminalProgress::~TerminalProgress() { jobEnded(); }

void TerminalProgress::tableStarted(int number, int count, const std::string& path)
{
    if (!terminal_)
        return;
    done_ = 0;
    total_ = 0;
    const std::lock_guard lock(mutex_);
    number_ = number;
    count_ = count;
    path_ = path;
    if (!ticker_.joinable())
        ticker_ = std::jthread([this](std::stop_token stop) { tick(stop); });
}

void TerminalProgress::tableAdvanced(std::uint64_t done, std::uint64_t total)
{
    done_ = done;
    total_ = total;
}

void TerminalProgress::jobEnded()
{
    if (!ticker_.joinable())
        return;
    ticker_.request_stop();
    ticker_.join();
    // The empty thread is not joinable, so a second call, such as the destructor's, returns early.
    ticker_ = std::jthread();
    if (drawn_)
        platform::writeTerminal(descriptor_, std::string("\r") + CLEAR_TO_END);
    drawn_ = false;
}

void TerminalProgress::tick(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    // The predicate is constantly false, so only the time or a stop request ends the wait; a job
    // shorter than showAfter_ draws nothing. The lock is released meanwhile, which lets
    // tableStarted in.
    wake_.wait_for(lock, stop, showAfter_, [] { return false; });
    while (!stop.stop_requested()) {
        draw();
        wake_.wait_for(lock, stop, TICK, [] { return false; });
    }
}

// One line: "k/N path", with the share of a large table's records done where the engine tells it,
// the path cut at its start to fit the terminal.
void TerminalProgress::draw()
{
    std::string head = std::to_string(number_) + '/' + std::to_string(count_) + ' ';
    std::string tail;
    if (const std::uint64_t total = total_; total > 0)
        tail = "  " + std::to_string(std::min<std::uint64_t>(done_, total) * 100 / total) + '%';
    // At 80 columns room is 79. With "3/12 " and "  45%" fixed is 10, so a path over 69 characters
    // becomes "…" and its last 68.
    const std::size_t room = platform::terminalColumns(descriptor_) - 1;
    std::string path = path_;
    const std::size_t fixed = characters(head) + characters(tail);
    if (fixed + characters(path) > room)
        path = room > fixed + 1 ? "…" + lastCharacters(path, room - fixed - 1) : std::string();
    platform::writeTerminal(descriptor_, '\r' + head + path + tail + CLEAR_TO_END);
    drawn_ = true;
}
