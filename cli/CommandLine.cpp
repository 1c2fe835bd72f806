#include "CommandLine.h"

const char* const USAGE_TEXT =
    "Использование:\n"
    "  quorvex-cli (--to-windows | --to-dos) [--mass] [--list] [--log ФАЙЛ] ПУТЬ\n"
    "  quorvex-cli --help | --version\n"
    "\n"
    "Перекодирует на месте текстовые поля таблиц dBASE (.dbf).\n"
    "  --to-windows  из кодировки DOS (866) в кодировку Windows (1251)\n"
    "  --to-dos      из кодировки Windows (1251) в кодировку DOS (866)\n"
    "  --mass        ПУТЬ - папка: все таблицы .dbf в ней и во вложенных папках\n"
    "  --list        только вывести список таблиц задания, ничего не меняя\n"
    "  --log ФАЙЛ    записать протокол работы в ФАЙЛ (\"-\" - на стандартный вывод)\n"
    "  --            дальше только ПУТЬ, даже если он начинается с \"-\"\n";

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    CommandLine& line = parsed.commandLine;
    int directions = 0;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            line.action = CommandLine::Action::Help;
            return parsed;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return parsed;
        } else if (argument == "--to-windows") {
            line.direction = RecodeDirection::DosToWindows;
            ++directions;
        } else if (argument == "--to-dos") {
            line.direction = RecodeDirection::WindowsToDos;
            ++directions;
        } else if (argument == "--mass") {
            line.mode = ProcessingMode::MassProcessing;
        } else if (argument == "--list") {
            line.listOnly = true;
        } else if (argument == "--log") {
            if (i + 1 == arguments.size()) {
                parsed.error = "после --log нужно имя файла протокола";
                return parsed;
            }
            line.logFile = arguments[++i];
        } else {
            parsed.error = "неизвестный параметр " + argument;
            return parsed;
        }
    }
    if (directions != 1)
        parsed.error = "нужно указать ровно одно направление: --to-windows или --to-dos";
    else if (paths.size() != 1)
        parsed.error = paths.empty() ? "не указан путь к таблице или папке" : "нужно указать ровно один путь";
    else
        line.path = paths.front();
    return parsed;
}
