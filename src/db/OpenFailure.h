// How a failed open of a database file ends: the operator's boxes and the error
// that ends the caller's work.
//
// An opener that fails leaves its target empty and throws DatabaseOpenError;
// it never ends the program itself. A request handler lets the error go: the
// dispatcher answers the request with its failure reply and the server goes on.
// Start-up code that gets an error with programEndAsked() set ends the program
// in an orderly way (the boxes that said the program ends were shown already).
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace cc::db {

class DatabaseOpenError : public std::runtime_error {
public:
    DatabaseOpenError(QString opener, int number, QString description, bool programEndAsked = false);

    // The opener that failed, the engine's error number and its description.
    const QString &opener() const { return opener_; }
    int number() const { return number_; }
    const QString &description() const { return description_; }
    // The operator was told the program ends (the password-mismatch box, or
    // Cancel on the file-in-use box).
    bool programEndAsked() const { return programEndAsked_; }

private:
    QString opener_;
    int number_;
    QString description_;
    bool programEndAsked_;
};

// True for the refusal of the program's end: an engine error
// err::ProgramEnds (a write, a new file or a re-key asked once the end had
// begun), or an open that failed on one. It is no failure: the work it cut
// ends quietly, tells the operator nothing and asks nothing more, and the
// next start does it again.
bool refusedByTheEnd(const std::exception &error);

// The boxes of a failed open (no title of their own).
enum class FailureBox {
    None,             // the failure goes to the caller
    FileInUse,        // R: critical, Retry / Cancel; Retry opens again
    ImportantFile,    // W: warning, OK; then it opens again
    PasswordMismatch, // M: critical; the program ends
    IllegalProcedure, // B: critical
    IllegalAccess,    // I: information
};

QString failureBoxText(FailureBox box);

// How often boxes R and W let an open start again: the setting
// "Database/OpenRetries" (default 3). Each failed attempt shows its box; the
// failure after the last retry ends the open.
int openRetryLimit();

// `ShowDatabasePasswordMismatch`: box M; the task then ends with
// DatabaseOpenError with programEndAsked (it never ends otherwise).
[[nodiscard]] QCoro::Task<> ShowDatabasePasswordMismatch();

} // namespace cc::db
