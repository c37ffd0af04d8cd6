/*
 * Walks the history databases of one program folder, and in each its record-card tables, and
 * gathers the reference and confirmation number of each row into one multimap. One password, built
 * from the program's own pieces, opens the files. Each row set is closed before the next is
 * opened, then its database, and closeAll() ends the work.
 */
#include "postingend/StoredCalls.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QDir>

namespace cc::bench {

std::multimap<QString, QString> storedCalls(const QString &programFolder)
{
    std::multimap<QString, QString> stored;
    cc::settings::Settings::open(programFolder);
    const QString password = cc::dataguard::buildPasswordPieces().LocalFilePassword;
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("SvrCC")));
    // A missing folder or one with no matching file lists nothing, and the result is empty.
    for (const QString &file : folder.entryList({QStringLiteral("SvTrnCC*.ZCC")}, QDir::Files)) {
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(folder.filePath(file), false, false,
                                                                                 QStringLiteral(";pwd=") + password);
        // "RecordCard" has 10 characters, so a name passes with exactly 7 more behind it.
        for (const QString &table : db->tableNames()) {
            // The year's record card: "RecordCard" and its year.
            if (!table.startsWith(QLatin1String("RecordCard"), Qt::CaseInsensitive) || table.size() != 17)
                continue;
            auto rows = db->openRecordset(QStringLiteral("Select RefNumber, ConfirmNumberTRN From [%1]").arg(table),
                                          cc::engine::RecordsetType::Snapshot);
            // Trimmed because callRecordText() pads the reference to 20 characters, while
            // findingsOf() looks it up without padding.
            for (; !rows->eof(); rows->moveNext())
                stored.emplace(rows->value(0).toString().trimmed(), rows->value(1).toString().trimmed());
            rows->close();
        }
        db->close();
    }
    cc::engine::Engine::instance().closeAll();
    return stored;
}

} // namespace cc::bench
