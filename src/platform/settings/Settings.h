// The program's settings file, ccserver.ini in the program folder. It stands in
// for the registry values of the original system and holds the installation's
// settings (data-guard values, ports, limits), each with its default.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace cc::settings {

class Settings {
public:
    // Points the settings at <programFolder>/ccserver.ini; called once at start
    // (tests call it for each temporary program folder).
    static void open(const QString &programFolder);
    static QString programFolder();
    // A file named by the operator: a relative name (a bare file name too)
    // lies in the program folder, whatever the current directory; an
    // absolute one is taken as it is.
    static QString inProgramFolder(const QString &fileName);
    static QString filePath();

    static QVariant value(const QString &key, const QVariant &defaultValue = {});
    static void setValue(const QString &key, const QVariant &value);
    static void remove(const QString &key);
    static bool contains(const QString &key);
    // Every key below a group, as paths relative to it ("a/b/c").
    static QStringList allKeys(const QString &group);
    static void sync();
};

// Listening ports of this server and the ports of its peers; the defaults are the
// system's numbers, the settings file may move them (tests run side by side).
struct Ports {
    quint16 userId = 21740;          // user-account and monitoring service
    quint16 clientModule = 21741;    // client-module service
    quint16 transaction = 21746;     // transaction service
    quint16 masterCalendar = 21748;  // master calendar service
    quint16 inventory = 21700;       // sibling inventory module
    quint16 generalLedger = 21881;   // sibling general-ledger module

    // Reads the [Ports] group of the settings file.
    static Ports fromSettings();
};

} // namespace cc::settings
