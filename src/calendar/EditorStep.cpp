/*
 * Runs a callable and turns two database exception types into a false result, logging one and
 * showing the other; exceptions of other types pass on to the caller.
 */
#include "calendar/EditorStep.h"

#include "db/OpenFailure.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

#include <QDebug>

namespace cc::calendar {

bool runEditorStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const dbaccess::DatabaseOpenError &error) {
        qWarning().noquote() << QStringLiteral("Calendar window: %1 failed: %2").arg(error.opener(), error.description());
    } catch (const db::DbError &error) {
        ui::messageBox(error.description(), ui::Icon::Critical);
    }
    return false;
}

} // namespace cc::calendar
