// The program-wide values that the start-up fixes once per process and that
// the rest of the program reads: the machine's family and name, the
// installation's identity, the version tag of every frame and the start flags.
#pragma once

#include <QString>

namespace cc::startup {

struct StartValues {
    bool IsWindowsNT = true;
    QString ComputerName;
    QString dataSuffix;               // three characters, from the data guard
    QString InstallationCompanyName;  // from the data guard
    QString versionTag;               // exactly 20 characters
    bool InstructionToCloseReport = false;
    bool PanelFirstShowing = true;    // the log-in panel shows its change-password button
    double receivedMessageCounter = 0;
    bool programEnding = false;       // the end was asked for: no window opens any more
};

StartValues &startValues();

// The version tag: the data suffix without blanks, the program's major, minor
// and revision numbers joined by dots, blank-padded and cut to 20 characters.
QString buildVersionTag(const QString &dataSuffix);

} // namespace cc::startup
