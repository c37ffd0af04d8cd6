// The life of an operator's import window without its widgets, as the
// imports share it: the three service listeners closed by the window's load
// and listening again once the window goes (whichever way, once), the window's
// view callbacks, and the one loop (search, verify or accept) that may run at
// a time. A loop gives way to the event loop between rows, or between short
// runs of rows (never a nested loop), so connections accepted earlier are
// served meanwhile; a new file name typed while a loop runs is taken once the
// loop has ended. As the program ends, the windows go and the exit runs the
// calls still posted and makes the last commit: a loop waiting for either
// then sees its window gone and ends, so none is left suspended.
#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace cc::ui {

// The longest run of rows an import loop writes before it gives way to the
// event loop: short enough for the window to be painted with its progress.
inline constexpr std::chrono::milliseconds kLongestImportRun{20};

class ImportSession {
public:
    struct Listeners {
        std::function<void()> close;       // no new connection while the window is open
        std::function<void()> listenAgain;
    };

    // What the window shows; each is called after the state it shows changed.
    struct View {
        std::function<void()> changed;        // grid, flags, buttons, panels
        std::function<void()> focusFileName;  // the focus to the file-name box
        std::function<void()> selectFileName; // its whole text selected, the focus in it
    };

    explicit ImportSession(Listeners listeners) : listeners_(std::move(listeners)) {}

    void setView(View view) { view_ = std::move(view); }
    void changed() const;
    void focusFileName() const;
    void selectFileName() const;

    // The window's load: the listeners close (not once the window went).
    void load();
    // The window goes: the listeners listen again and the view is forgotten.
    // False when it had gone already (nothing done).
    bool close();
    bool closed() const { return closed_; }

    bool running() const { return running_; }
    // Begins a loop; false while one runs or once the window went.
    bool beginLoop();
    // Ends it; true when a new file name came meanwhile, which the owner now takes.
    [[nodiscard]] bool endLoop();
    // A new file name: true when the owner may take it now, false while a loop
    // runs (endLoop reports it then).
    bool takeNameChange();
    // Gives way to the event loop (os::postedTurn); false when the window went
    // meanwhile or the program ends. The caller keeps the owner alive across the wait.
    [[nodiscard]] QCoro::Task<bool> giveWay();

private:
    Listeners listeners_;
    View view_;
    bool listenersClosed_ = false;
    bool closed_ = false;
    bool running_ = false;
    bool nameChangedWhileRunning_ = false;
};

} // namespace cc::ui
