/*
 * Shows the two stored start-up program paths read-only and lets the operator pick one of three
 * priorities. The constructor lays the dialog out in twips and fills it from setting_; chosen()
 * turns the checked button back into a StartPriority, and onSave gives that to setting_.save and
 * closes the dialog when it succeeds. A button's place in options_ stands for the enum's value,
 * both when the stored choice is checked and when it is read back.
 */
#include "startup/gui/AutoStartSettingWindow.h"

#include "startup/gui/Twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace cc::startup::gui {

namespace {

QPlainTextEdit *pathBox(const QString &text, const QRect &place, const QString &name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setGeometry(place);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    box->setPalette(palette);
    return box;
}

QLabel *label(const QString &text, const QRect &place, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setWordWrap(true);
    return l;
}

} // namespace

// With CustomizeWindowHint the frame gets just what is listed: a title and a close button.
AutoStartSettingWindow::AutoStartSettingWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AutoStartSetting"));
    setWindowTitle(QStringLiteral("Auto-Start Setting"));
    move(px(2520), px(2220));
    setFixedSize(px(5040), px(5475));

    auto *current = new QGroupBox(QStringLiteral("Current Auto-Start Setting as"), this);
    current->setObjectName(QStringLiteral("Frame2"));
    current->setGeometry(twipsRect(120, 120, 4815, 2775));
    label(QStringLiteral("Highest-Priority filename and location :"), twipsRect(120, 240, 4575, 240),
          QStringLiteral("Label2"), current);
    pathBox(setting_.highestText(), twipsRect(120, 480, 4575, 855), QStringLiteral("Text1"), current);
    label(QStringLiteral("Regular Priority filename and location :"), twipsRect(120, 1440, 4575, 240),
          QStringLiteral("Label3"), current);
    pathBox(setting_.regularText(), twipsRect(120, 1680, 4575, 855), QStringLiteral("Text2"), current);

    auto *priority = new QGroupBox(QStringLiteral("Please select your Start-Up Priority "), this);
    priority->setObjectName(QStringLiteral("Frame1"));
    priority->setGeometry(twipsRect(120, 3120, 3015, 1455));
    const QString captions[3] = {QStringLiteral("Highest-Priority"), QStringLiteral("&Regular Priority"),
                                 QStringLiteral("&N o n e")};
    // The tops are 300, 660 and 1020 twips. Radio buttons with one parent exclude each other, so
    // sharing this group box keeps one choice at a time.
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(captions[i], priority);
        options_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        options_[i]->setGeometry(twipsRect(240, 300 + i * 360, 2655, 300));
    }
    // The stored value is used as an index, so StartPriority must run from 0 to 2 in the order of
    // the captions.
    options_[static_cast<int>(setting_.selected())]->setChecked(true);

    label(QStringLiteral("This facility will make ZUK(R) Module runs automatically when Windows Operating System "
                         "Start-Up"),
          twipsRect(3240, 3240, 1695, 1335), QStringLiteral("Label1"), this);

    auto *rule = new QFrame(this);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(twipsRect(120, 4770, 4815, 30));

    auto *save = new QPushButton(QStringLiteral("&Save Setting"), this);
    save->setObjectName(QStringLiteral("Command1_1"));
    save->setGeometry(twipsRect(1440, 4920, 1695, 375));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_0"));
    cancel->setGeometry(twipsRect(3240, 4920, 1695, 375));
    // Push buttons in a QDialog take Enter by default. With that switched off here, Enter goes to
    // Save Setting even while Cancel has the focus.
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &AutoStartSettingWindow::onSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

StartPriority AutoStartSettingWindow::chosen() const
{
    for (int i = 0; i < 3; ++i) {
        if (options_[i]->isChecked())
            return static_cast<StartPriority>(i);
    }
    // Reached only when no button is checked; the constructor checks one.
    return StartPriority::Highest;
}

QCoro::Task<> AutoStartSettingWindow::onSave()
{
    // The dialog can be gone when the save ends, so alive is tested before accept(). A save that
    // gives false leaves the dialog open with the choice as it was.
    const QPointer<AutoStartSettingWindow> alive(this);
    const bool saved = co_await setting_.save(chosen());
    if (alive && saved)
        accept();
}

} // namespace cc::startup::gui
