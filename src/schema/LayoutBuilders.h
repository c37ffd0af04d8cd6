// Short forms used by the layout declarations: one call per column or index, so
// each layout reads like its column table.
#pragma once

#include "schema/TableLayout.h"

#include <utility>
#include <vector>

namespace cc::schema::build {

inline ColumnLayout text(const char *name, int size) { return {name, engine::FieldType::Text, size}; }
inline ColumnLayout integer(const char *name) { return {name, engine::FieldType::Integer}; }
inline ColumnLayout longInt(const char *name) { return {name, engine::FieldType::Long}; }
inline ColumnLayout single(const char *name) { return {name, engine::FieldType::Single}; }
inline ColumnLayout dbl(const char *name) { return {name, engine::FieldType::Double}; }
inline ColumnLayout date(const char *name) { return {name, engine::FieldType::Date}; }

// An ordinary index: neither primary nor unique.
inline IndexLayout index(const char *name, const char *column) { return {name, column}; }
// The table's primary key (its column unique and required).
inline IndexLayout primary(const char *name, const char *column) { return {name, column, true}; }
// An ordinary index on several columns, in order.
inline IndexLayout indexOn(const char *name, const char *first, std::vector<const char *> thenBy)
{
    return {name, first, false, false, std::move(thenBy)};
}

} // namespace cc::schema::build
