/*
 * Reads and writes whole files as raw bytes, and converts modification times between the file
 * clock and timespec. The functions on named files take the name through pathOf, so it is UTF-8
 * throughout, and they turn the errors they detect into a std::runtime_error that names the file.
 */
#include "FileBytes.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

std::filesystem::path pathOf(const std::string& utf8)
{
    // A path built from char8_t text is read as UTF-8, whatever the system's narrow encoding is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(pathOf(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only at that point is caught
    // by the test below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

namespace {

using std::chrono::file_clock;
using std::chrono::nanoseconds;

}  // namespace

timespec modificationTime(const std::string& path)
{
    std::error_code error;
    const file_clock::time_point time = std::filesystem::last_write_time(pathOf(path), error);
    if (error)
        throw std::runtime_error("cannot read the time of " + path);
    // to_sys moves the time to the Unix epoch, from which timespec counts. A time 1.5 s after it
    // gives 1500000000 here, split into tv_sec 1 and tv_nsec 500000000.
    const auto since = std::chrono::duration_cast<nanoseconds>(file_clock::to_sys(time).time_since_epoch()).count();
    timespec result{};
    result.tv_sec = static_cast<std::time_t>(since / 1000000000);
    result.tv_nsec = static_cast<long>(since % 1000000000);
    return result;
}

void setModificationTime(const std::string& path, const timespec& time)
{
    // The seconds are widened before the multiplication, which would overflow a 32-bit type after
    // 2 seconds.
    const std::chrono::sys_time<nanoseconds> at{
        nanoseconds(static_cast<long long>(time.tv_sec) * 1000000000 + time.tv_nsec)};
    std::error_code error;
    std::filesystem::last_write_time(pathOf(path), file_clock::from_sys(at), error);
    if (error)
        throw std::runtime_error("cannot date " + path);
}

std::string readAndClose(int descriptor)
{
    std::string bytes;
    char buffer[4096];
    // A pipe may give fewer bytes than asked for, so only the `got` bytes are appended and reading
    // goes on until nothing more comes.
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(descriptor);
    return bytes;
}

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
