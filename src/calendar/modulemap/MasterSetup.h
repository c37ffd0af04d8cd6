// The computer's set-up as the master calendar service works from it: the
// program-wide mirrors of the main row of `ComputerSetup`.
#pragma once

#include <QString>

#include <optional>

namespace cc::calendar {

// The columns of the set-up row that the service reads.
struct ComputerSetupRow {
    int computerSetupCalender = 0;  // role: 0 not set up, 1 work-station, 2 server
    QString masterCalenderTcpIp;    // `MasterCalenderTCPIP`: the info-center's address
    int closingCalender = 0;        // `ClosingCalender`: closing mode
    QString remoteTcpIpPassword;    // `RemoteTCPIPPassword`: password of the service and of the link
    int showMasterServer = 0;       // `ShowMasterServer`: log-in bypass
    QString autoLoginPassword;      // `AutoLoginPassword`
    QString locationName;           // `LocationName`, as stored
};

inline constexpr int kServerRole = 2;

struct SetupMirrors {
    bool setUp = false;  // the set-up row exists: without it the service opens to nobody
    ComputerSetupRow values;
};

// `ReadMasterComputerSetup`: the first row's columns, or with no row the
// defaults of a server that is not set up (role 2, no info-center address,
// closing mode 0, no link password, location one blank), keeping the held
// log-in bypass and stored log-in password.
SetupMirrors setupMirrors(const std::optional<ComputerSetupRow> &firstRow, const SetupMirrors &held);

} // namespace cc::calendar
