/*
 * Turns the arguments into a CommandLine, or into the reason they are wrong. parseCommandLine()
 * goes through them once, noting options, paths and the number of directions, and judges the
 * combination only at the end, so that options may stand in any order. asksForUtf8() scans the
 * same arguments on its own, and main() calls it first, because a usage error already has to be
 * written in the chosen encoding. The two must agree on what "--" ends and on --log taking the
 * next argument: an option with a value added to one has to be added to the other.
 */
#include "CommandLine.h"

// Every line within 79 columns, so that an 80-column console wraps none.
const char* const USAGE_TEXT =
    "Использование:\n"
    "  quorvex-cli (--to-windows | --to-dos) [--mass] [--list] [--force] [--no-memo]\n"
    "              [--log ФАЙЛ] [--utf8] ПУТЬ\n"
    "  quorvex-cli --check [--mass] [--utf8] ПУТЬ\n"
    "  quorvex-cli --help | --version\n"
    "\n"
    "Перекодирует на месте текстовые поля таблиц dBASE (.dbf) и текст их мемо-файлов\n"
    "(.dbt, .fpt). Перекодируется только русский текст в исходной кодировке:\n"
    "таблица, текст которой уже в нужной кодировке, в UTF-8, в KOI8-R или в\n"
    "кодировке другого языка, остаётся как была и считается не нуждающейся в\n"
    "конвертации (отчёт говорит почему); метка кодировки в заголовке (байт 29) и\n"
    "файл .cpg рядом с таблицей меняются вместе с текстом, индексные файлы\n"
    "называются для перестройки. С --mass обрабатываются все таблицы папки, сколько\n"
    "бы их ни было (программа quorvex берёт в одно задание не больше 2000).\n"
    "  --to-windows  из кодировки DOS (866) в кодировку Windows (1251)\n"
    "  --to-dos      из кодировки Windows (1251) в кодировку DOS (866)\n"
    "  --mass        ПУТЬ - папка: все таблицы .dbf в ней и во вложенных папках\n"
    "  --list        только вывести список таблиц задания, ничего не меняя\n"
    "  --force       перекодировать, как бы ни читался текст\n"
    "                (для таблицы, заведомо записанной не в той кодировке)\n"
    "  --no-memo     не трогать мемо-файлы таблиц\n"
    "  --check       ничего не менять: для каждой таблицы вывести, как читается её\n"
    "                текст (CP866, CP1251, UTF-8, KOI8-R, другая кодировка, ...), её\n"
    "                метку кодировки, файл .cpg и индексные файлы\n"
    "  --log ФАЙЛ    записать протокол работы в ФАЙЛ (\"-\" - на стандартный вывод)\n"
    "  --utf8        выводить в канал или файл текст в UTF-8 с концами строк LF\n"
    "                (в Windows без него вывод в канал или файл идёт в кодировке\n"
    "                консоли, обычно 866, с CR LF; в Linux вывод всегда в UTF-8)\n"
    "  --            дальше только ПУТЬ, даже если он начинается с \"-\"\n"
    "\n"
    "Ctrl+C останавливает задание, когда текущая таблица перекодирована до конца\n"
    "(код выхода 130).\n";

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    CommandLine& line = parsed.commandLine;
    // Counts occurrences, not different directions: "--to-dos --to-dos" gives 2 and is refused
    // just as both directions together are.
    int directions = 0;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as paths, and after "--" so does everything, even
        // "--mass". The empty() test must stay ahead of front(), which needs a character.
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            // Returns before the checks below, so help needs neither direction nor path. Order
            // matters against errors: "--help --bad" shows the help, while "--bad --help" stops at
            // the unknown option.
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
        } else if (argument == "--force") {
            line.force = true;
        } else if (argument == "--no-memo") {
            line.memo = false;
        } else if (argument == "--utf8") {
            // Taken before parsing: asksForUtf8().
        } else if (argument == "--check") {
            line.action = CommandLine::Action::Check;
        } else if (argument == "--log") {
            if (i + 1 == arguments.size()) {
                parsed.error = "после --log нужно имя файла протокола";
                return parsed;
            }
            // Takes the next argument whatever it looks like: "--log --list" names a file "--list"
            // and does not ask for the list. The ++i keeps the loop from reading the name again as
            // an option or path.
            line.logFile = arguments[++i];
        } else {
            parsed.error = "неизвестный параметр " + argument;
            return parsed;
        }
    }
    // The first test that fails gives the error, so a missing direction is reported before a
    // missing path. The path is filled in only when all of them pass. logFile is tested for being
    // present, so even an empty name counts as --log.
    if (line.action == CommandLine::Action::Check && (directions != 0 || line.listOnly || line.logFile || line.force))
        parsed.error = "--check не сочетается с направлением, --list, --force и --log";
    else if (line.action != CommandLine::Action::Check && directions != 1)
        parsed.error = "нужно указать ровно одно направление: --to-windows или --to-dos";
    else if (paths.size() != 1)
        parsed.error = paths.empty() ? "не указан путь к таблице или папке" : "нужно указать ровно один путь";
    else
        line.path = paths.front();
    return parsed;
}

bool asksForUtf8(const std::vector<std::string>& arguments)
{
    // Unknown options are passed over here, since parseCommandLine() reports them later and that
    // report needs the answer too.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--")
            return false;
        if (arguments[i] == "--utf8")
            return true;
        // Without this skip, "--log --utf8" would switch the encoding although it names a file.
        // When --log comes last, i only moves past the end and the loop stops.
        if (arguments[i] == "--log")
            ++i;  // its file name
    }
    return false;
}
