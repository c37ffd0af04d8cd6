// A workspace of its own for one maintenance operation, closed (with every
// database opened in it) when the operation leaves its scope, however it ends.
#pragma once

#include "platform/db/DbError.h"
#include "platform/db/Workspace.h"

#include <memory>
#include <utility>

namespace cc::dbaccess {

class ClosingWorkspace {
public:
    explicit ClosingWorkspace(std::shared_ptr<cc::db::Workspace> workspace) : workspace_(std::move(workspace)) {}
    ~ClosingWorkspace() { close(); }
    ClosingWorkspace(const ClosingWorkspace &) = delete;
    ClosingWorkspace &operator=(const ClosingWorkspace &) = delete;

    cc::db::Workspace *operator->() const { return workspace_.get(); }
    const std::shared_ptr<cc::db::Workspace> &get() const { return workspace_; }

    // Closes the workspace and its databases; failures are ignored.
    void close() noexcept
    {
        try {
            if (workspace_ && workspace_->isOpen())
                workspace_->close();
        } catch (const cc::db::DbError &) {
        }
    }

private:
    std::shared_ptr<cc::db::Workspace> workspace_;
};

} // namespace cc::dbaccess
