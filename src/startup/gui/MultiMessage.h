// The progress window `MultiMessage` that long operations show: borderless,
// always on top, not in the task bar, with an hourglass pointer, a panel for
// the caption and a progress bar hidden until an operation gives its range.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace cc::startup::gui {

class MultiMessage : public QWidget {
    Q_OBJECT
public:
    explicit MultiMessage(QWidget *parent = nullptr);

    void showRange(int minimum, int maximum);
    void step(const QString &caption, int value);

    QLabel *panel() const { return panel_; }
    QProgressBar *progressBar() const { return progress_; }

private:
    QLabel *panel_;
    QProgressBar *progress_;
};

// Makes the maintenance steps of the database files show their progress in a
// MultiMessage window (created on first use); `unload` closes it.
void installMaintenanceProgress();
void unloadMultiMessage();
void uninstallMaintenanceProgress();

} // namespace cc::startup::gui
