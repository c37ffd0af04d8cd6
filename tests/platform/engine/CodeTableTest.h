// A fixture of the engine's tests: files holding one table T of codes,
// the codes they hold as stored, and the files a commit of several files
// leaves beside its members while it runs.
#pragma once

#include "support/DbTestSupport.h"

#include "platform/engine/GroupCommit.h"

#include <QDir>
#include <QStringList>

namespace cc::engine::test {

class CodeTableTest : public DbTest {
protected:
    // A new file `name` with the table T (Code Text(width)), committed.
    std::shared_ptr<Database> table(const QString &name = QStringLiteral("test.db"), int width = 5)
    {
        auto db = create(name);
        db->execute(QStringLiteral("CREATE TABLE T (Code Text(%1))").arg(width));
        GroupCommit::commitNow();
        return db;
    }

    QStringList rows(Database &db)
    {
        QStringList codes;
        for (const QVariant &code : column(db, QStringLiteral("SELECT Code FROM T ORDER BY Code"), QStringLiteral("Code")))
            codes << code.toString();
        return codes;
    }

    QStringList leftovers() const
    {
        return QDir(dir_.path()).entryList({QStringLiteral("*-ccheld"), QStringLiteral("*-ccset"),
                                            QStringLiteral("*-ccsuper")},
                                           QDir::Files);
    }
};

} // namespace cc::engine::test
