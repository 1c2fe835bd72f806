// The memo file's text, recoded with its table: the pointers of every record checked against
// the memo file first, then the text of each memo recoded once, in windows of many memos.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/translation/ByteTranslation.h"
#include "dbf/MemoFile.h"
#include "recode/JudgedBytes.h"
#include "recode/RecodeTransaction.h"
#include "recode/Storage.h"
#include "dbf/TableFile.h"
#include "text/classifier/TextClassifier.h"
#include "platform/System.h"

struct MemoPart {
    std::unique_ptr<platform::File> file;  // open for update and locked; null: no memo file to recode
    std::string path;
    MemoLayout layout{};
    // Pointed at by text fields; after checkMemos the memos to recode, in block order, with the
    // lengths of their text beside them.
    std::vector<std::uint32_t> textBlocks;
    std::vector<std::uint32_t> textLengths;
    std::vector<std::uint32_t> binaryBlocks;  // pointed at by binary fields
    std::vector<bool> changedWindows;         // by the journal's pass: the windows the recoding changes
    const std::vector<bool>* only = nullptr;  // with a plan: the memos recoded, by textBlocks; null: all
    JudgedWindows judged;                     // by checkMemos, for the journal's pass
    bool badPointer = false;
};

enum class MemoOpening { None, Missing, Opened, Failed };

// The memo file of a table with text memo fields, opened for update (or only for reading).
// Failed (with the reason) when it is there but cannot be opened so or is no sound memo file.
MemoOpening openMemoFile(recode::Storage& storage, const std::string& tablePath, const TableStructure& structure,
                         MemoPart& memo, bool forUpdate, std::string& reason);

// Notes the block numbers of one record's memo fields.
void notePointers(MemoPart& memo, const TableStructure& structure, const char* record);

// After every record was noted: each memo inside the file and apart from the others, the memos
// to recode left in textBlocks. Then their text goes to the evidence.
bool checkMemos(MemoPart& memo, std::size_t windowBytes, TextEvidence& evidence, std::string& reason);

// Calls visit(bytes, length) for the text of every memo in textBlocks, whole, in their order.
bool forEachMemo(MemoPart& memo, std::size_t windowBytes, const std::function<void(const char*, std::size_t)>& visit,
                 std::string& reason);

// The original bytes of every memo in textBlocks where recoding through the table changes
// them, into the journal (failing with MEMO_CHANGED_WHILE_READ where a window differs from the
// one checkMemos judged); then the recoded memos of those windows written in place.
bool journalMemos(MemoPart& memo, const ByteTable& table, std::size_t windowBytes, RecodeTransaction& transaction,
                  std::string& reason);
bool writeMemos(MemoPart& memo, const ByteTable& table, std::size_t windowBytes, RecodeTransaction& transaction,
                std::string& reason);
