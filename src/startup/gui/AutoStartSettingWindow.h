// The auto-start setting on screen: the two stored program paths and the
// choice of priority. Its behaviour is AutoStartSetting's.
#pragma once

#include "startup/AutoStartSetting.h"

#include <QDialog>

class QRadioButton;

namespace cc::startup::gui {

class AutoStartSettingWindow : public QDialog {
    Q_OBJECT
public:
    explicit AutoStartSettingWindow(QWidget *parent = nullptr);

    StartPriority chosen() const;

private:
    QCoro::Task<> onSave();

    AutoStartSetting setting_;
    QRadioButton *options_[3];
};

} // namespace cc::startup::gui
