#pragma once

// The outcome of recoding one table.
enum RecodeResult : int {
    NotInSourcePage = -3,  // the text is not Russian in the source page (UTF-8, another page, ...), or
                           // not all of it, or it holds letters the recoding would lose
    AlreadyInTarget = -2,  // the text already reads as the target code page; left unwritten
    NothingToRecode = -1,  // no field, no text field, no record, or no byte would change; unwritten
    Recoded = 0,           // every text field of every record recoded and written back
    OpenFailed = 1,        // missing, read-only, not a sound table: the file is left alone
    IoFailed = 2,          // a read, write or check failed mid-way; the table was rolled back whole
    Damaged = 3,           // a failure left the table part-recoded and it could not be rolled back:
                           // its journal beside it holds the original bytes
};
