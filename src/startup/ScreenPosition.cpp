#include "startup/ScreenPosition.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseHandles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cc::startup {

namespace {

// The columns hold 16-bit integers: a place beyond them (a very wide desktop)
// is stored at the nearest value they can hold.
int toColumn(double value)
{
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, low, high)));
}

void writePlace(engine::Recordset &rows, const WindowPlace &place)
{
    rows.setValue(QStringLiteral("WindowState"), toColumn(place.state));
    rows.setValue(QStringLiteral("Top"), toColumn(place.top));
    rows.setValue(QStringLiteral("Left"), toColumn(place.left));
    rows.setValue(QStringLiteral("Height"), toColumn(place.height));
    rows.setValue(QStringLiteral("Width"), toColumn(place.width));
}

// The table, made first when it is missing; nothing when it was just made and
// filled from `present` (or an existing table had no row and got one).
std::optional<WindowPlace> openOrMake(engine::Database &database, const WindowPlace &present, bool store)
{
    std::shared_ptr<engine::Recordset> rows;
    try {
        rows = database.openRecordset(kScreenPositionTable);
    } catch (const engine::DbError &) {
        CreateScreenPositionTable(database, kScreenPositionTable);
        rows = database.openRecordset(kScreenPositionTable);
    }
    if (rows->recordCount() == 0) {
        rows->addNew();
        writePlace(*rows, present);
        rows->update();
        rows->close();
        return std::nullopt;
    }
    rows->moveFirst();
    if (store) {
        rows->edit();
        writePlace(*rows, present);
        rows->update();
        rows->close();
        return std::nullopt;
    }
    WindowPlace stored;
    stored.state = rows->value(QStringLiteral("WindowState")).toInt();
    stored.left = rows->value(QStringLiteral("Left")).toDouble();
    stored.top = rows->value(QStringLiteral("Top")).toDouble();
    stored.width = rows->value(QStringLiteral("Width")).toDouble();
    stored.height = rows->value(QStringLiteral("Height")).toDouble();
    return stored;
}

} // namespace

void CreateScreenPositionTable(engine::Database &database, const QString &name)
{
    schema::createTable(database, schema::screenPositionLayout(), name);
}

std::optional<WindowPlace> RestoreScreenPosition(const WindowPlace &present)
{
    db::OpenMainLocal();
    return openOrMake(*db::programDatabases().SetupDatabase, present, false);
}

void SaveScreenPosition(const WindowPlace &present)
{
    db::OpenMainLocal();
    openOrMake(*db::programDatabases().SetupDatabase, present, true);
}

} // namespace cc::startup
