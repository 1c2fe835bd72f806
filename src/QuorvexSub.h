// The recoding engine: one table in place, one value at a time.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Recodes every text field of every record of the table in place: DOS (866) to Windows (1251)
// when dosToWindows is true, the other way when false. Returns a RecodeResult.
int QUORVEXSUB(const std::string& path, bool dosToWindows);

// Windows (1251) to DOS (866) and back. The result fills all of `result`: the converted text
// without the argument's trailing blanks, stopped at the argument's first NUL, then a NUL and
// blanks; when the text does not fit, its first result.size() characters and no NUL. Both return
// the length of the converted text, which is where its NUL stands when it fits.
std::size_t ANSI2OEM(std::string_view text, std::span<char> result);
std::size_t OEM2ANSI(std::string_view text, std::span<char> result);
