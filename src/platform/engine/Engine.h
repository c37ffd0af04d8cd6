// The database engine of the process: its list of workspaces (the default
// workspace at index 0, named workspaces appended after it) and the
// whole-file operations.
#pragma once

#include "platform/engine/FreePages.h"
#include "platform/engine/StopCheck.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace cc::engine {

class Workspace;

class Engine
{
public:
    static Engine &instance();

    // Position 0 is the default workspace; "item not found" out of range.
    std::shared_ptr<Workspace> workspace(int index) const;
    std::shared_ptr<Workspace> defaultWorkspace() const { return workspace(0); }
    int workspaceCount() const { return int(workspaces_.size()); }

    // A new workspace, not yet in the list (the password is not used).
    std::shared_ptr<Workspace> createWorkspace(const QString &name,
                                               const QString &user = QStringLiteral("admin"),
                                               const QString &password = {});
    void appendWorkspace(const std::shared_ptr<Workspace> &workspace);

    // The first workspace in the list with exactly this name (letter case
    // counts), or nullptr; and its index, or -1.
    std::shared_ptr<Workspace> findWorkspace(const QString &name) const;
    int indexOfWorkspace(const QString &name) const;

    // Closes every workspace: the named ones leave the list, the default one
    // stays, empty.
    void closeAll();

    // The list is always current; kept for the callers' pattern.
    void refreshWorkspaces() const {}

    // Lets go of the connection kept open for the closed file `path` (see
    // FileConnection.h), if there is one. Work that moves, replaces or
    // removes a database file outside the engine calls it first: kept, the
    // connection would go on holding the file it opened, a removed one with
    // its space on the disk, until a later open or close of a file came by
    // once its time was up.
    void releaseClosedFile(const QString &path);

    // Copies the closed file `source` into the new file `target` (made in
    // incremental mode), keeping its tables, indexes and rows, encrypted with
    // `targetPassword`. Raises "file not found", "database already exists"
    // (target), "file already in use" (source open in this process), "not a
    // valid password", and err::Stopped when `stop` stopped it (no target is
    // left then).
    void compactDatabase(const QString &source, const QString &target, const QString &sourcePassword,
                         const QString &targetPassword, const StopCheck &stop = StopCheck());

    // What compactFile() did.
    enum class CompactionWay {
        LeftAsItWas,      // nothing to give back in place, too little to be worth a copy, or stopped
        GivenBackInPlace, // free pages given back in place
        Copied,           // copied into the working file, which the caller puts in the file's place
    };
    struct Compaction {
        CompactionWay way = CompactionWay::LeftAsItWas;
        FileSpace before;
        FileSpace after;      // of the file, or of the working file when copied
        bool stopped = false; // `stop` ended it early: in place, the pages given back so far stay so
        // The copy into the working file had begun (a stop asked before it begins,
        // with no time left at all, leaves this false).
        bool copyBegan = false;
    };
    // Compacts the closed file `path` (password `password`) in the cheapest
    // way its form allows: a file in incremental mode gives its free pages
    // back in place (the file is whole after a crash at any point); another
    // file is copied into the new file `workingFile` (in incremental mode,
    // from then on) when at least `copyAtFreeShare` of its pages are free,
    // and else left as it is. `copyBegins` is called just before a copy is
    // made (the caller's record that the working file is about to be
    // written); what it throws ends the compaction with the file as it was.
    // Opens the file once. Raises as compactDatabase, apart from a stop,
    // which the result tells.
    Compaction compactFile(const QString &path, const QString &workingFile, const QString &password,
                           double copyAtFreeShare, const StopCheck &stop,
                           const std::function<void()> &copyBegins = {});

private:
    friend class Workspace;
    Engine();
    void remove(Workspace *workspace);

    std::vector<std::shared_ptr<Workspace>> workspaces_;
};

} // namespace cc::engine
