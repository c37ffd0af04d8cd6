// The access-date tables of the current database: one row holding when a
// master-data family last changed. They keep the stored shape of the statement
// that has always made them, "CREATE TABLE <name> (LastUpDate Text(25))": one
// column and no index (the first row is the one that counts).
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &accessDateLayout(AccessDate family)
{
    static const TableLayout geography{"ServerGeographyAccessDate", {text("LastUpDate", 25)}, {}};
    static const TableLayout customers{"ServerCustomersLastAccessed", {text("LastUpDate", 25)}, {}};
    switch (family) {
    case AccessDate::Geography: return geography;
    case AccessDate::Customers: return customers;
    }
    return geography;
}

const std::vector<const TableLayout *> &accessDateLayouts()
{
    static const std::vector<const TableLayout *> all{&accessDateLayout(AccessDate::Geography),
                                                      &accessDateLayout(AccessDate::Customers)};
    return all;
}

} // namespace cc::schema
