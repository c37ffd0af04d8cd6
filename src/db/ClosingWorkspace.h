// A workspace of its own for one maintenance operation, closed (with every
// database opened in it) when the operation leaves its scope, however it ends.
#pragma once

#include "platform/engine/DbError.h"
#include "platform/engine/Workspace.h"

#include <memory>
#include <utility>

namespace cc::db {

class ClosingWorkspace {
public:
    explicit ClosingWorkspace(std::shared_ptr<cc::engine::Workspace> workspace) : workspace_(std::move(workspace)) {}
    ~ClosingWorkspace() { close(); }
    ClosingWorkspace(const ClosingWorkspace &) = delete;
    ClosingWorkspace &operator=(const ClosingWorkspace &) = delete;

    cc::engine::Workspace *operator->() const { return workspace_.get(); }
    const std::shared_ptr<cc::engine::Workspace> &get() const { return workspace_; }

    // Closes the workspace and its databases; failures are ignored.
    void close() noexcept
    {
        try {
            if (workspace_ && workspace_->isOpen())
                workspace_->close();
        } catch (const cc::engine::DbError &) {
        }
    }

private:
    std::shared_ptr<cc::engine::Workspace> workspace_;
};

} // namespace cc::db
