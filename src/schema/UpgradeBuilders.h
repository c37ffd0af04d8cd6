// Short forms used by the upgrade declarations. Columns and indexes of a table
// whose layout is declared here are taken from that layout by name, so an
// upgrade adds exactly what the creator makes; a name the layout lacks is a
// programming error and throws std::logic_error on first use.
#pragma once

#include "schema/LayoutBuilders.h"
#include "schema/Upgrade.h"

#include <initializer_list>

namespace cc::schema::build {

std::vector<ColumnLayout> columnsOf(const TableLayout &layout, std::initializer_list<const char *> names);
std::vector<IndexLayout> indexesOf(const TableLayout &layout, std::initializer_list<const char *> names);

// A table declared here, named by its layout's form.
UpgradeTable tableOf(const TableLayout &layout, NameSource source = NameSource::None);
// A table whose layout another subsystem declares: base + suffix.
UpgradeTable otherTable(const char *baseName);

// Disc1 to Disc14, Double each.
std::vector<ColumnLayout> discountColumns();

DefaultValue numberDefault(const char *column, double value, WriteWhen when = WriteWhen::WhereNull);
DefaultValue textDefault(const char *column, const char *value);
DefaultValue dayDefault(const char *column, double day);
DefaultValue computedDefault(const char *column, DefaultValue::Kind kind);
// Every column of the list set to 0 where it is null.
std::vector<DefaultValue> zeros(const std::vector<ColumnLayout> &columns);

} // namespace cc::schema::build
