// The layering check (scripts/check-layering.sh) run over small source trees:
// an event loop of a window's or box's own is refused anywhere in src/, the
// application's own loop in src/main.cpp is not.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TreeCase {
    const char *path;   // below src/
    const char *line;
    bool allowed;
};

// Runs the check over a tree whose src/ holds one file with the line.
int checkTreeWith(const TreeCase &c, QString *output)
{
    QTemporaryDir tree;
    const QString file = QDir(tree.path()).filePath(QStringLiteral("src/") + QLatin1String(c.path));
    QDir().mkpath(QFileInfo(file).path());
    QFile source(file);
    if (!source.open(QIODevice::WriteOnly))
        return -1;
    source.write(QByteArray("void f()\n{\n    ") + c.line + "\n}\n");
    source.close();
    QProcess check;
    check.start(QStringLiteral("bash"), {QStringLiteral(CC_SOURCE_DIR "/scripts/check-layering.sh"), tree.path()});
    check.waitForFinished(20000);
    *output = QString::fromLocal8Bit(check.readAllStandardOutput());
    return check.exitCode();
}

} // namespace

TEST(LayeringCheck, RefusesAnEventLoopOfAWindowOrBoxOwnAndAllowsTheApplicationsOne)
{
    const TreeCase cases[] = {
        {"main.cpp", "const int code = app->exec();", true},
        {"platform/ui/gui/WidgetBoxes.cpp", "const int chosen = box.exec();", false},
        {"startup/gui/PasswordFormWindow.cpp", "form->exec();", false},
        {"calendar/CalendarSave.cpp", "dialog -> exec ( );", false},
        {"main.cpp", "const int chosen = box.exec();", false},
        {"db/Anything.cpp", "QMessageBox::question(nullptr, title, text);", false},
        {"platform/ui/gui/Boxes.cpp", "QInputDialog::getText(nullptr, title, prompt);", false},
        {"net/Anything.cpp", "QEventLoop loop;", false},
        {"net/Anything.cpp", "QCoreApplication::processEvents();", false},
        {"startup/Anything.cpp", "QCoro::waitFor(task);", false},
        {"platform/ui/gui/AwaitedDialog.cpp", "dialog->open();", true},
        {"db/Anything.cpp", "db.execute(statement);", true},
    };
    for (const TreeCase &c : cases) {
        QString output;
        EXPECT_EQ(checkTreeWith(c, &output), c.allowed ? 0 : 1) << c.path << ": " << c.line << "\n"
                                                                << output.toStdString();
    }
}
