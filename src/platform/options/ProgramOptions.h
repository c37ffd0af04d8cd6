// The program's command line, read once at start:
//   --home DIR     the program folder (default: the current folder)
//   --unattended   no windows; also implied when no display is available (no
//                  DISPLAY and no WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)
//   --windowed     windows all the same (drawn off screen on the offscreen
//                  platform, as tests run the program)
#pragma once

#include "platform/settings/Settings.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace cc::options {

struct ProgramOptions {
    QString home;             // absolute path of the program folder
    bool unattended = false;  // asked for, or no display available

    struct Parsed;
    // arguments[0] is the program's name, as in argv.
    static Parsed parse(const QStringList &arguments, const QProcessEnvironment &environment);
    static QString usage();
};

struct ProgramOptions::Parsed {
    bool ok = false;
    bool helpRequested = false;
    QString error;  // when not ok
    ProgramOptions options;
};

// True when the environment offers no display to put windows on.
bool noDisplayAvailable(const QProcessEnvironment &environment);

// Keeps the options for the whole program, opens the settings file of the
// program folder and reads the ports.
void applyProgramOptions(const ProgramOptions &options);
const ProgramOptions &programOptions();
const settings::Ports &programPorts();

} // namespace cc::options
