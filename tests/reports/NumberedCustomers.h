// Many customers written at once into the customer table of a current
// database by another connection to the file: "C000000", "C000001", ... named
// "Toko " and their code, without orders. With the values that the server's
// start gives the hold columns of rows without them, or it would spend seconds
// on them.
#pragma once

#include "support/OutsideWriter.h"

#include <QByteArray>
#include <QString>

namespace cc::reports::test {

// The code of numbered customer `i`.
inline QString numberedCustomerCode(int i)
{
    return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The first `count` numbered customers into `table`; true when stored.
inline bool insertNumberedCustomers(cc::engine::test::OutsideWriter &writer, const QString &table, int count)
{
    const QByteArray last = QByteArray::number(count - 1);
    return writer.run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + last
                      + ") INSERT INTO [" + table.toUtf8()
                      + "] (Code, Name, UserID, StatusCust, LastUpdate) "
                        "SELECT printf('C%06d', i), printf('Toko C%06d', i), ' ', 0, 0 FROM n");
}

} // namespace cc::reports::test
