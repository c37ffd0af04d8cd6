// The main window as far as the start-up needs it: its caption, its stored
// place on the screen and the two tools of the start-up subsystem (save the
// screen position, the auto-start setting). The server's status row and its
// maintenance menus are added by the main window's own start-up.
#pragma once

#include "startup/ScreenPosition.h"

#include <QMainWindow>

class QAction;

namespace cc::startup::gui {

class MainWindowShell : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowShell(QWidget *parent = nullptr);

    // The window's present state, place and size, in 1/1440 inch.
    WindowPlace place() const;
    // Gives the window a stored place: a minimised or maximised state keeps
    // the place and size it has.
    void applyPlace(const WindowPlace &place);
    // Restores the stored place (stores the present one the first time).
    void restoreScreenPosition();

    QAction *saveScreenPositionAction() const { return saveScreenPosition_; }
    QAction *autoStartSettingAction() const { return autoStartSetting_; }

    // Set when the last server-password gate refused or was cancelled.
    bool passwordDenied() const { return passwordDenied_; }

public Q_SLOTS:
    void saveScreenPositionClicked();
    void autoStartSettingClicked();

private:
    QAction *saveScreenPosition_;
    QAction *autoStartSetting_;
    bool passwordDenied_ = false;
};

} // namespace cc::startup::gui
