// What a person would answer at the set-up and log-in panel, for a start
// without anyone at the screen: the group [Unattended] of the settings file.
//
//   Role              "server": answer Yes to "Make SERVER" on a computer not set up
//   LoginPassword     typed into the password window (both boxes at the set-up)
//   InfoCenterAddress a new server's info-center address (MasterCalenderTCPIP)
//   InfoCenterModule  a new server's info-center module number (ModuleOfInfoCenter)
//   LinkPassword      a new server's password towards the info-center
//   LoginBypass       1: a new server starts later without the log-in panel
//   Location          a new server's place name
#pragma once

#include "startup/ComputerSetupRows.h"

#include <QString>
#include <QStringList>

namespace cc::startup {

struct UnattendedSettings {
    bool makeServer = false;
    QString loginPassword;
    NewServerRow newServer;
    QStringList problems;  // values that cannot be stored, one line each

    static UnattendedSettings read();
};

} // namespace cc::startup
