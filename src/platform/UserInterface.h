// What a user interface installs for the routines: the window shell, the dialog service, the
// open-file dialog and the job progress, put in place at run time by a scoped guard
// (InstalledServices). The Qt or Win32 desktop, the console front end and tests' scripted fakes
// install theirs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
    std::string initialName;  // pre-filled file name
    unsigned flags = 0;       // PICK_PATHMUSTEXIST or PICK_FILEMUSTEXIST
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
    // A search for a job's tables has found `count` of them so far (0 as it begins);
    // stopRequested() ends it.
    virtual void tablesFound(int count) { (void)count; }
    // The search has ended: what it showed goes away, and a stop asked for during it is
    // forgotten.
    virtual void searchEnded() {}
};

// ---------------------------------------------------------------- installed services

struct Services {
    WindowShell* shell = nullptr;
    DialogService* dialog = nullptr;
    OpenFileDialog* openFileDialog = nullptr;
    JobProgress* progress = nullptr;  // none installed: nothing shown, never stopped
};

// Installs the services given for the life of the object (those left null stay as they are
// installed) and puts back the ones it replaced when it ends. Guards end in the reverse order
// of their making, as scoped objects do.
class InstalledServices {
public:
    explicit InstalledServices(const Services& services);
    ~InstalledServices();
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

private:
    Services previous_;
};

WindowShell& shell();
DialogService& dialog();
OpenFileDialog& openFileDialog();
JobProgress& progress();

// The message-box service as the routines use it: titled "Quorvex", owned by the frame window,
// BOX_TASKMODAL added unless BOX_SYSTEMMODAL is given.
int messageBox(const std::string& text, unsigned style);

}  // namespace platform
