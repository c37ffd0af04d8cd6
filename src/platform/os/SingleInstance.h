// One running program per program folder: a lock file (ccserver.lock) in the
// folder, held for the life of the object. A lock left behind by a process that
// no longer runs is taken over.
#pragma once

#include <QLockFile>
#include <QString>

namespace cc::os {

class SingleInstance {
public:
    explicit SingleInstance(const QString &programFolder);

    // False when another instance holds the folder.
    bool acquire();
    QString lockFilePath() const { return path_; }

private:
    QString path_;
    QLockFile lock_;
};

} // namespace cc::os
