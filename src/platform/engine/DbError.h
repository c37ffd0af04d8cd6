// Failures of the database engine layer: one exception type carrying the
// engine's error number and description, and named constants for the numbers
// that callers test. The numbers are the ones the stored procedures of this
// system were written against.
#pragma once

#include <QString>

#include <stdexcept>

namespace cc::engine {

namespace err {
inline constexpr int Generic = 3000;                 // any other engine failure
inline constexpr int TableExclusivelyLocked = 3008;
inline constexpr int TableExists = 3010;
inline constexpr int ObjectNotFound = 3011;
inline constexpr int ObjectExists = 3012;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int ReadOnly = 3027;
inline constexpr int NotValidPassword = 3031;
inline constexpr int NoTransaction = 3034;
inline constexpr int InvalidPath = 3044;
inline constexpr int FileInUse = 3045;
inline constexpr int TooFewParameters = 3061;
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int SyntaxError = 3075;
inline constexpr int InputTableNotFound = 3078;
inline constexpr int UndefinedFunction = 3085;
inline constexpr int UnknownInsertField = 3127;
inline constexpr int InvalidSql = 3129;
inline constexpr int CharactersAfterEnd = 3142;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int FieldNotUpdatable = 3164;
inline constexpr int RecordDeleted = 3167;
inline constexpr int FieldDefinedTwice = 3191;
inline constexpr int DatabaseExists = 3204;
inline constexpr int TableInUse = 3211;
inline constexpr int InvalidOperation = 3219;
inline constexpr int Locked = 3218;
inline constexpr int TableLockedByUser = 3261;
inline constexpr int NoFieldDefined = 3264;
inline constexpr int ItemNotFound = 3265;
inline constexpr int FieldDefinitionSyntax = 3292;
inline constexpr int NullNotAllowed = 3314;
inline constexpr int ZeroLengthString = 3315;
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int NumericOverflow = 3349;
inline constexpr int ConstraintNotFound = 3371;      // DROP INDEX of an index that is not there
inline constexpr int IndexExists = 3375;
inline constexpr int TableNotFoundOnDrop = 3376;     // DROP TABLE of a table that is not there
inline constexpr int FieldExists = 3380;             // ALTER TABLE ADD of a column the table has
inline constexpr int ObjectInvalid = 3420;
inline constexpr int ConversionError = 3421;
inline constexpr int TypeMismatch = 3464;
inline constexpr int SharedPasswordChange = 3621;
// Numbers of this engine layer's own.
inline constexpr int WriteStepOpen = 3960;           // a write step begun while another is open
inline constexpr int CommitFailed = 3961;            // the group commit that held a step failed
inline constexpr int Stopped = 3962;                 // long whole-file work stopped by its caller's check
inline constexpr int ProgramEnds = 3963;             // a write step begun once the program's end has begun
} // namespace err

class DbError : public std::runtime_error
{
public:
    // `detail` carries what the engine below said (for logs); the description
    // is the text the system shows.
    DbError(int number, const QString &description, const QString &detail = {});

    int number() const { return number_; }
    QString description() const { return description_; }
    QString detail() const { return detail_; }

private:
    int number_;
    QString description_;
    QString detail_;
};

// The standard description of an engine error number; `|` places in the texts
// are filled with `a` and `b`.
QString errorDescription(int number, const QString &a = {}, const QString &b = {});

// Throws DbError with the standard description of `number`.
[[noreturn]] void raise(int number, const QString &a = {}, const QString &b = {},
                        const QString &detail = {});

// True for the failures that mean "the table is not there" (object not found,
// input table or query not found).
bool isMissingTable(const DbError &error);

} // namespace cc::engine
