// Table files: the DBF layer's file hooks over one window of a file opened for update.
//
// The layer reads and writes one record at a time, each after a seek. Here those calls work on
// a window of many records held in memory: the window is read from the file in one read, and
// what was changed in it goes back in one write before the window moves, at a flush and at the
// close. Every failed or short read, write, seek, flush or close is remembered.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/posix/TableFile.h"

namespace platform {

namespace {

constexpr std::size_t WINDOW_BYTES = std::size_t{2} << 20;
constexpr std::uint64_t WINDOW_ALIGNMENT = 4096;
constexpr std::size_t FILE_HEADER_BYTES = 32;

}  // namespace

struct TableFile::State {
    std::unique_ptr<File> file;
    bool handedOut = false;  // the DBF layer holds the file
    bool failed = false;
    std::uint64_t openedSize = 0;
    std::uint64_t size = 0;  // grows with writes behind the end
    std::uint64_t position = 0;

    std::unique_ptr<char[]> window = std::make_unique_for_overwrite<char[]>(WINDOW_BYTES);
    bool windowLoaded = false;
    std::uint64_t windowStart = 0;
    std::size_t windowLength = 0;  // bytes of the window that the file holds
    std::size_t dirtyBegin = 0;    // changed bytes of the window: [dirtyBegin, dirtyEnd)
    std::size_t dirtyEnd = 0;

    unsigned char header[FILE_HEADER_BYTES] = {};
};

namespace {

using State = TableFile::State;

// The table being opened or open. The hooks are plain functions without user data, and the
// layer opens its file by name, so the name's file is handed out from here.
State* current = nullptr;

State& stateOf(SAFile file) { return *reinterpret_cast<State*>(file); }

bool flushWindow(State& s)
{
    const bool written = s.dirtyBegin == s.dirtyEnd
                         || s.file->writeAt(s.windowStart + s.dirtyBegin, s.window.get() + s.dirtyBegin,
                                            s.dirtyEnd - s.dirtyBegin);
    s.dirtyBegin = s.dirtyEnd = 0;
    if (!written)
        s.failed = true;
    return written;
}

// Makes the window hold the file's bytes around offset; false when they cannot be read.
bool moveWindow(State& s, std::uint64_t offset)
{
    flushWindow(s);
    s.windowLoaded = false;
    s.windowStart = offset - offset % WINDOW_ALIGNMENT;
    s.windowLength = 0;
    const std::uint64_t held = s.size > s.windowStart ? s.size - s.windowStart : 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(WINDOW_BYTES, held));
    const std::optional<std::size_t> read = s.file->readAt(s.windowStart, s.window.get(), wanted);
    if (!read) {
        s.failed = true;
        return false;
    }
    s.windowLength = *read;
    s.windowLoaded = true;
    return true;
}

// Makes the window hold the current position and, where it can, the next `bytes` from there,
// so that a record is not split between two windows.
bool reach(State& s, std::size_t bytes)
{
    const bool held = s.windowLoaded && s.position >= s.windowStart && s.position - s.windowStart < WINDOW_BYTES;
    const bool whole = bytes > WINDOW_BYTES - WINDOW_ALIGNMENT || s.position + bytes <= s.windowStart + WINDOW_BYTES;
    return (held && whole) || moveWindow(s, s.position);
}

// Copies up to `bytes` from the current position on; the number copied.
std::size_t readBytes(State& s, void* data, std::size_t bytes)
{
    auto* destination = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        if (!reach(s, bytes - done))
            break;
        const std::size_t at = static_cast<std::size_t>(s.position - s.windowStart);
        if (at >= s.windowLength)
            break;  // the end of the file
        const std::size_t n = std::min(bytes - done, s.windowLength - at);
        std::memcpy(destination + done, s.window.get() + at, n);
        done += n;
        s.position += n;
    }
    return done;
}

std::size_t writeBytes(State& s, void* data, std::size_t bytes)
{
    const auto* source = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        if (!reach(s, bytes - done))
            break;
        std::size_t at = static_cast<std::size_t>(s.position - s.windowStart);
        const std::size_t begin = std::min(at, s.windowLength);
        std::memset(s.window.get() + begin, 0, at - begin);  // a gap behind the end reads as zeros
        const std::size_t n = std::min(bytes - done, WINDOW_BYTES - at);
        std::memcpy(s.window.get() + at, source + done, n);
        at += n;
        if (s.dirtyBegin == s.dirtyEnd) {
            s.dirtyBegin = begin;
            s.dirtyEnd = at;
        } else {
            s.dirtyBegin = std::min(s.dirtyBegin, begin);
            s.dirtyEnd = std::max(s.dirtyEnd, at);
        }
        s.windowLength = std::max(s.windowLength, at);
        s.size = std::max(s.size, s.windowStart + s.windowLength);
        done += n;
        s.position += n;
    }
    return done;
}

using Transfer = std::size_t (*)(State&, void* data, std::size_t bytes);

// The layer's fread / fwrite: count items of size bytes each, the whole items done.
SAOffset transfer(Transfer move, void* data, SAOffset size, SAOffset count, SAFile file)
{
    State& s = stateOf(file);
    std::size_t total = 0;
    if (__builtin_mul_overflow(size, count, &total)) {
        s.failed = true;
        return 0;
    }
    if (total == 0)
        return 0;
    const std::size_t done = move(s, data, total);
    if (done < total)
        s.failed = true;
    return done / size;
}

SAOffset readHook(void* destination, SAOffset size, SAOffset count, SAFile file)
{
    return transfer(readBytes, destination, size, count, file);
}

SAOffset writeHook(void* source, SAOffset size, SAOffset count, SAFile file)
{
    return transfer(writeBytes, source, size, count, file);
}

SAFile openHook(const char*, const char* access)
{
    // The layer's own look-up of a code-page file beside the table ("r") finds nothing; its
    // update access gets the file that was opened by path, once.
    if (std::strcmp(access, "r") == 0 || current == nullptr || current->handedOut)
        return nullptr;
    current->handedOut = true;
    return reinterpret_cast<SAFile>(current);
}

SAOffset seekHook(SAFile file, SAOffset offset, int whence)
{
    State& s = stateOf(file);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = s.position;
    else if (whence == SEEK_END)
        base = s.size;
    else if (whence != SEEK_SET) {
        s.failed = true;
        return static_cast<SAOffset>(-1);
    }
    // The offset may stand for a negative distance.
    std::int64_t target = 0;
    if (__builtin_add_overflow(static_cast<std::int64_t>(base), static_cast<std::int64_t>(offset), &target)
        || target < 0) {
        s.failed = true;
        return static_cast<SAOffset>(-1);
    }
    s.position = static_cast<std::uint64_t>(target);
    return 0;
}

SAOffset tellHook(SAFile file) { return stateOf(file).position; }

int flushHook(SAFile file) { return flushWindow(stateOf(file)) ? 0 : EOF; }

int closeHook(SAFile file)
{
    State& s = stateOf(file);
    bool closed = flushWindow(s);
    if (s.file && !s.file->close()) {
        s.failed = true;
        closed = false;
    }
    s.file.reset();
    s.windowLoaded = false;
    return closed ? 0 : EOF;
}

void errorHook(const char*)
{
    if (current != nullptr)
        current->failed = true;
}

SAHooks tableHooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openHook;
    hooks.FRead = readHook;
    hooks.FWrite = writeHook;
    hooks.FSeek = seekHook;
    hooks.FTell = tellHook;
    hooks.FFlush = flushHook;
    hooks.FClose = closeHook;
    hooks.Error = errorHook;
    return hooks;
}

}  // namespace

TableFile::TableFile(const std::string& path)
{
    if (current != nullptr)
        return;  // another table is open
    OpenedFile opened = openForUpdate(path);
    if (opened.status != OpenStatus::Opened)
        return;
    const std::optional<std::uint64_t> size = opened.file->size();
    if (!size)
        return;
    state_ = std::make_unique<State>();
    state_->file = std::move(opened.file);
    state_->openedSize = state_->size = *size;
    current = state_.get();

    SAHooks hooks = tableHooks();
    handle_ = DBFOpenLL(path.c_str(), "rb+", &hooks);
    if (handle_ == nullptr)
        return;
    DBFSetLastModifiedDate(handle_, 95, 7, 26);
    DBFSetWriteEndOfFileChar(handle_, 0);

    // The layer has read the header through the window; keep what it does not keep.
    const std::uint64_t position = state_->position;
    state_->position = 0;
    readBytes(*state_, state_->header, FILE_HEADER_BYTES);
    state_->position = position;
}

TableFile::~TableFile()
{
    close();
}

DBFHandle TableFile::handle() const { return handle_; }

std::uint64_t TableFile::fileSize() const { return state_ ? state_->openedSize : 0; }

unsigned char TableFile::version() const { return state_ ? state_->header[0] : 0; }

std::uint32_t TableFile::storedRecordCount() const
{
    if (!state_)
        return 0;
    const unsigned char* count = state_->header + 4;
    return count[0] | count[1] << 8 | count[2] << 16 | static_cast<std::uint32_t>(count[3]) << 24;
}

bool TableFile::healthy() const { return state_ && !state_->failed; }

bool TableFile::close()
{
    if (!state_)
        return false;
    if (handle_ != nullptr) {
        DBFClose(handle_);
        handle_ = nullptr;
    }
    if (state_->file)
        closeHook(reinterpret_cast<SAFile>(state_.get()));
    if (current == state_.get())
        current = nullptr;
    return !state_->failed;
}

}  // namespace platform
