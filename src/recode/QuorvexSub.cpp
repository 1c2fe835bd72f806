// A recoding from the listed name to the last write, in the order it runs: where the table lies,
// its opening (and the rollback of a journal left beside it), the reading of its text, the
// decision, the writes of the transaction, and what the report hears of it.
#include "recode/QuorvexSub.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dbf/CodePageFile.h"
#include "dbf/FilesBeside.h"
#include "dbf/TableFile.h"
#include "recode/JobClaim.h"
#include "recode/JournalRollback.h"
#include "recode/MemoRecoding.h"
#include "recode/RecodeDecision.h"
#include "recode/RecodeTransaction.h"
#include "recode/TablePass.h"
#include "recode/ValuePlan.h"
#include "text/CodePageTables.h"
#include "text/Text.h"
#include "platform/System.h"

namespace {

// One recoding or check of a table: what it is given and what it finds out.
struct Recoding {
    const RecodeContext& context;
    recode::Storage& storage;
    RecodeDetails& details;
    std::string path;    // where the table really lies
    std::string folder;  // every file written for it lies inside this one
};

// Where the table really lies: its memo file, code-page file and journal are beside it there,
// not beside a symbolic link that leads to it.
std::string tableLocation(recode::Storage& storage, const std::string& listed)
{
    if (storage.nameType(listed) != platform::NameType::Link)
        return listed;
    return storage.realPath(listed).value_or(listed);
}

// The folder that every file written for the table lies in: the job's, or the table's own.
std::string writingFolder(const RecodeContext& context, const std::string& path)
{
    if (context.job != nullptr && !context.job->folder.empty())
        return context.job->folder;
    const std::string folder = platform::folderOf(path);
    return context.storage->realPath(folder.empty() ? "." : folder).value_or("");
}

// Whether the open file lies inside the folder; the reason in words when it does not.
bool checkInside(Recoding& r, platform::File& file, const std::string& name)
{
    if (platform::liesInside(file, r.folder))
        return true;
    r.details.problem = name + " лежит за пределами папки " + r.folder + ": не перекодируется";
    return false;
}

// Opens the table, inside the folder, and rolls back a journal left beside it. OpenFailed,
// Damaged, or Recoded when the table is open and as it was before any interrupted recoding.
int openTable(Recoding& r, platform::OpenedFile& table)
{
    table = r.storage.openForUpdate(r.path);
    if (!table.file) {
        r.details.problem = table.status == platform::OpenStatus::Locked ? TABLE_IN_USE : table.reason;
        switch (journalBeside(r.storage, r.path)) {
        case JournalBeside::None:
            break;
        case JournalBeside::Running:
            r.details.problem = TABLE_IN_USE;
            break;
        case JournalBeside::Unknown:
            r.details.problem += "; рядом журнал перекодировки " + journalPathOf(r.path)
                                 + ", идёт ли она сейчас, узнать не удалось";
            break;
        case JournalBeside::Left:
            // An interrupted recoding that cannot be rolled back now is no untouched table.
            r.details.problem += "; прерванная перекодировка не откачена, её журнал " + journalPathOf(r.path);
            return Damaged;
        }
        return OpenFailed;
    }
    if (!checkInside(r, *table.file, r.path))
        return OpenFailed;
    std::string reason;
    switch (rollBackJournal(r.storage, r.path, *table.file, r.folder, reason)) {
    case Rollback::Failed:
        r.details.problem = "прерванную перекодировку не удалось откатить: " + reason;
        return Damaged;
    case Rollback::Foreign:
    case Rollback::InUse:
        r.details.problem = reason;
        return OpenFailed;
    case Rollback::NoJournal:
    case Rollback::RolledBack:
        break;
    }
    return Recoded;
}

// What the recoding needs to know before it writes.
struct Preparation {
    platform::OpenedFile table;
    TableStructure structure;
    MemoPart memo;
    Scan scan;
    std::optional<TableRecoding> recoding;  // none when the table holds no text to recode
};

// Reads the table's structure, opens its memo file and reads all of its text: a result other
// than Recoded ends the recoding before it wrote anything.
int prepare(Recoding& r, Preparation& p, bool forUpdate, bool toDos)
{
    const RecodeOptions& options = r.context.options;
    std::string reason;
    if (readTableStructure(*p.table.file, p.structure, reason) != StructureStatus::Sound) {
        r.details.problem = reason;
        return OpenFailed;
    }
    r.details.languageDriver = p.structure.languageDriver();
    if (options.memo) {
        switch (openMemoFile(r.storage, r.path, p.structure, p.memo, forUpdate, reason)) {
        case MemoOpening::Failed:
            r.details.problem = reason;
            return OpenFailed;
        case MemoOpening::Missing:
            r.details.memoMissing = true;
            break;
        case MemoOpening::Opened:
            r.details.memoPath = p.memo.path;
            // At most one block number a record and field: no list grows past it.
            p.memo.textBlocks.reserve(static_cast<std::size_t>(p.structure.records) * p.structure.memoFields.size());
            break;
        case MemoOpening::None:
            break;
        }
    }
    const TableStructure& structure = p.structure;
    r.details.codePageFile = codePageFileBeside(r.path);
    if (structure.fieldCount == 0 || structure.records == 0 || (structure.textFields.empty() && !p.memo.file)) {
        r.details.reading.page = TextReading::AsciiOnly;  // no text at all
        return Recoded;
    }
    p.recoding.emplace(*p.table.file, structure, options.windowBytes, r.context.showsProgress);
    // A recoding to CP866 must find every letter it would lose, not only a sample's.
    p.scan.evidence.tallyBelowC0 = toDos;
    if (!p.recoding->scan(p.scan, p.memo)) {
        r.details.problem = p.recoding->reason();
        return OpenFailed;
    }
    p.recoding->releaseWindows();
    if (p.memo.file && !checkMemos(p.memo, options.windowBytes, p.scan.evidence, reason)) {
        r.details.problem = reason;
        return OpenFailed;
    }
    r.details.reading = readingOf(p.scan.evidence);
    return Recoded;
}

// Text of both pages: each value read on its own, and noted; false when a read failed.
bool readValues(Recoding& r, Preparation& p, ValuePlan& plan, bool dosToWindows)
{
    std::string reason;
    if (!planValues(*p.recoding, p.memo, r.context.options.windowBytes, dosToWindows, plan, reason)) {
        r.details.problem = reason;
        return false;
    }
    p.recoding->releaseWindows();
    RecodeDetails& details = r.details;
    details.valueByValue = true;
    details.valuesIn866 = plan.inPage[0];
    details.valuesIn1251 = plan.inPage[1];
    details.valuesUnclear = plan.unclear;
    return true;
}

// A table left as it was: why, and which of the outcomes that is.
int leftAsItWas(Recoding& r, const RecodeDecision& decision)
{
    r.details.whyLeft = decision.reason;
    return decision.alreadyInTarget ? AlreadyInTarget : NotInSourcePage;
}

// Text of both pages: only the values in the source page recoded. Recoded when the plan is made
// and followed from here on; otherwise why the table is left.
int planMixedTable(Recoding& r, Preparation& p, ValuePlan& plan, bool dosToWindows)
{
    if (!readValues(r, p, plan, dosToWindows))
        return OpenFailed;
    const RecodeDecision decision =
        decideMixed(plan.inSource(dosToWindows), plan.unclear, plan.lostLetters, dosToWindows);
    if (!decision.recode)
        return leftAsItWas(r, decision);
    r.details.valuesRecoded = plan.inSource(dosToWindows);
    p.recoding->recodeOnly(&plan.fields);
    p.memo.only = &plan.memos;
    return Recoded;
}

// What comes of a recoding that waited for another of the job with its files in hand: it
// begins again.
constexpr int BEGIN_AGAIN = -1000;

// Whether neither the table nor its memo file was recoded before in the job, and the memo file is
// not the table itself under another name, the claim on both taken; the reason in words when not,
// or BEGIN_AGAIN in `waited` when another recoding of the job had one in hand.
bool recodedOnce(Recoding& r, JobClaim& claim, platform::File& table, platform::File* memo, const std::string& memoPath,
                 bool& waited)
{
    const std::optional<platform::FileIdentity> tableIdentity = table.identity();
    const std::optional<platform::FileIdentity> memoIdentity =
        memo != nullptr ? memo->identity() : std::optional<platform::FileIdentity>();
    if (!tableIdentity || (memo != nullptr && !memoIdentity)) {
        r.details.problem = "не удалось узнать, тот ли это файл: "
                            + (tableIdentity ? memo->lastError() : table.lastError());
        return false;
    }
    if (memoIdentity == tableIdentity) {
        r.details.problem = "мемо-файл таблицы " + memoPath + " - это она сама";
        return false;
    }
    std::vector<platform::FileIdentity> files{*tableIdentity};
    if (memoIdentity)
        files.push_back(*memoIdentity);
    std::size_t recoded = 0;
    switch (claim.take(files, recoded)) {
    case JobClaim::Status::Taken:
        return true;
    case JobClaim::Status::Waited:
        waited = true;
        return false;
    case JobClaim::Status::Recoded:
        break;
    }
    r.details.problem = recoded == 0 ? "этот файл уже перекодирован в этом задании под другим именем"
                                     : "мемо-файл " + memoPath + " уже перекодирован в этом задании с другой таблицей";
    return false;
}

// The code-page file that the recoding rewrites, if any. One that is a link is left as it is:
// written through it would change a file elsewhere, replaced it would stop being the link.
std::optional<CodePageFile> codePageToRewrite(Recoding& r, bool dosToWindows)
{
    std::optional<CodePageFile> codePage =
        r.details.codePageFile ? codePageFileToRewrite(*r.details.codePageFile, dosToWindows) : std::nullopt;
    if (codePage && r.storage.nameType(codePage->path) != platform::NameType::RegularFile)
        codePage.reset();
    return codePage;
}

JournalHead journalHead(const Preparation& p, const std::optional<CodePageFile>& codePage)
{
    JournalHead head;
    head.tableSize = p.structure.fileSize;
    if (p.memo.file)
        head.memoName = platform::nameOf(p.memo.path);
    if (codePage) {
        head.codePageName = platform::nameOf(codePage->path);
        head.codePageText = codePage->text;
    }
    return head;
}

// The recoding given up after `failure`: OpenFailed when the table was never written, IoFailed
// when it was rolled back, Damaged when that failed.
int givenUp(Recoding& r, RecodeTransaction& transaction, const std::string& failure)
{
    const RecodeTransaction::Undo undo = transaction.rollBack(failure);
    r.details.problem = transaction.reason();
    switch (undo) {
    case RecodeTransaction::Undo::NothingWritten:
        return OpenFailed;
    case RecodeTransaction::Undo::RolledBack:
        return IoFailed;
    case RecodeTransaction::Undo::Damaged:
    case RecodeTransaction::Undo::Refused:
        break;
    }
    return Damaged;
}

// The table, its memo file and its code-page file rewritten, step by step of the transaction.
int recodeInPlace(Recoding& r, Preparation& p, bool dosToWindows)
{
    const std::size_t windowBytes = r.context.options.windowBytes;
    platform::File* memo = p.memo.file.get();
    const std::optional<CodePageFile> codePage = codePageToRewrite(r, dosToWindows);
    RecodeTransaction transaction(r.context, r.path, r.folder, *p.table.file, memo, p.memo.layout.fileSize);
    if (!transaction.begin(journalHead(p, codePage), codePage))
        return givenUp(r, transaction, transaction.reason());

    const ByteTable& translation = dosToWindows ? codepages::OEM_TO_ANSI : codepages::ANSI_TO_OEM;
    TableRecoding& recoding = *p.recoding;
    unsigned char header[TABLE_HEADER_BYTES];
    std::memcpy(header, p.structure.header, TABLE_HEADER_BYTES);
    updateHeader(header, dosToWindows);
    const char* headerBefore = reinterpret_cast<const char*>(p.structure.header);
    const char* headerAfter = reinterpret_cast<const char*>(header);
    std::string reason;
    const bool tableJournalled = recoding.journalWindows(translation, transaction);
    recoding.releaseWindows();
    if (!tableJournalled)
        return givenUp(r, transaction, recoding.reason());
    bool changed = false;
    if ((memo != nullptr && !journalMemos(p.memo, translation, windowBytes, transaction, reason))
        || !transaction.journal(JournalTarget::Table, 0, headerBefore, headerAfter, TABLE_HEADER_BYTES, changed)
        || !transaction.commit())
        return givenUp(r, transaction, reason.empty() ? transaction.reason() : reason);

    if (!recoding.writeWindows(translation, transaction))
        return givenUp(r, transaction, recoding.reason());
    recoding.releaseWindows();
    if (memo != nullptr && !writeMemos(p.memo, translation, windowBytes, transaction, reason))
        return givenUp(r, transaction, reason);
    if (!transaction.writeHeader(headerAfter, TABLE_HEADER_BYTES) || !transaction.finish())
        return givenUp(r, transaction, transaction.reason());
    return Recoded;
}

// Header byte 28: the table has a structural index (FoxPro's .cdx, dBASE's production .mdx).
constexpr std::size_t TABLE_FLAGS_BYTE = 28;
constexpr unsigned char STRUCTURAL_INDEX_FLAG = 0x01;

// The index files beside the table: their keys hold the text as it was before the recoding.
void noteIndexFiles(RecodeDetails& details, const std::string& path, const TableStructure& structure)
{
    details.indexFiles = findAllBeside(path, {".cdx", ".mdx", ".idx", ".ndx", ".ntx"});
    const bool structural = (structure.header[TABLE_FLAGS_BYTE] & STRUCTURAL_INDEX_FLAG) != 0;
    const auto isStructural = [](const std::string& file) {
        const std::string extension = asciiLower(file.substr(file.size() - 4));
        return extension == ".cdx" || extension == ".mdx";
    };
    details.structuralIndexMissing =
        structural && std::none_of(details.indexFiles.begin(), details.indexFiles.end(), isStructural);
}

int runRecoding(Recoding& r, bool dosToWindows)
{
    // Let go after the files are closed.
    JobClaim claim(r.context.job);
    Preparation p;
    if (const int result = openTable(r, p.table); result != Recoded)
        return result;
    if (const int result = prepare(r, p, true, !dosToWindows); result != Recoded)
        return result;
    if (!p.recoding || !p.scan.changes())
        return NothingToRecode;
    platform::File& table = *p.table.file;
    platform::File* memo = p.memo.file.get();
    // Before the text is weighed: a memo file another table of the job recoded makes this
    // table's text read as both pages, which is no reason to call it converted already.
    if (memo != nullptr && !checkInside(r, *memo, "мемо-файл " + p.memo.path))
        return OpenFailed;
    bool waited = false;
    if (!recodedOnce(r, claim, table, memo, p.memo.path, waited))
        return waited ? BEGIN_AGAIN : OpenFailed;
    const RecodeDecision decision = decideRecoding(
        r.details.reading, {p.structure.languageDriver(), pageOfCodePageFile(r.details.codePageFile)}, dosToWindows);
    const bool force = r.context.options.force;
    if (!force && !decision.recode)
        return leftAsItWas(r, decision);
    ValuePlan plan;
    if (!force && decision.valueByValue) {
        if (const int result = planMixedTable(r, p, plan, dosToWindows); result != Recoded)
            return result;
    }
    if (const int result = recodeInPlace(r, p, dosToWindows); result != Recoded)
        return result;
    noteIndexFiles(r.details, r.path, p.structure);
    claim.succeeded();
    // Everything is durable by now: a failing close loses nothing.
    table.close();
    if (memo != nullptr)
        memo->close();
    return Recoded;
}

int runCheck(Recoding& r)
{
    Preparation p;
    if (r.storage.nameExists(journalPathOf(r.path))) {
        r.folder = writingFolder(r.context, r.path);
        if (const int result = openTable(r, p.table); result != Recoded)
            return result;
    } else {
        p.table = r.storage.openForReading(r.path);
        if (!p.table.file) {
            r.details.problem = p.table.reason;
            return OpenFailed;
        }
    }
    int result = prepare(r, p, false, false);
    if (result == Recoded)
        noteIndexFiles(r.details, r.path, p.structure);
    // Text of both pages: how many values are in each.
    if (result == Recoded && r.details.reading.page == TextReading::Mixed) {
        ValuePlan plan;
        if (!readValues(r, p, plan, true))
            return OpenFailed;
    }
    return result;
}

}  // namespace

RecodeOutcome recodeTable(const std::string& listed, bool dosToWindows, const RecodeContext& context)
{
    RecodeOutcome outcome;
    Recoding r{context, *context.storage, outcome.details, tableLocation(*context.storage, listed), ""};
    // Found once: the folder the table was opened in is the one every later write lies in.
    r.folder = writingFolder(context, r.path);
    while ((outcome.result = runRecoding(r, dosToWindows)) == BEGIN_AGAIN)
        outcome.details = RecodeDetails{};
    return outcome;
}

RecodeOutcome checkTable(const std::string& listed, const RecodeContext& context)
{
    RecodeOutcome outcome;
    Recoding r{context, *context.storage, outcome.details, tableLocation(*context.storage, listed), ""};
    outcome.result = runCheck(r);
    return outcome;
}

std::vector<RecodeOutcome> recodeTables(const std::vector<std::string>& listed, bool dosToWindows,
                                        const RecodeContext& context)
{
    std::vector<RecodeOutcome> outcomes;
    for (const std::string& table : listed)
        outcomes.push_back(recodeTable(table, dosToWindows, context));
    return outcomes;
}

int QUORVEXSUB(const std::string& path, bool dosToWindows) { return recodeTable(path, dosToWindows, {}).result; }

int CHECKTABLE(const std::string& path) { return checkTable(path, {}).result; }

std::string journalOfListedTable(const std::string& listed)
{
    return journalPathOf(tableLocation(recode::systemStorage(), listed));
}

std::string tableUnitOf(const std::string& listed)
{
    recode::Storage& storage = recode::systemStorage();
    const std::string path = tableLocation(storage, listed);
    const std::string folder = platform::folderOf(path);
    const std::string name = platform::nameOf(path);
    const std::size_t dot = name.rfind('.');
    return storage.realPath(folder.empty() ? "." : folder).value_or(folder) + '/'
           + (dot == std::string::npos ? name : name.substr(0, dot));
}
