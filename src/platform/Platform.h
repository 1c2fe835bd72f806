// The one seam between the program's routines and the system.
//
// Interactive services (window shell, dialog, open-file dialog) are interfaces with one
// installed implementation per process: the Qt shell, the console front end or a test's
// scripted fake. Text-file output and the program run are interfaces too, with the system
// layer's own implementations (posix/ or win32/) used by default. Pure parts (code pages) and
// the file system are plain functions. Every text and path that crosses the seam is UTF-8 (on
// Linux, the bytes the system gives; on Windows, converted from and to the wide forms).
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- message boxes

// Style bits and answers, with their Windows values.
constexpr unsigned BOX_OK = 0x0000;
constexpr unsigned BOX_YESNO = 0x0004;
constexpr unsigned BOX_ICONHAND = 0x0010;
constexpr unsigned BOX_ICONEXCLAMATION = 0x0030;
constexpr unsigned BOX_ICONINFORMATION = 0x0040;
constexpr unsigned BOX_ICONQUESTION = 0x0020;  // the shells' own question only
constexpr unsigned BOX_SYSTEMMODAL = 0x1000;
constexpr unsigned BOX_TASKMODAL = 0x2000;

constexpr int ANSWER_OK = 1;
constexpr int ANSWER_CANCEL = 2;
constexpr int ANSWER_YES = 6;
constexpr int ANSWER_NO = 7;

constexpr const char* MESSAGE_TITLE = "Quorvex";
// What a desktop shell asks once the program has come to its end, when it is to ask.
constexpr const char* CLOSE_WINDOW_QUESTION = "Работа программы завершена.\r\nЗакрыть окно?";

// ---------------------------------------------------------------- window shell

// Frame placement request: kind 1 minimise, 2 maximise, 3 normal, 4 position and size.
struct PlacementRequest {
    std::int16_t kind = 3;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t height = 0;
    std::int16_t width = 0;
};

// Exit behaviours: what happens to the frame window when the program ends.
constexpr int EXIT_ASK = 1;
constexpr int EXIT_CLOSE_AT_ONCE = 2;
constexpr int EXIT_KEEP_OPEN = 3;

using WindowHandle = const void*;

class WindowShell {
public:
    virtual ~WindowShell() = default;

    // Kept until the frame is created, then applied to it.
    virtual void requestPlacement(const PlacementRequest& request) = 0;
    // Returns the previous behaviour.
    virtual int setExitBehaviour(int behaviour) = 0;
    virtual WindowHandle frameWindow() = 0;
    // Shows a box owned by the frame window and returns the button pressed (0 when the box
    // cannot be shown). Lines of the text are separated by CR LF.
    virtual int messageBox(const std::string& text, const std::string& title, unsigned style) = 0;
    // Ends the program with the given exit status. The caller returns right after the call.
    virtual void stop(int exitStatus) = 0;
};

// ---------------------------------------------------------------- dialog service

constexpr int CALLBACK_CLICK = 1;

class DialogService;
using ClickCallback = void (*)(DialogService& dialog, int controlId, int callbackType);

// The one dialog object of the run; rebuilt from its template at every showing.
class DialogService {
public:
    virtual ~DialogService() = default;

    // Builds the dialog's state from a template resource; false when the template cannot be used.
    virtual bool build(int templateId) = 0;
    // Each click on the control during the modal run calls the callback once.
    virtual void onClick(int controlId, ClickCallback callback) = 0;
    // Text of a static control; trailing blanks are not shown.
    virtual void setText(int controlId, const std::string& text) = 0;
    virtual void setRadio(int controlId, bool selected) = 0;
    virtual bool radio(int controlId) = 0;
    // Runs the dialog modally: the id of the push button that ended it, or -1 when the
    // dialog window cannot be created.
    virtual int runModal() = 0;
};

// ---------------------------------------------------------------- open-file dialog

constexpr unsigned PICK_PATHMUSTEXIST = 0x0800;
constexpr unsigned PICK_FILEMUSTEXIST = 0x1000;

struct OpenFileRequest {
    std::string title;
    std::string filterDescription;  // the one filter pair
    std::string filterPattern;
    std::string initialFolder;
    std::string initialName;        // pre-filled file name
    unsigned flags = 0;             // PICK_PATHMUSTEXIST or PICK_FILEMUSTEXIST
    std::optional<std::string> defaultExtension;
};

// A folder pick: the path must exist, the file need not (the name box holds a preset name).
inline bool isFolderPick(const OpenFileRequest& request)
{
    return (request.flags & PICK_FILEMUSTEXIST) == 0 && (request.flags & PICK_PATHMUSTEXIST) != 0;
}

class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    // The chosen path, or nothing when the user cancelled or the dialog failed.
    virtual std::optional<std::string> pick(const OpenFileRequest& request) = 0;
};

// ---------------------------------------------------------------- text-file output

class TextFileOutput {
public:
    virtual ~TextFileOutput() = default;
    // Starts a file that is to be new at the path or to replace the regular file there; a
    // symlink, folder, FIFO, device or socket of that name is refused. Nothing is opened or
    // written through the name (a file with other names keeps its bytes). Each call returns
    // false on failure.
    virtual bool create(const std::string& path) = 0;
    // Writes the line and CR LF.
    virtual bool writeLine(std::string_view line) = 0;
    // Ends the file. When every write succeeded, makes it durable and puts it in place of the
    // name in one step; otherwise, or when that fails, the name is left as it was.
    virtual bool close() = 0;
    // The system's reason for the first failure since the last create().
    virtual std::string lastError() const = 0;
};

// ---------------------------------------------------------------- program run

class ProgramRun {
public:
    virtual ~ProgramRun() = default;
    // Starts the first of the named programs found along the executable search path, with
    // the one argument, and waits for its end without a time limit. Its exit status, or -1
    // when none is found or it cannot be started.
    virtual int runAndWait(const std::vector<std::string>& programNames, const std::string& argument) = 0;
};

// ---------------------------------------------------------------- job progress

// What a running job tells the person, and how the person asks it to stop. All calls come from
// the program's thread; an implementation shows at most a few updates a second.
class JobProgress {
public:
    virtual ~JobProgress() = default;
    // Table `number` (from 1) of `count` begins.
    virtual void tableStarted(int number, int count, const std::string& path) = 0;
    // Of the current table, `done` of `total` units are recoded.
    virtual void tableAdvanced(std::uint64_t done, std::uint64_t total) = 0;
    // True once the person asked the job to stop; the job stops after the current table.
    virtual bool stopRequested() = 0;
    // The job's last table is done, or the job stopped: the progress shown goes away, before the
    // job report comes up.
    virtual void jobEnded() {}
};

// ---------------------------------------------------------------- installed services

struct Services {
    WindowShell* shell = nullptr;
    DialogService* dialog = nullptr;
    OpenFileDialog* openFileDialog = nullptr;
    TextFileOutput* textFiles = nullptr;  // null: the system layer's (new files renamed into place)
    ProgramRun* programs = nullptr;       // null: the system layer's program run
    JobProgress* progress = nullptr;      // null: nothing shown, never stopped
};

void install(const Services& services);
const Services& installed();

WindowShell& shell();
DialogService& dialog();
OpenFileDialog& openFileDialog();
TextFileOutput& textFiles();
ProgramRun& programs();
JobProgress& progress();

// The message-box service as the routines use it: titled "Quorvex", owned by the frame window,
// BOX_TASKMODAL added unless BOX_SYSTEMMODAL is given.
int messageBox(const std::string& text, unsigned style);

// ---------------------------------------------------------------- file system

// The process's current directory, or nothing when it cannot be obtained.
std::optional<std::string> currentDirectory();
// The current directory with a separator at its end, or the root alone when it cannot be
// obtained ("/"; on Windows "\", the current drive's).
std::string currentFolder();

// chdir: false when the folder cannot be made the current directory.
bool setCurrentDirectory(const std::string& path);

// The absolute path of what the path names, every symlink on the way followed (a relative path
// from the current directory); nothing when it leads nowhere or cannot be resolved.
std::optional<std::string> realPath(const std::string& path);

// What every name of one file or folder shares: its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The listing of the current directory, open for the life of the object. Entries come in the
// order the system delivers them, hidden ones and "." and ".." included.
class DirectoryListing {
public:
    DirectoryListing();
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // False when the listing could not start.
    bool started() const;
    // The listed folder's identity; nothing when the system cannot tell it.
    std::optional<FileIdentity> folderIdentity() const;
    // Moves to the next entry: false when the listing has ended, at its end or on an error.
    bool next();
    // After next() returned false: true when the listing ended on an error.
    bool failed() const;
    // The current entry's name exactly as listed; valid until the next call of next().
    std::string_view name() const;
    // The current entry is a folder, or a symlink that leads to one.
    bool isDirectory() const;
    // The current entry is a regular file, or a symlink that leads to one (not a device, FIFO
    // or socket).
    bool isRegularFile() const;
    // The current entry is a symbolic link.
    bool isLink() const;
    // The identity of what the current entry leads to, after a symlink; nothing when it
    // cannot be looked up (a dangling link, for one).
    std::optional<FileIdentity> identity() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---------------------------------------------------------------- files rewritten in place

// One open file, as the recoding engine reads and rewrites it. Every failing call leaves its
// reason in lastError().
class File {
public:
    virtual ~File() = default;
    // Reads up to `bytes` at the offset: the number read, fewer only at the end of the file;
    // nothing on an error.
    virtual std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) = 0;
    // Writes all `bytes` at the offset.
    virtual bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) = 0;
    // The file's size now.
    virtual std::optional<std::uint64_t> size() = 0;
    // Makes what was written durable.
    virtual bool sync() = 0;
    // Closes the file (releasing its lock); the destructor closes it too, ignoring failure.
    virtual bool close() = 0;
    virtual std::string lastError() const = 0;
    // What every name of the open file shares; nothing when the system cannot tell.
    virtual std::optional<FileIdentity> identity() { return std::nullopt; }
    // The absolute real path by which the system knows the open file now, whatever became of
    // the name it was opened by; nothing when it cannot tell (or the file has no name any more).
    virtual std::optional<std::string> openedPath() { return std::nullopt; }
};

enum class OpenStatus {
    Opened,
    Missing,     // no such file
    NotRegular,  // a folder, device, FIFO or socket: never opened for writing
    ReadOnly,    // no write permission (on POSIX: no write bit at all, root included)
    Locked,      // another program holds it
    Exists,      // createNew(): the name is taken
    Failed,      // any other reason
};

struct OpenedFile {
    std::unique_ptr<File> file;  // set when status is Opened
    OpenStatus status = OpenStatus::Failed;
    std::string reason;          // the system's words when not opened
};

// Exactly the path, for reading and writing in place: a regular file (told from its type
// before it is opened), locked exclusively until it is closed. A file another program holds
// locked is not opened (Locked).
OpenedFile openForUpdate(const std::string& path);
// The same for a file that is to be removed while it is held (a journal).
OpenedFile openRemovableForUpdate(const std::string& path);
// Exactly the path, for reading only.
OpenedFile openForReading(const std::string& path);
// A new file for writing and reading, locked as openForUpdate locks where the system can (and
// removable while it is held); Exists when the name is taken (whatever it names).
// `ownerOnly`: readable by its owner alone (where the system has such permissions).
OpenedFile createNew(const std::string& path, bool ownerOnly = false);
// Whether another program holds the regular file at the path as openForUpdate and createNew
// hold theirs, looked at without holding it or keeping it from being removed, and its size;
// nothing when the look cannot tell.
struct FileHold {
    bool held = false;
    std::uint64_t size = 0;
};
std::optional<FileHold> lookAtHold(const std::string& path);
// Removes the name; false with the system's reason.
bool removeFile(const std::string& path, std::string& reason);
// Renames over an existing name, in one step.
bool replaceFile(const std::string& from, const std::string& to, std::string& reason);
// Renames to a name that is to be new, in one step: false when the name is taken (Exists) or the
// system refuses (Failed, with its reason).
OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason);
// Makes the folder's names (a new, renamed or removed file) durable.
bool syncFolder(const std::string& folder);
// The names in the folder (hidden ones included, "." and ".." not), in the order the system
// gives them; nothing when it cannot be listed. The current directory stays as it is.
std::optional<std::vector<std::string>> namesIn(const std::string& folder);
// Whether the name stands for anything at all (a dangling link included).
bool nameExists(const std::string& path);
// What the name itself stands for, a symlink not followed.
enum class NameType { Missing, RegularFile, Folder, Link, Other };
NameType nameType(const std::string& path);

// ---------------------------------------------------------------- paths

// The system's path rules. POSIX: "/" separates names, and "/" is the root. Windows: "\" and
// "/" both separate, and a root is a drive's ("C:\") or a share's ("\\server\share\").
bool isSeparator(char c);
// The path starts at a root (on Windows "C:x" and "\x" do not: they depend on a current folder).
bool isAbsolute(const std::string& path);
// The path as an absolute one, from the current directory, in the system's spelling (on Windows
// with "\" between its names).
std::string absolutePath(const std::string& path);
// The folder part of a path with its closing separator ("/data/maps/" of "/data/maps/a.dbf";
// empty when there is none), and the name behind it.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
// A folder as the table search takes it: without closing separators, where the root of POSIX is
// the empty text and a root of Windows keeps its separator ("C:\", never "C:"). Nothing when
// the text holds no separator at all, and so names no folder.
std::optional<std::string> searchFolderOf(const std::string& folder);
// The path of a name in a search folder; and the search folder as a folder to enter.
std::string pathInFolder(const std::string& searchFolder, std::string_view name);
std::string folderToEnter(const std::string& searchFolder);
// Both absolute real paths: the path is the folder or lies below it.
bool isInside(const std::string& path, const std::string& folder);
// The open file lies inside the folder (an absolute real path), told by the file itself: a link
// or a folder swapped on the way to it changes nothing.
inline bool liesInside(File& file, const std::string& folder)
{
    const std::optional<std::string> path = file.openedPath();
    return path && !folder.empty() && isInside(*path, folder);
}

// ---------------------------------------------------------------- processes

// This process as no other process has been or will be, on this machine or another: the
// machine's name, the process's number and the moment it started (and on Linux the boot's id).
std::string processToken();
enum class ProcessState {
    Running,       // the process of the token runs on this machine
    Ended,         // it ran on this machine and has ended (or the machine has started again since)
    OtherMachine,  // it ran on another machine: whether it still runs cannot be told here
    Unknown,       // a process of this machine that cannot be looked at, or no token at all
};
ProcessState processState(const std::string& token);
// The machine a token names.
std::string machineOf(const std::string& token);

// ---------------------------------------------------------------- console programs

// The program's arguments after its name, as UTF-8 (on Windows read from the wide command line,
// whatever the system's code page).
std::vector<std::string> programArguments(int argc, char** argv);

enum class StandardStream { Output, Error };
// Writes UTF-8 text to standard output or standard error: to a console as text the console shows
// (on Windows wide text), to a pipe or a file as the UTF-8 bytes. False with the system's reason.
bool writeStandard(StandardStream stream, std::string_view text, std::string& reason);
// What was written has left the program.
bool flushStandard(StandardStream stream, std::string& reason);

// A terminal (on Windows a console) behind a descriptor, as a progress line uses it: whether
// there is one that takes "\r" and the erase-to-end-of-line sequence, its width in columns (80
// when it does not tell), and UTF-8 text written to it as it shows text.
bool isTerminal(int descriptor);
std::size_t terminalColumns(int descriptor);
void writeTerminal(int descriptor, std::string_view text);

// From the call until releaseInterrupts(), the first interrupt (Ctrl+C; on POSIX also SIGTERM and
// SIGHUP, on Windows Ctrl+Break) sets the flag given back and writes `notice` (kept by the
// caller) to standard error; the next one is handled as it would have been without the call. An
// interrupt the program was started to ignore stays ignored.
const std::atomic<bool>& catchInterrupts(const char* notice);
void releaseInterrupts();

// ---------------------------------------------------------------- work log

// The text editors that may show the work log, in order of choice (the program run takes the
// first one it finds).
const std::vector<std::string>& workLogEditors();

// "__Quorvex.txt" in the user's home folder: $HOME when it is set and absolute, else the home
// folder the password database gives. Nothing when neither names an absolute folder.
std::optional<std::string> workLogPath();

}  // namespace platform
