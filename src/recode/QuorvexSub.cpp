// A recoding from the listed name to the last write, in the order it runs: where the table lies,
// its opening (and the rollback of a journal left beside it), the reading of its text, the
// decision, the writes of the transaction, and what the report hears of it.
#include "recode/QuorvexSub.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "dbf/CodePageFile.h"
#include "dbf/FilesBeside.h"
#include "dbf/TableFile.h"
#include "recode/GroupJournal.h"
#include "recode/GroupRollback.h"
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

// What the group journals in the table's folder left for it, once every table they hold that
// could be was put back: looked at once a job for each folder, before any of its tables opens.
std::optional<FolderJournals::Left> leftInFolder(Recoding& r)
{
    const std::string folder = platform::folderOf(r.path);
    const std::string name = platform::nameOf(r.path);
    const auto leftFor = [&](const FolderJournals& journals) {
        const FolderJournals::Left* left = journals.find(name);
        return left != nullptr ? std::optional<FolderJournals::Left>(*left) : std::nullopt;
    };
    RecodeJob* job = r.context.job;
    if (job == nullptr)
        return leftFor(rollBackGroupJournals(r.storage, folder, r.folder));
    const std::lock_guard<std::mutex> lock(job->journalsGuard);
    // By the folder as named, and by its real path where two names lead to one folder.
    auto lookedAt = job->foldersLookedAt.find(folder);
    if (lookedAt == job->foldersLookedAt.end()) {
        const std::string real = r.storage.realPath(folder.empty() ? "." : folder).value_or(folder);
        lookedAt = job->foldersLookedAt.find(real);
        if (lookedAt == job->foldersLookedAt.end()) {
            lookedAt = job->foldersLookedAt.emplace(real, rollBackGroupJournals(r.storage, folder, r.folder)).first;
            // What cut-off runs left half made, removed with one look at the folder for all its tables.
            r.storage.removeStaleIn(folder, ".qvjournal");
        }
        lookedAt = job->foldersLookedAt.emplace(folder, lookedAt->second).first;
    }
    return leftFor(lookedAt->second);
}

// Opens the table, inside the folder, and rolls back a journal left beside it (`opens` false:
// only what the group journals of its folder left for it). OpenFailed,
// Damaged, or Recoded when the table is open and as it was before any interrupted recoding.
int openTable(Recoding& r, platform::OpenedFile& table, bool opens = true)
{
    if (const std::optional<FolderJournals::Left> left = leftInFolder(r)) {
        r.details.problem = left->reason;
        return left->damaged ? Damaged : OpenFailed;
    }
    if (!opens)
        return Recoded;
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

// Reads the table's structure and opens its memo file: a result other than Recoded ends the
// recoding before it wrote anything; p.recoding is left empty when the table holds no text.
int prepareStructure(Recoding& r, Preparation& p, bool forUpdate)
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
    return Recoded;
}

// Reads all of the table's text and its memos' (journalling the table's as it reads, when
// `journalling` says so): false when a read failed.
bool readText(Recoding& r, Preparation& p, bool toDos, TableRecoding::Journalling* journalling = nullptr)
{
    // A recoding to CP866 must find every letter it would lose, not only a sample's.
    p.scan.evidence.tallyBelowC0 = toDos;
    if (!p.recoding->scan(p.scan, p.memo, journalling)) {
        r.details.problem = p.recoding->reason();
        return false;
    }
    p.recoding->releaseWindows();
    std::string reason;
    if (p.memo.file && !checkMemos(p.memo, r.context.options.windowBytes, p.scan.evidence, reason)) {
        r.details.problem = reason;
        return false;
    }
    r.details.reading = readingOf(p.scan.evidence);
    return true;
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
                 bool mayWait, bool& waited, bool& busy)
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
    switch (claim.take(files, recoded, mayWait)) {
    case JobClaim::Status::Taken:
        return true;
    case JobClaim::Status::Waited:
        waited = true;
        return false;
    case JobClaim::Status::Busy:
        busy = true;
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

// A table's recoding from its opening to its last write, the transaction's steps in turn: on
// its own, or as one of a group whose journal they share.
struct TableInHand {
    RecodeOutcome outcome;
    Recoding r;
    JobClaim claim;  // let go after the files are closed
    Preparation p;
    ValuePlan plan;
    std::optional<RecodeTransaction> transaction;
    unsigned char header[TABLE_HEADER_BYTES] = {};  // as the recoding leaves it

    TableInHand(const RecodeContext& context, const std::string& listed)
        : r{context, *context.storage, outcome.details, tableLocation(*context.storage, listed), ""}, claim(context.job)
    {
        // Found once: the folder the table was opened in is the one every later write lies in.
        r.folder = writingFolder(context, r.path);
    }
};

// The byte table of the direction.
const ByteTable& translationOf(bool dosToWindows)
{
    return dosToWindows ? codepages::OEM_TO_ANSI : codepages::ANSI_TO_OEM;
}

// What comes of a table of a group whose files another recoding of the job has in hand: the
// group's tables are finished first, and it is recoded on its own after them.
constexpr int IN_OTHER_HANDS = -1001;
// What comes of a table of a group when the group's journal cannot be made: the same.
constexpr int NO_GROUP_JOURNAL = -1002;

// Step 1 of the transaction begun, in the group's journal when there is one, before the table's
// text is read: from then on no other run writes the table (the journal's name beside it is this
// recoding's), and the reading may journal what it reads. Recoded when begun.
int beginInPlace(TableInHand& t, bool dosToWindows, GroupJournal* group)
{
    Recoding& r = t.r;
    Preparation& p = t.p;
    const std::optional<CodePageFile> codePage = codePageToRewrite(r, dosToWindows);
    std::memcpy(t.header, p.structure.header, TABLE_HEADER_BYTES);
    updateHeader(t.header, dosToWindows);
    const auto headerText = [](const unsigned char* header) {
        return std::string(reinterpret_cast<const char*>(header), TABLE_HEADER_BYTES);
    };
    const SectionProof proof{platform::nameOf(r.path), headerText(p.structure.header), headerText(t.header)};
    RecodeTransaction& transaction = t.transaction.emplace(r.context, r.path, r.folder, *p.table.file,
                                                           p.memo.file.get(), p.memo.layout.fileSize, group);
    if (!transaction.begin(journalHead(p, codePage), codePage, proof))
        return givenUp(r, transaction, transaction.reason());
    return Recoded;
}

// The rest of step 1: the table's windows, unless the reading journalled them, the memos and the
// header journalled, and the journal committed. Recoded when committed.
int journalInPlace(TableInHand& t, bool dosToWindows, bool tableJournalled)
{
    Recoding& r = t.r;
    Preparation& p = t.p;
    RecodeTransaction& transaction = *t.transaction;
    const std::size_t windowBytes = r.context.options.windowBytes;
    platform::File* memo = p.memo.file.get();
    const ByteTable& translation = translationOf(dosToWindows);
    TableRecoding& recoding = *p.recoding;
    const char* headerBefore = reinterpret_cast<const char*>(p.structure.header);
    const char* headerAfter = reinterpret_cast<const char*>(t.header);
    std::string reason;
    if (!tableJournalled) {
        tableJournalled = recoding.journalWindows(translation, transaction);
        recoding.releaseWindows();
        if (!tableJournalled)
            return givenUp(r, transaction, recoding.reason());
    }
    bool changed = false;
    if ((memo != nullptr && !journalMemos(p.memo, translation, windowBytes, transaction, reason))
        || !transaction.journal(JournalTarget::Table, 0, headerBefore, headerAfter, TABLE_HEADER_BYTES, changed)
        || !transaction.commit())
        return givenUp(r, transaction, reason.empty() ? transaction.reason() : reason);
    return Recoded;
}

// Steps 2 and 3: the table's and memo file's windows and the header written in place, and the
// code-page file put in; on its own, the recoding is then done.
int writeInPlace(TableInHand& t, bool dosToWindows)
{
    Recoding& r = t.r;
    const ByteTable& translation = translationOf(dosToWindows);
    TableRecoding& recoding = *t.p.recoding;
    RecodeTransaction& transaction = *t.transaction;
    platform::File* memo = t.p.memo.file.get();
    std::string reason;
    if (!recoding.writeWindows(translation, transaction))
        return givenUp(r, transaction, recoding.reason());
    recoding.releaseWindows();
    if (memo != nullptr && !writeMemos(t.p.memo, translation, r.context.options.windowBytes, transaction, reason))
        return givenUp(r, transaction, reason);
    if (!transaction.writeHeader(reinterpret_cast<const char*>(t.header), TABLE_HEADER_BYTES) || !transaction.finish())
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

// The table opened, read and weighed, and (when it is to be recoded) journalled: Recoded then,
// the transaction committed; any other result ends the recoding.
int journalTable(TableInHand& t, bool dosToWindows, GroupJournal* group)
{
    Recoding& r = t.r;
    Preparation& p = t.p;
    if (const int result = openTable(r, p.table); result != Recoded)
        return result;
    if (const int result = prepareStructure(r, p, true); result != Recoded)
        return result;
    if (!p.recoding)
        return NothingToRecode;
    platform::File& table = *p.table.file;
    platform::File* memo = p.memo.file.get();
    // Before the text is weighed: a memo file another table of the job recoded makes this
    // table's text read as both pages, which is no reason to call it converted already.
    if (memo != nullptr && !checkInside(r, *memo, "мемо-файл " + p.memo.path))
        return OpenFailed;
    bool waited = false;
    bool busy = false;
    if (!recodedOnce(r, t.claim, table, memo, p.memo.path, group == nullptr, waited, busy))
        return waited ? BEGIN_AGAIN : busy ? IN_OTHER_HANDS : OpenFailed;
    std::string reason;
    if (group != nullptr && !group->created()
        && !group->create(platform::folderOf(r.path), holderOf(r.context), true, reason))
        return NO_GROUP_JOURNAL;
    if (const int result = beginInPlace(t, dosToWindows, group); result != Recoded)
        return result;
    RecodeTransaction& transaction = *t.transaction;
    // Read once: where its first window already reads as text to recode, the table is journalled
    // as it is read; should the whole say otherwise, the journal is only dropped.
    const TableMarks marks{p.structure.languageDriver(), pageOfCodePageFile(r.details.codePageFile)};
    const bool force = r.context.options.force;
    TableRecoding::Journalling journalling{
        transaction, translationOf(dosToWindows),
        [&] { return force || decideRecoding(readingOf(p.scan.evidence), marks, dosToWindows).recode; }};
    if (!readText(r, p, !dosToWindows, &journalling))
        return givenUp(r, transaction, r.details.problem);
    // Left before a byte of the table was written: the journal goes.
    const auto left = [&](int result) {
        transaction.abandon();
        return result;
    };
    if (!p.scan.changes())
        return left(NothingToRecode);
    const RecodeDecision decision = decideRecoding(r.details.reading, marks, dosToWindows);
    if (!force && !decision.recode)
        return left(leftAsItWas(r, decision));
    if (!force && decision.valueByValue) {
        if (const int result = planMixedTable(r, p, t.plan, dosToWindows); result != Recoded)
            return left(result);
    }
    // What the reading counted is weighed: a group keeps many tables in hand.
    p.scan = Scan{};
    return journalInPlace(t, dosToWindows, journalling.journalled);
}

// What is left once the recoding is done.
void tableRecoded(TableInHand& t)
{
    noteIndexFiles(t.r.details, t.r.path, t.p.structure);
    t.claim.succeeded();
    // Everything is durable by now: a failing close loses nothing.
    t.p.table.file->close();
    if (t.p.memo.file)
        t.p.memo.file->close();
}

int runRecoding(TableInHand& t, bool dosToWindows)
{
    if (const int result = journalTable(t, dosToWindows, nullptr); result != Recoded)
        return result;
    if (const int result = writeInPlace(t, dosToWindows); result != Recoded)
        return result;
    tableRecoded(t);
    return Recoded;
}

int runCheck(Recoding& r)
{
    Preparation p;
    r.folder = writingFolder(r.context, r.path);
    const bool journalBeside = r.storage.nameExists(journalPathOf(r.path));
    if (const int result = openTable(r, p.table, journalBeside); result != Recoded)
        return result;
    if (!journalBeside) {
        p.table = r.storage.openForReading(r.path);
        if (!p.table.file) {
            r.details.problem = p.table.reason;
            return OpenFailed;
        }
    }
    int result = prepareStructure(r, p, false);
    if (result == Recoded && p.recoding && !readText(r, p, false))
        result = OpenFailed;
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

// Tables of one folder recoded together: their journals sections of one group journal, made
// durable with one sync (and its name with one folder sync) before the first of them is written,
// their done marks with one more once all are; between the two, each table and memo file synced
// on its own, as alone. Each table is whole or as it was all the same: one that fails is rolled
// back on its own, its section marked done; a sync of the group's that fails gives up every
// table it stands for.
class TableGroup {
public:
    TableGroup(const RecodeContext& context, bool dosToWindows)
        : context_(context), dosToWindows_(dosToWindows), journal_(*context.storage)
    {
    }
    ~TableGroup() { finish(); }
    TableGroup(const TableGroup&) = delete;
    TableGroup& operator=(const TableGroup&) = delete;

    // Whether a table may still be journalled in the group: not once its journal could not be made.
    bool usable() const { return usable_; }
    GroupJournal& journal() { return journal_; }
    void unusable() { usable_ = false; }
    // A table journalled, its outcome to be set once it is done.
    void add(std::unique_ptr<TableInHand> t, RecodeOutcome* outcome) { tables_.push_back({std::move(t), outcome}); }

    // Every table in hand written, durably, and done: then its outcome is set.
    void finish()
    {
        if (!tables_.empty())
            writeAll();
        for (InHand& table : tables_) {
            if (table.t->outcome.result == Recoded)
                tableRecoded(*table.t);
            *table.outcome = std::move(table.t->outcome);
        }
        tables_.clear();
        endJournal();
    }

private:
    struct InHand {
        std::unique_ptr<TableInHand> t;
        RecodeOutcome* outcome;
    };

    // Gives up every table still under way after the group's step failed.
    void giveUpAll(const std::string& failure)
    {
        for (InHand& table : tables_) {
            if (table.t->outcome.result == Recoded)
                table.t->outcome.result = givenUp(table.t->r, *table.t->transaction, failure);
        }
    }

    void writeAll()
    {
        std::string reason;
        // Invariant 4 for them all: the sections and the journal's name durable.
        if (!journal_.makeDurable(reason))
            return giveUpAll(reason);
        bool codePagesPut = false;
        for (InHand& table : tables_) {
            table.t->outcome.result = writeInPlace(*table.t, dosToWindows_);
            codePagesPut = codePagesPut || table.t->transaction->rewritesCodePage();
        }
        // Invariant 7: the code-page files' new names durable before any done mark is written.
        const std::string folder = platform::folderOf(journal_.path());
        if (codePagesPut && !context_.storage->syncFolder(folder))
            return giveUpAll("файл кодовой страницы не заменён: его папка не записана на диск");
        for (InHand& table : tables_) {
            RecodeTransaction& transaction = *table.t->transaction;
            if (table.t->outcome.result == Recoded && !transaction.markDone())
                table.t->outcome.result = givenUp(table.t->r, transaction, transaction.reason());
        }
        // Invariant 10: the done marks, durable with one sync.
        if (!journal_.makeDurable(reason))
            return giveUpAll(reason);
        for (InHand& table : tables_) {
            if (table.t->outcome.result == Recoded)
                table.t->transaction->settle();
        }
    }

    // No journal is left once its tables are done, unless one of them could not be rolled back.
    void endJournal()
    {
        if (!journal_.created())
            return;
        std::string reason;
        if (journal_.kept() || !journal_.remove(reason))
            journal_.letGo();
    }

    const RecodeContext& context_;
    bool dosToWindows_;
    GroupJournal journal_;
    std::vector<InHand> tables_;
    bool usable_ = true;
};

}  // namespace

RecodeOutcome recodeTable(const std::string& listed, bool dosToWindows, const RecodeContext& context)
{
    while (true) {
        TableInHand t(context, listed);
        t.outcome.result = runRecoding(t, dosToWindows);
        if (t.outcome.result != BEGIN_AGAIN)
            return std::move(t.outcome);
    }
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
    std::vector<RecodeOutcome> outcomes(listed.size());
    // Without a job, each table's look at its folder's group journals would find the group's own.
    if (context.job == nullptr) {
        for (std::size_t i = 0; i < listed.size(); ++i)
            outcomes[i] = recodeTable(listed[i], dosToWindows, context);
        return outcomes;
    }
    TableGroup group(context, dosToWindows);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        auto t = std::make_unique<TableInHand>(context, listed[i]);
        const int result = group.usable() ? journalTable(*t, dosToWindows, &group.journal()) : BEGIN_AGAIN;
        if (result == NO_GROUP_JOURNAL)
            group.unusable();
        if (result == Recoded) {
            group.add(std::move(t), &outcomes[i]);
            continue;
        }
        if (result != BEGIN_AGAIN && result != IN_OTHER_HANDS && result != NO_GROUP_JOURNAL) {
            t->outcome.result = result;
            outcomes[i] = std::move(t->outcome);
            continue;
        }
        // Another recoding has its files, or the group has no journal: on its own, after the
        // group's tables are done and their files let go.
        t.reset();
        group.finish();
        outcomes[i] = recodeTable(listed[i], dosToWindows, context);
    }
    group.finish();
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
