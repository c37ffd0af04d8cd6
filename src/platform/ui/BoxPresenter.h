// The presenter behind messageBox() and inputBox(). One presenter is installed
// at a time; until one is installed, boxes are answered unattended. A presenter
// answers through a task: one that answers at once returns a finished task, the
// windows on screen finish it when the operator has closed the box.
#pragma once

#include "platform/ui/MessageBox.h"

#include <memory>

namespace cc::ui {

class BoxPresenter {
public:
    virtual ~BoxPresenter() = default;
    virtual QCoro::Task<Answer> showMessage(MessageBoxRequest request) = 0;
    virtual QCoro::Task<std::optional<QString>> showInput(InputBoxRequest request) = 0;
};

// Installs the presenter that answers every following box; returns the one it
// replaces. A null presenter restores the unattended default.
std::shared_ptr<BoxPresenter> setPresenter(std::shared_ptr<BoxPresenter> presenter);
std::shared_ptr<BoxPresenter> presenter();

// Installs a presenter for the life of the object and puts the previous one back
// afterwards (tests, and any code that answers boxes on its own for a while).
class ScopedPresenter {
public:
    explicit ScopedPresenter(std::shared_ptr<BoxPresenter> presenter);
    ~ScopedPresenter();
    ScopedPresenter(const ScopedPresenter &) = delete;
    ScopedPresenter &operator=(const ScopedPresenter &) = delete;

private:
    std::shared_ptr<BoxPresenter> previous_;
};

} // namespace cc::ui
