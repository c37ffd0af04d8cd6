// The test process's current directory moved into a folder of its own for
// the life of the object, apart from the program folder, and back afterwards:
// a file named without its folder shows which of the two it was taken from.
#pragma once

#include <QDir>
#include <QTemporaryDir>

namespace cc::test {

class CurrentDirectoryElsewhere {
public:
    CurrentDirectoryElsewhere() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~CurrentDirectoryElsewhere() { QDir::setCurrent(previous_); }
    CurrentDirectoryElsewhere(const CurrentDirectoryElsewhere &) = delete;
    CurrentDirectoryElsewhere &operator=(const CurrentDirectoryElsewhere &) = delete;

    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace cc::test
