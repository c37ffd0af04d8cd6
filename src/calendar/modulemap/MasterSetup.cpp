/*
 * Builds the set-up values the service works with, from the stored row if there is one and
 * otherwise from defaults that carry over two held values.
 */
#include "calendar/modulemap/MasterSetup.h"

namespace cc::calendar {

SetupMirrors setupMirrors(const std::optional<ComputerSetupRow> &firstRow, const SetupMirrors &held)
{
    SetupMirrors mirrors;
    if (firstRow) {
        mirrors.setUp = true;
        mirrors.values = *firstRow;
        return mirrors;
    }
    // setUp stays false on this path, although the role says server.
    mirrors.values.computerSetupCalender = kServerRole;
    mirrors.values.locationName = QStringLiteral(" ");
    mirrors.values.showMasterServer = held.values.showMasterServer;
    mirrors.values.autoLoginPassword = held.values.autoLoginPassword;
    return mirrors;
}

} // namespace cc::calendar
