// A table or column name as it stands in the statements the schema code
// writes: in brackets, so names that begin with digits (the yearly tables)
// read as names. Only names of this system's own tables reach here.
#pragma once

#include <QString>

namespace cc::schema {

inline QString quotedName(const QString &name)
{
    return u'[' + name + u']';
}

} // namespace cc::schema
