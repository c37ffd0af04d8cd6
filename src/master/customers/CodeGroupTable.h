// Every statement on the two small code tables of the customers: the customer
// groups (ServerMasterCustomerGroup + data suffix) and the divisions
// (ServerMasterDivision + data suffix). Both have the same columns; a code has
// at most one row (the first one found is the one used). Codes reach SQL as
// bound parameters. The writers run inside their caller's write step and
// raise the engine's DbError when the table cannot be written.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

enum class CodeGroup { CustomerGroup, Division };

struct CodeGroupRow {
    QString code;
    QString description;
    QString contact;
    QString stamp;  // the working date of the last save, "dd mmm yyyy"
};

QString codeGroupTableName(CodeGroup table);

// Every row in Code order whose code begins with `prefix` (letter case not
// counted; an empty prefix takes every row); nothing when the table is missing
// or cannot be read.
std::optional<std::vector<CodeGroupRow>> codeGroupRows(cc::engine::Database &db, CodeGroup table,
                                                       const QString &prefix = QString());
// The first row of the code; nothing without one (or without a table).
std::optional<CodeGroupRow> findCodeGroupRow(cc::engine::Database &db, CodeGroup table, const QString &code);
// Inserts or updates the row of `row.code`; the table is created when missing.
void saveCodeGroupRow(cc::engine::Database &db, CodeGroup table, const CodeGroupRow &row);
// Deletes the first row of the code; true when one went.
bool deleteCodeGroupRow(cc::engine::Database &db, CodeGroup table, const QString &code);

} // namespace cc::master::customers
