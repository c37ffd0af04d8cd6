// This computer's set-up as the program holds it: one copy per column of
// ComputerSetup, filled from the local row at start and replaced from the
// server's row at log-in, and the operator's log-in password.
#pragma once

#include <QString>
#include <QVariant>

namespace cc::startup {

inline constexpr qint16 kRoleNotSetUp = 0;
inline constexpr qint16 kRoleWorkStation = 1;
inline constexpr qint16 kRoleServer = 2;

struct SetupValues {
    qint16 ComputerSetupCalender = kRoleNotSetUp;  // role
    QString MasterCalenderTCPIP;                   // info-center address
    QVariant ClosingCalender = 0;                  // closing mode, as read
    QString RemoteTCPIPPassword;                   // link password
    qint16 ModuleOfInfoCenter = 1;
    qint16 ShowMasterServer = 0;                   // not 0: log-in bypassed at start
    QString PasswordWorksheet;                     // the password hint
    QString AutoLoginPassword;
    QString LocalComputerName;
    QString LocalLoginPassword;
    QString LoginPassword;                         // the operator's log-in password
};

SetupValues &setup();

} // namespace cc::startup
