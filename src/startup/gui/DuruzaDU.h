// The main window `DuruzaDU` on screen: the header with its small picture,
// the status row of ten panels, the large picture and the banner with the
// version caption, and the menu bar. What it does is MainWindowLogic's; this
// class shows it and answers its windows.
#pragma once

#include "startup/MainWindowFace.h"
#include "startup/MainWindowLogic.h"
#include "startup/ScreenPosition.h"
#include "startup/gui/PasswordFormWindow.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;

namespace cc::startup::gui {

class DuruzaDU : public QMainWindow, public MainWindowFace {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void()> showLoginPanel;       // normal-mode exit
        std::function<void(int exitCode)> endProgram;
    };

    explicit DuruzaDU(Callbacks callbacks = {}, QWidget *parent = nullptr);
    ~DuruzaDU() override;

    MainWindowLogic &logic() { return *logic_; }

    // Runs the load (the window shows itself first).
    void load();

    // The window's present state, place and size, in 1/1440 inch.
    WindowPlace place() const;
    // Gives the window a stored place: a minimised or maximised state keeps
    // the place and size it has.
    void applyPlace(const WindowPlace &place);

    // The menu item of a menu name (mnuBackUpAndRestore, ...).
    QAction *action(const QString &name) const;
    QAction *saveScreenPositionAction() const { return action(QStringLiteral("mnuSaveScreenPosition")); }
    QAction *autoStartSettingAction() const { return action(QStringLiteral("mnuAutoStartSetting")); }

    // A panel of the status row, SSPanel4(index).
    QLabel *statusPanel(int index) const { return statusPanels_[static_cast<size_t>(index)]; }
    QLabel *versionPanel() const { return version_; }
    // The header panel SSPanel1 and the labels of its Label1 array (2 and 4 carry
    // the clear-locks gesture).
    QLabel *headerPanel() const { return header_; }
    QLabel *headerLabel(int index) const;

    bool passwordDenied() const { return logic_->passwordDenied(); }

    // "Save Screen Position": asks, then stores the window's place.
    QCoro::Task<> saveScreenPositionClicked();

public:
    // MainWindowFace
    void loadPictures() override;
    void setVersionCaption(const QString &caption) override;
    void disableAutoStartItem() override;
    void unloadProgressWindow() override;
    void showMainWindow() override;
    void restoreScreenPosition() override;
    QCoro::Task<int> showCalendarWindow() override;
    QCoro::Task<> showItemWindow(MenuItem item) override;
    PasswordPrompt &passwordPrompt() override { return prompt_; }
    void setBusy(const QString &caption) override;
    void setIdle(const QStringList &notDone) override;
    void showLoginPanel() override;
    void unloadMainWindow() override;
    void endProgram(int exitCode) override;

protected:
    // The close box runs the exit; its answer decides whether the window goes.
    void closeEvent(QCloseEvent *event) override;
    // The header panel's click and its labels' double-clicks.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildMenus();
    // Deletes the windows it opened that are still open.
    void deleteOpenedWindows();
    void showPanel(int index);
    void menuTriggered(const QString &name);
    QCoro::Task<> headerLabelDoubleClicked(int index);

    Callbacks callbacks_;
    GuiPasswordPrompt prompt_;
    std::unique_ptr<MainWindowLogic> logic_;
    std::map<QString, QAction *> actions_;
    std::array<QLabel *, 10> statusPanels_{};
    QLabel *picture1_ = nullptr;
    QLabel *picture2_ = nullptr;
    QLabel *version_ = nullptr;
    QLabel *header_ = nullptr;
    std::map<int, QLabel *> headerLabels_;
};

} // namespace cc::startup::gui
