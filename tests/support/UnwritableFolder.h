// A folder made unwritable for the life of the object, as a disk or an
// operator can make one: nothing can be made, renamed or removed in it (also
// by root, which file permissions do not stop). It is made immutable with
// chattr; where the file system or the process cannot do that, made() is
// false and the test skips.
#pragma once

#include <QProcess>
#include <QString>

namespace cc::test {

class UnwritableFolder {
public:
    UnwritableFolder() = default;
    explicit UnwritableFolder(QString path) { make(std::move(path)); }
    ~UnwritableFolder() { release(); }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // Makes the folder unwritable (an earlier one of this object is writable again first).
    bool make(QString path)
    {
        release();
        if (chattr(QStringLiteral("+i"), path))
            path_ = std::move(path);
        return made();
    }
    bool made() const { return !path_.isEmpty(); }
    // Writable again.
    void release()
    {
        if (made())
            chattr(QStringLiteral("-i"), path_);
        path_.clear();
    }

private:
    static bool chattr(const QString &flag, const QString &path)
    {
        QProcess process;
        process.start(QStringLiteral("chattr"), {flag, path});
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QString path_;
};

} // namespace cc::test
