// Standard output and error of the front end: everything it writes there (UTF-8), and whether
// all of it got out.
#pragma once

#include <string>
#include <string_view>

#include "platform/WorkLog.h"

// Writes the bytes to standard output (buffered): false once anything written so far failed.
bool writeStandardOutput(std::string_view bytes);
// Sends on what is buffered: false when anything written to standard output so far failed
// (full, closed), whose reason standardOutputError() then gives.
bool flushStandardOutput();
const std::string& standardOutputError();
// Writes the text to standard error, after what stands in standard output's buffer.
void writeStandardError(std::string_view text);

// The work log's text-file output for "--log -": lines go to standard output, whatever the path.
class StandardOutputTextFile final : public platform::TextFileOutput {
public:
    bool create(const std::string&) override { return true; }
    bool writeLine(std::string_view line) override;
    bool close() override;
    std::string lastError() const override { return standardOutputError(); }
};
