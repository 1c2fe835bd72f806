// Standard output and error of quorvex-cli, and the work log's text-file output for "--log -":
// lines go to standard output, whatever the path.
#pragma once

#include "platform/Platform.h"

// Each writes UTF-8 text; false when it did not reach the stream.
bool printOutput(std::string_view text);
void printError(std::string_view text);

class StandardOutputTextFile final : public platform::TextFileOutput {
public:
    bool create(const std::string&) override { return true; }
    bool writeLine(std::string_view line) override;
    bool close() override;
    std::string lastError() const override { return error_; }

private:
    std::string error_;
};
