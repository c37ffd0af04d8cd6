// The presenter behind messageBox() and inputBox(). One presenter is installed
// at a time; until one is installed, boxes are answered unattended.
#pragma once

#include "platform/ui/MessageBox.h"

#include <memory>

namespace cc::ui {

class BoxPresenter {
public:
    virtual ~BoxPresenter() = default;
    virtual Answer showMessage(const MessageBoxRequest &request) = 0;
    virtual std::optional<QString> showInput(const InputBoxRequest &request) = 0;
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
