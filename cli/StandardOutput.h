// The work log's text-file output for "--log -": lines go to standard output, whatever the path.
#pragma once

#include "platform/Platform.h"

class StandardOutputTextFile final : public platform::TextFileOutput {
public:
    bool create(const std::string&) override { return true; }
    bool writeLine(std::string_view line) override;
    bool close() override;
    std::string lastError() const override { return error_; }

private:
    std::string error_;
};
