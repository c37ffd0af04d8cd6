// One running program per program folder: a lock file (ccserver.lock) in the
// folder, held for the life of the object. A lock left behind by a process that
// no longer runs is taken over. A folder that refuses the lock file (none can
// be made there, or one left behind cannot be taken over) is told apart from a
// lock that another instance holds, with the system's error.
#pragma once

#include <QLockFile>
#include <QString>

namespace cc::os {

class SingleInstance {
public:
    enum class Outcome {
        Held,            // this object holds the folder (also when asked again)
        AnotherInstance, // a running instance holds it
        FolderRefuses,   // the folder takes no lock file: refusal() says why
    };

    explicit SingleInstance(const QString &programFolder);

    Outcome acquire();
    // The system's error that keeps a lock file from being made in the folder
    // ("Read-only file system"), once acquire() found it so.
    QString refusal() const { return refusal_; }
    QString lockFilePath() const { return path_; }

private:
    QString folder_;
    QString path_;
    QLockFile lock_;
    QString refusal_;
};

} // namespace cc::os
