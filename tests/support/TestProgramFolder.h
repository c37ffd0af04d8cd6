// A temporary program folder whose settings file is the program's settings for
// the life of the object.
#pragma once

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace cc::test {

class TestProgramFolder {
public:
    TestProgramFolder() { cc::settings::Settings::open(dir_.path()); }

    QString path() const { return dir_.path(); }

    // Replaces the settings file with the given text and opens it afresh, as a
    // hand-edited file would be read at start.
    void writeSettingsFile(const QByteArray &text)
    {
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("ccserver.ini"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        f.close();
        cc::settings::Settings::open(dir_.path());
    }

    QByteArray settingsFileText() const
    {
        cc::settings::Settings::sync();
        QFile f(QDir(dir_.path()).filePath(QStringLiteral("ccserver.ini")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    QTemporaryDir dir_;
};

} // namespace cc::test
