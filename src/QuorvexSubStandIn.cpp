// TEMPORARY stand-in for the recoding engine, so that job control links and its tests run.
// It only classifies the table from its header and writes nothing. Dropped when the engine lands.
#include <array>
#include <cstdio>
#include <memory>

#include "JobSettings.h"
#include "QuorvexSub.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

unsigned littleEndian(const unsigned char* bytes, int count)
{
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value * 256 + bytes[i];
    return value;
}

}  // namespace

int QUORVEXSUB(const std::string& path, bool)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb+"));
    if (!file)
        return OpenFailed;
    std::array<unsigned char, 32> header {};
    if (std::fread(header.data(), 1, header.size(), file.get()) != header.size())
        return OpenFailed;
    const unsigned records = littleEndian(&header[4], 4);
    const unsigned headerLength = littleEndian(&header[8], 2);
    bool textField = false;
    std::array<unsigned char, 32> field {};
    for (unsigned offset = 32; offset + 32 <= headerLength; offset += 32) {
        if (std::fread(field.data(), 1, field.size(), file.get()) != field.size() || field[0] == 0x0D)
            break;
        textField = textField || (field[11] != 'N' && field[11] != 'F' && field[11] != 'D');
    }
    return textField && records > 0 ? Recoded : NothingToRecode;
}
