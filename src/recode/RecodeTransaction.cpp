#include "recode/RecodeTransaction.h"

#include "recode/JournalRollback.h"

RecodeTransaction::RecodeTransaction(const RecodeContext& context, const std::string& tablePath,
                                     const std::string& folder, platform::File& table, platform::File* memo,
                                     std::uint64_t memoSize, GroupJournal* group)
    : storage_(*context.storage),
      tablePath_(tablePath),
      folder_(folder),
      table_(table),
      memo_(memo),
      memoSize_(memoSize),
      newCodePage_(*context.storage),
      group_(group)
{
    journal_.storage = context.storage;
    journal_.holder = holderOf(context);
    claim_.storage = context.storage;
    claim_.holder = journal_.holder;
    // A job removes what cut-off runs left in a folder before it opens any of its tables.
    journal_.staleRemoved = claim_.staleRemoved = context.job != nullptr;
}

// Invariant 1.
bool RecodeTransaction::enter(State expected, const char* step)
{
    if (state_ == expected && !failed_)
        return true;
    reason_ = std::string("шаг перекодировки не по порядку: ") + step;
    return false;
}

bool RecodeTransaction::fail(std::string reason)
{
    failed_ = true;
    reason_ = std::move(reason);
    return false;
}

bool RecodeTransaction::begin(const JournalHead& head, const std::optional<CodePageFile>& codePage,
                              const SectionProof& proof)
{
    if (!enter(State::Ready, "begin"))
        return false;
    tableSize_ = head.tableSize;
    codePage_ = codePage;
    std::string reason;
    // Invariant 2. The code-page file's new text is on the disk before the table is written: a
    // full disk stops the recoding before it began.
    if (codePage_) {
        storage_.removeStaleBeside(codePage_->path);
        if (!newCodePage_.prepare(codePage_->path, codePage_->after, reason))
            return fail(reason.empty() ? ""
                                       : "файл кодовой страницы " + codePage_->path + " не подготовлен: " + reason);
        if (!platform::liesInside(newCodePage_.file(), folder_))
            return fail("новый файл кодовой страницы лежит за пределами папки " + folder_ + ": не перекодируется");
    }
    // Invariant 3. In a group, the journal's name beside the table is taken all the same, its
    // head alone: no other run recodes the table meanwhile, wherever locks are not shared.
    if (!beginJournal(group_ != nullptr ? claim_ : journal_, tablePath_, head, reason))
        return fail(reason);
    if (group_ != nullptr && !platform::liesInside(*claim_.file, folder_))
        return fail("журнал " + claim_.path + " оказался за пределами папки " + folder_);
    if (group_ != nullptr && !group_->beginSection(journal_, proof, head, reason))
        return fail(reason);
    if (!platform::liesInside(*journal_.file, folder_))
        return fail("журнал " + journal_.path + " оказался за пределами папки " + folder_);
    state_ = State::Begun;
    return true;
}

bool RecodeTransaction::enterJournal(JournalTarget target)
{
    if (!enter(State::Begun, "journal"))
        return false;
    if (target != JournalTarget::Table && target != JournalTarget::Memo)
        return fail("в журнал пишутся только таблица и мемо-файл");
    return true;
}

bool RecodeTransaction::journal(JournalTarget target, std::uint64_t offset, const char* original, const char* changed,
                                std::size_t length, bool& appended)
{
    return journalRuns(target, offset, original, differingRuns(original, changed, length), appended);
}

bool RecodeTransaction::commit()
{
    if (!enter(State::Begun, "commit"))
        return false;
    std::string reason;
    // Invariant 4: from here on the table and the memo file may be written.
    if (!commitJournal(journal_, reason) || (group_ != nullptr && !group_->sealSection(journal_, reason)))
        return fail(reason);
    state_ = State::Committed;
    return true;
}

bool RecodeTransaction::write(JournalTarget target, std::uint64_t offset, const char* bytes, std::size_t length)
{
    if (!enter(State::Committed, "write"))
        return false;
    const bool toMemo = target == JournalTarget::Memo;
    platform::File* file = toMemo ? memo_ : target == JournalTarget::Table ? &table_ : nullptr;
    if (file == nullptr)
        return fail("пишутся только таблица и мемо-файл");
    // Invariant 5: the file still has the size it had when it was opened.
    const std::optional<std::uint64_t> size = file->size();
    if (!size || *size != (toMemo ? memoSize_ : tableSize_)) {
        const char* changed = toMemo ? "размер мемо-файла изменился во время перекодировки"
                                     : "размер таблицы изменился во время перекодировки";
        return fail(size ? changed : file->lastError());
    }
    touched_ = true;
    if (!file->writeAt(offset, bytes, length))
        return fail(file->lastError());
    file->startWriting(offset, length);
    return true;
}

bool RecodeTransaction::writeHeader(const char* header, std::size_t length)
{
    if (!enter(State::Committed, "writeHeader"))
        return false;
    // Invariant 6: the last write to the table, then both files durable.
    touched_ = true;
    if (!table_.writeAt(0, header, length) || !table_.sync())
        return fail(table_.lastError());
    if (memo_ != nullptr && !memo_->sync())
        return fail(memo_->lastError());
    state_ = State::Written;
    return true;
}

bool RecodeTransaction::finish()
{
    if (!enter(State::Written, "finish"))
        return false;
    std::string reason;
    // Invariant 7. The code-page file's new name made durable with the folder, or the recoding
    // fails; then the journal marks the recoding done, whatever becomes of its name. In a group
    // the group syncs the folder.
    const std::string folder = platform::folderOf(tablePath_);
    if (codePage_ && (!newCodePage_.put(reason) || (group_ == nullptr && !storage_.syncFolder(folder))))
        return fail("файл кодовой страницы " + codePage_->path
                    + " не заменён: " + (reason.empty() ? "его папка не записана на диск" : reason));
    finishing_ = true;
    if (group_ != nullptr)
        return true;
    // Invariant 10: the done mark is the recoding's last durable write.
    if (!markJournalDone(journal_, reason) || !removeJournal(journal_, reason, false))
        return fail(reason);
    state_ = State::Finished;
    return true;
}

bool RecodeTransaction::markDone()
{
    if (!enter(State::Written, "markDone") || !finishing_)
        return false;
    std::string reason;
    if (!markJournalDone(journal_, reason))
        return fail(reason);
    return true;
}

void RecodeTransaction::settle()
{
    if (enter(State::Written, "settle") && finishing_ && group_ != nullptr) {
        journal_.file.reset();
        std::string ignored;
        removeJournal(claim_, ignored, false);
        state_ = State::Finished;
    }
}

void RecodeTransaction::dropJournal(std::string& reason, bool durably)
{
    if (group_ != nullptr && journal_.file)
        group_->dropSection(journal_);
    std::string ignored;
    if (claim_.file)
        removeJournal(claim_, ignored, false);
    if (journal_.file)
        removeJournal(journal_, reason, durably);
}

void RecodeTransaction::abandon()
{
    if (state_ != State::Begun)
        return;
    state_ = State::GivenUp;
    std::string ignored;
    dropJournal(ignored, false);
}

RecodeTransaction::Undo RecodeTransaction::rollBack(const std::string& failure)
{
    if (state_ == State::Finished || state_ == State::GivenUp) {
        reason_ = "шаг перекодировки не по порядку: rollBack";
        return Undo::Refused;
    }
    const bool sealed = state_ == State::Committed || state_ == State::Written;
    state_ = State::GivenUp;
    std::string reason = failure;
    // Invariant 9, and a journal sealed whose table was never written: it goes, durably.
    if (!touched_) {
        if (sealed && group_ != nullptr) {
            group_->removeDurably();
            journal_.file.reset();
        }
        dropJournal(reason, true);
        reason_ = reason;
        return Undo::NothingWritten;
    }
    reason.clear();
    // Invariant 8. Still held: the journal is let go only once its name is gone, or it stays for
    // later. A group's section, rolled back, is marked done: nothing in it is left to undo.
    Rollback rollback = Rollback::Failed;
    if (journal_.file && group_ != nullptr) {
        rollback =
            rollBackSection(storage_, tablePath_, table_, folder_, reason, *journal_.file, journal_.path, false, memo_);
        journal_.syncsDeferred = false;
        if (rollback == Rollback::RolledBack && markJournalDone(journal_, reason)) {
            journal_.file.reset();
        } else {
            rollback = Rollback::Failed;
            group_->keep();
        }
    } else if (journal_.file) {
        rollback = rollBackJournal(storage_, tablePath_, table_, folder_, reason, memo_, journal_.file.get());
    }
    letGoOfJournal(journal_);
    // The name beside the table goes once its bytes are back, or are kept in the group's journal.
    std::string ignored;
    if (claim_.file)
        removeJournal(claim_, ignored, false);
    if (rollback != Rollback::RolledBack) {
        reason_ = failure + "; восстановить таблицу не удалось (" + reason + "), её исходные байты в " + journal_.path;
        return Undo::Damaged;
    }
    reason_ = failure;
    return Undo::RolledBack;
}
