// The one seam between the program's routines and the system.
//
// Interactive services (window shell, dialog, open-file dialog) are interfaces with one
// installed implementation per process: the Qt shell, the console front end or a test's
// scripted fake. Text-file output and the program run are interfaces too, with POSIX
// implementations installed by default. Pure parts (code pages) and the file system are
// plain functions.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <shapefil.h>

namespace platform {

// ---------------------------------------------------------------- message boxes

// Style bits and answers, with their Windows values.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONHAND = 0x0010;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr const char* MESSAGE_TITLE = "Quorvex";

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

constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

struct OpenFileRequest {
    std::string title;
    std::string filterDescription;  // the one filter pair
    std::string filterPattern;
    std::string initialFolder;
    std::string initialName;        // pre-filled file name
    unsigned flags = 0;             // OFN_PATHMUSTEXIST or OFN_FILEMUSTEXIST
    std::optional<std::string> defaultExtension;
};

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
    // Creates the file anew, replacing an existing one. Each call returns false on failure.
    virtual bool create(const std::string& path) = 0;
    // Writes the line and CR LF.
    virtual bool writeLine(std::string_view line) = 0;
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

// ---------------------------------------------------------------- installed services

struct Services {
    WindowShell* shell = nullptr;
    DialogService* dialog = nullptr;
    OpenFileDialog* openFileDialog = nullptr;
    TextFileOutput* textFiles = nullptr;  // null: the POSIX text-file output
    ProgramRun* programs = nullptr;       // null: the POSIX program run
};

void install(const Services& services);
const Services& installed();

WindowShell& shell();
DialogService& dialog();
OpenFileDialog& openFileDialog();
TextFileOutput& textFiles();
ProgramRun& programs();

// The message-box service as the routines use it: titled "Quorvex", owned by the frame window,
// MB_TASKMODAL added unless MB_SYSTEMMODAL is given.
int messageBox(const std::string& text, unsigned style);

// ---------------------------------------------------------------- code pages

// CharToOemA / OemToCharA for ANSI 1251 and OEM 866: convert the NUL-terminated source into
// the destination (at least as long as the source and its NUL), ending it with a NUL.
void charToOem(const char* source, char* destination);
void oemToChar(const char* source, char* destination);
// The same up to the source's first NUL or its first `limit` bytes, whichever comes first, with
// no NUL appended: the number of bytes converted.
std::size_t charToOem(const char* source, char* destination, std::size_t limit);
std::size_t oemToChar(const char* source, char* destination, std::size_t limit);

// ---------------------------------------------------------------- file system

// The process's current directory (getcwd), or nothing when it cannot be obtained.
std::optional<std::string> currentDirectory();
// The current directory with "/" at its end, or "/" alone when it cannot be obtained.
std::string currentFolder();

// chdir: false when the folder cannot be made the current directory.
bool setCurrentDirectory(const std::string& path);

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
    // The identity of what the current entry leads to, after a symlink; nothing when it
    // cannot be looked up (a dangling link, for one).
    std::optional<FileIdentity> identity() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---------------------------------------------------------------- table files

// One dBASE table opened for update in place through the DBF layer, with the layer's file access
// going through a buffer of many records. Exactly the given path is opened, whatever its name.
// One table at a time.
class TableFile {
public:
    // Opens the table. handle() is null when the path is no regular file that can be opened for
    // reading and writing, when no write permission bit is set (read-only for every user, root
    // included), or when the DBF layer refuses the file.
    explicit TableFile(const std::string& path);
    // Closes the table if close() was not called.
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    DBFHandle handle() const;
    // The file's size when it was opened.
    std::uint64_t fileSize() const;
    // Header byte 0, and the record count as stored in header bytes 4 to 7.
    unsigned char version() const;
    std::uint32_t storedRecordCount() const;
    // True while no read, write, seek, flush or close of the file has failed.
    bool healthy() const;
    // Closes the DBF layer (writing back what it holds) and the file; false when any read, write,
    // seek, flush or close of the file failed since it was opened.
    bool close();

    struct State;

private:
    std::unique_ptr<State> state_;
    DBFHandle handle_ = nullptr;
};

// ---------------------------------------------------------------- work log

// "__Quorvex.txt" in the user's home folder: $HOME when it is set and absolute, else the home
// folder the password database gives. Nothing when neither names an absolute folder.
std::optional<std::string> workLogPath();

}  // namespace platform
