// Transitional: the DBF layer over a window of the file (to be replaced by the portable table file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <shapefil.h>

#include "platform/Platform.h"

namespace platform {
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

}  // namespace platform
