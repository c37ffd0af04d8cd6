#include "platform/ui/gui/WidgetBoxes.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace cc::ui::gui {

namespace {

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QString plainLines(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

Answer WidgetBoxes::showMessage(const MessageBoxRequest &request)
{
    QMessageBox box(boxIcon(request.icon), request.title, plainLines(request.text));
    box.setTextFormat(Qt::PlainText);
    const QList<Answer> answers = answersOf(request.buttons);
    QMessageBox::StandardButtons buttons;
    for (Answer a : answers)
        buttons |= standardButton(a);
    box.setStandardButtons(buttons);
    box.setDefaultButton(standardButton(request.defaultAnswer));
    const int chosen = box.exec();
    for (Answer a : answers) {
        if (chosen == standardButton(a))
            return a;
    }
    // Closed by the window manager: Cancel when offered, else the default.
    return answers.contains(Answer::Cancel) ? Answer::Cancel : request.defaultAnswer;
}

std::optional<QString> WidgetBoxes::showInput(const InputBoxRequest &request)
{
    bool ok = false;
    const QLineEdit::EchoMode echo = request.password ? QLineEdit::Password : QLineEdit::Normal;
    const QString text = QInputDialog::getText(nullptr, request.title, plainLines(request.prompt), echo,
                                               request.defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::unique_ptr<QCoreApplication> startWindowedApplication(int &argc, char **argv)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    setPresenter(std::make_shared<WidgetBoxes>());
    return app;
}

} // namespace cc::ui::gui
