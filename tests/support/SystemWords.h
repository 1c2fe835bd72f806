// The reasons the system layer gives for a missing name, as each system can tell it.
#pragma once

#ifdef _WIN32
inline constexpr const char* NO_SUCH_FILE = "файл не найден";
inline constexpr const char* NO_FOLDER_ON_THE_WAY = "путь не найден";
inline constexpr const char* A_FILE_ON_THE_WAY = "путь не найден";
#else
inline constexpr const char* NO_SUCH_FILE = "нет такого файла или папки";
inline constexpr const char* NO_FOLDER_ON_THE_WAY = "нет такого файла или папки";
inline constexpr const char* A_FILE_ON_THE_WAY = "часть пути — не папка";
#endif
