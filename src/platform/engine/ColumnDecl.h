// How a column of the stored data is declared in a file: its kind, the
// declared type text that records the kind, and the named checks that give the
// engine's behaviours (Text(n) refuses longer texts, no zero-length texts
// unless the column accepts them, recorded in its declared type,
// 16- and 32-bit whole numbers). Internal to the engine layer.
#pragma once

#include "platform/engine/TableDef.h"

#include <QString>

namespace cc::engine {

enum class ColumnKind {
    Text,     // Text(n)
    Memo,     // text without a limit
    Byte,     // 0..255
    Integer,  // 16-bit
    Long,     // 32-bit
    Single,
    Double,
    Currency,
    Date,     // day number
    Boolean,  // -1 / 0
    Unknown,  // an expression or a column not declared by this layer
};

struct ColumnDecl
{
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0; // Text only
    bool notNull = false;
    bool allowZeroLength = false; // Text and Memo: empty texts are stored
};

// The collation every text column and text literal carries.
inline constexpr const char *kCollation = "JET";

QString quoteName(const QString &name);

bool isTextKind(ColumnKind kind);
bool isWholeNumberKind(ColumnKind kind);
FieldType fieldTypeOf(ColumnKind kind);

ColumnDecl columnFromField(const FieldDef &field);
FieldDef fieldFromColumn(const ColumnDecl &column);

// True for the declared type columnSql() gives a number column (a column whose
// check admits only numbers), false for a text column's or another tool's.
bool isNumberDeclType(const QString &declType);

// The column clause of CREATE TABLE / ALTER TABLE ADD COLUMN.
QString columnSql(const ColumnDecl &column);

// Reads back a declared type text ("TEXT(12)", "SHORT INTEGER", ...).
ColumnDecl columnFromDeclType(const QString &name, const QString &declType);

// The column kind of a type written in a statement ("Text", "Long",
// "Datetime", ...); `size` is the number in brackets or -1. False for a type
// the engine does not know.
bool columnFromJetType(const QString &type, int size, ColumnDecl &column);

// The engine error number of a failed check named by columnSql(), or 0 when
// the name is not one of ours; `column` receives the column name.
int checkErrorNumber(const QString &checkName, QString *column = nullptr);

} // namespace cc::engine
