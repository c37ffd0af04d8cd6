/*
 * Turns the engine's error numbers into exceptions that carry a readable message. A caller hands
 * raise() a number and up to two texts; errorDescription() looks up the number's message and fills
 * in the texts, and the result is thrown as a DbError. The optional detail travels beside the
 * description and is never mixed into it. Code that catches the error can tell cases apart by
 * number, as isMissingTable() does.
 */
#include "platform/engine/DbError.h"

#include <QHash>

namespace cc::engine {

namespace {

// The values are plain string literals, so the pointers stay valid for the whole run. They are
// read back as Latin-1: keep them to ASCII, or other characters come out garbled.
const QHash<int, const char *> &descriptions()
{
    // Built once, on the first call, and only read afterwards. Give each number one entry: with
    // two, the later would replace the earlier.
    static const QHash<int, const char *> texts = {
        {err::Generic, "Reserved error (%1); there is no message for this error."},
        {err::TableExclusivelyLocked,
         "The table '%1' is already opened exclusively by another user, or it is already open "
         "through the user interface and cannot be manipulated programmatically."},
        {err::TableExists, "Table '%1' already exists."},
        {err::ObjectNotFound, "The database engine could not find the object '%1'."},
        {err::ObjectExists, "Object '%1' already exists."},
        {err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
        {err::NoCurrentRecord, "No current record."},
        {err::DuplicateKey,
         "The changes you requested to the table were not successful because they would create "
         "duplicate values in the index, primary key, or relationship."},
        {err::FileNotFound, "Could not find file '%1'."},
        {err::ReadOnly, "Cannot update. Database or object is read-only."},
        {err::NotValidPassword, "Not a valid password."},
        {err::NoTransaction,
         "You tried to commit or rollback a transaction without first beginning a transaction."},
        {err::InvalidPath, "'%1' is not a valid path."},
        {err::FileInUse, "Could not use '%1'; file already in use."},
        {err::TooFewParameters, "Too few parameters. Expected 1."},
        {err::CannotExecuteSelect, "Cannot execute a select query."},
        {err::SyntaxError, "Syntax error in query expression '%1'."},
        {err::InputTableNotFound,
         "The database engine cannot find the input table or query '%1'. Make sure it exists "
         "and that its name is spelled correctly."},
        {err::UndefinedFunction, "Undefined function '%1' in expression."},
        {err::UnknownInsertField,
         "The INSERT INTO statement contains the following unknown field name: '%1'."},
        {err::InvalidSql,
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
        {err::CharactersAfterEnd, "Characters found after end of SQL statement."},
        {err::FieldTooSmall,
         "The field is too small to accept the amount of data you attempted to add. Try "
         "inserting or pasting less data."},
        {err::FieldNotUpdatable, "Field cannot be updated."},
        {err::RecordDeleted, "Record is deleted."},
        {err::FieldDefinedTwice, "Cannot define field more than once."},
        {err::DatabaseExists, "Database already exists."},
        {err::TableInUse,
         "The database engine could not lock table '%1' because it is already in use by another "
         "person or process."},
        {err::InvalidOperation, "Invalid operation."},
        {err::Locked, "Could not update; currently locked."},
        {err::TableLockedByUser, "Table '%1' is exclusively locked by user '%2'."},
        {err::NoFieldDefined, "No field defined--cannot append TableDef or Index."},
        {err::ItemNotFound, "Item not found in this collection."},
        {err::FieldDefinitionSyntax, "Syntax error in field definition."},
        {err::NullNotAllowed,
         "The field '%1' cannot contain a Null value because the Required property for this "
         "field is set to True."},
        {err::ZeroLengthString, "Field '%1' cannot be a zero-length string."},
        {err::UnrecognizedFormat, "Unrecognized database format '%1'."},
        {err::NumericOverflow, "Numeric field overflow."},
        {err::ConstraintNotFound, "Cannot find table or constraint."},
        {err::IndexExists, "Table '%1' already has an index named '%2'."},
        {err::TableNotFoundOnDrop, "Table '%1' does not exist."},
        {err::FieldExists, "Field '%1' already exists in table '%2'."},
        {err::ObjectInvalid, "Object invalid or no longer set."},
        {err::ConversionError, "Data type conversion error."},
        {err::TypeMismatch, "Data type mismatch in criteria expression."},
        {err::SharedPasswordChange, "Cannot change password on a shared open database."},
        {err::WriteStepOpen, "Write step '%1' is still open; '%2' cannot begin."},
        {err::CommitFailed, "The changes could not be stored. %1"},
        {err::Stopped, "The operation was stopped before its end; the file is as it was before its last step."},
        {err::ProgramEnds, "The program is ending; '%1' wrote nothing."},
    };
    return texts;
}

} // namespace

// what() receives number, description and detail in one UTF-8 line, such as "N: Table 'Orders'
// already exists. [detail]"; without a detail the brackets are left out too. Description and
// detail are filled in by one arg() call, so a percent sign and digit inside the description is
// not taken for a place to fill.
DbError::DbError(int number, const QString &description, const QString &detail)
    : std::runtime_error(QStringLiteral("%1: %2%3")
                             .arg(number)
                             .arg(description,
                                  detail.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(detail))
                             .toStdString()),
      number_(number), description_(description), detail_(detail)
{
}

QString errorDescription(int number, const QString &a, const QString &b)
{
    const char *text = descriptions().value(number, nullptr);
    // A number without an entry gets the generic text with the number in it, and `a` and `b` are
    // dropped. This needs the err::Generic entry to stay in the table.
    if (!text)
        return QString::fromLatin1(descriptions().value(err::Generic)).arg(number);
    QString result = QString::fromLatin1(text);
    // Tested before %1, because the texts with %2 hold %1 as well. Both are filled in one pass:
    // for err::FieldExists, "City" and "Orders" give "Field 'City' already exists in table
    // 'Orders'.", and a name that itself contains "%2" stays as it is.
    if (result.contains(u"%2"))
        return result.arg(a, b);
    if (result.contains(u"%1"))
        return result.arg(a);
    // Texts without a place return unchanged, whatever was passed; calling arg() on them would
    // make Qt log a warning.
    return result;
}

// Does not return, so callers such as checkOpen() rely on it to end their work at that point. The
// exception keeps the number given even when the description fell back to the generic text.
void raise(int number, const QString &a, const QString &b, const QString &detail)
{
    throw DbError(number, errorDescription(number, a, b), detail);
}

bool isMissingTable(const DbError &error)
{
    // Other numbers, err::ItemNotFound and err::TableNotFoundOnDrop among them, give false.
    return error.number() == err::ObjectNotFound || error.number() == err::InputTableNotFound;
}

} // namespace cc::engine
