// The stub system layer: every function of the system contract (platform/System.h), each failing
// with a reason or giving the neutral answer, and nothing of any system touched. It links with
// the engine and runs, so it is where a new layer starts:
//   1. Copy this folder to src/platform/NAME/ and add a quorvex_system_layer(quorvex_system_NAME
//      ...) call for it to src/platform/CMakeLists.txt, with the system's libraries.
//   2. Make it the build's layer there (the quorvex_system alias) for that system.
//   3. Replace the stubs one section at a time, splitting the file by subject as posix/ and
//      win32/ do; the contract tests (tests/platform/) tell when a section is done.
// The seam's portable part (paths over PATH_RULES, the process token, the replacing text-file
// output, the installed services) comes with every layer and is not written again.
#include "platform/ReplacingTextFile.h"
#include "platform/System.h"

namespace platform {
namespace {

// The reason of every failure.
constexpr const char* NOT_AVAILABLE = "нет в заготовке системного слоя (stub)";

OpenedFile notOpened()
{
    OpenedFile opened;
    opened.status = OpenStatus::Failed;
    opened.reason = NOT_AVAILABLE;
    return opened;
}

bool refused(std::string& reason)
{
    reason = NOT_AVAILABLE;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- paths

const paths::Rules PATH_RULES = paths::POSIX;

// No current directory to start from: the path as it is.
std::string absolutePath(const std::string& path) { return path; }

// ---------------------------------------------------------------- the current directory and its listing

std::optional<std::string> currentDirectory() { return std::nullopt; }
bool setCurrentDirectory(const std::string&) { return false; }
std::optional<std::string> realPath(const std::string&) { return std::nullopt; }

// A listing that never starts.
struct DirectoryListing::State {};

DirectoryListing::DirectoryListing() = default;
DirectoryListing::~DirectoryListing() = default;
bool DirectoryListing::started() const { return false; }
std::optional<FileIdentity> DirectoryListing::folderIdentity() const { return std::nullopt; }
bool DirectoryListing::next() { return false; }
bool DirectoryListing::failed() const { return true; }
std::string_view DirectoryListing::name() const { return {}; }
bool DirectoryListing::isDirectory() const { return false; }
bool DirectoryListing::isRegularFile() const { return false; }
bool DirectoryListing::isLink() const { return false; }
std::optional<FileIdentity> DirectoryListing::identity() const { return std::nullopt; }

// ---------------------------------------------------------------- files and names

OpenedFile openForUpdate(const std::string&) { return notOpened(); }
OpenedFile openRemovableForUpdate(const std::string&) { return notOpened(); }
OpenedFile openForReading(const std::string&) { return notOpened(); }
OpenedFile createNew(const std::string&, bool) { return notOpened(); }
std::optional<FileHold> lookAtHold(const std::string&) { return std::nullopt; }

bool removeFile(const std::string&, std::string& reason) { return refused(reason); }
bool replaceFile(const std::string&, const std::string&, std::string& reason) { return refused(reason); }

OpenStatus renameToNew(const std::string&, const std::string&, std::string& reason)
{
    refused(reason);
    return OpenStatus::Failed;
}

bool syncFolder(const std::string&) { return false; }
std::optional<std::vector<std::string>> namesIn(const std::string&) { return std::nullopt; }
bool nameExists(const std::string&) { return false; }
NameType nameType(const std::string&) { return NameType::Missing; }

// ---------------------------------------------------------------- processes

// A token of empty parts names no process that can be looked at (Unknown).
std::string machineName() { return ""; }
std::string bootId() { return ""; }
std::string ownProcessNumber() { return ""; }
std::string ownProcessStart() { return ""; }
ProcessState processOnMachine(const std::string&, const std::string&) { return ProcessState::Unknown; }

// ---------------------------------------------------------------- console programs

// The arguments as the C++ runtime gives them: a new layer makes them UTF-8 where they are not.
std::vector<std::string> programArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool writeStandard(StandardStream, std::string_view, std::string& reason) { return refused(reason); }
bool flushStandard(StandardStream, std::string& reason) { return refused(reason); }
void writeStandardAsUtf8(bool) {}
bool isTerminal(int) { return false; }
std::size_t terminalColumns(int) { return 80; }
void writeTerminal(int, std::string_view) {}

// No interrupt is ever caught.
const std::atomic<bool>& catchInterrupts(const char*)
{
    static const std::atomic<bool> never = false;
    return never;
}

void releaseInterrupts() {}

// ---------------------------------------------------------------- the work log

std::optional<std::string> workLogPath() { return std::nullopt; }

// The portable output, which fails here with the files above.
TextFileOutput& textFiles() { return replacingTextFiles(); }

const std::vector<std::string>& workLogEditors()
{
    static const std::vector<std::string> none;
    return none;
}

int runProgramAndWait(const std::vector<std::string>&, const std::string&) { return -1; }

}  // namespace platform
