// Table layouts declared once, as data: the columns of a table in order, with
// type and text size, and its indexes (each on one ascending column). Creation on
// first use, index repair and column upgrades all read these declarations.
#pragma once

#include "platform/db/FieldType.h"

#include <QString>
#include <vector>

namespace cc::schema {

struct ColumnLayout {
    const char *name;
    db::FieldType type;
    int size = 0;  // characters, for Text columns only
};

struct IndexLayout {
    const char *name;    // "Ndex", "Ndex1", ...
    const char *column;  // one ascending column
    bool primary = false;
    bool unique = false;
};

struct TableLayout {
    // The table's base name; the stored name adds the data suffix and, for
    // yearly, weekly or per-node tables, the year, period code or node code.
    const char *baseName;
    std::vector<ColumnLayout> columns;
    std::vector<IndexLayout> indexes;

    const ColumnLayout *column(const QString &name) const;  // case-insensitive
};

} // namespace cc::schema
