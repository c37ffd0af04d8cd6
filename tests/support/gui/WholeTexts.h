// Window tests: every text of a window whole at the size it opens with (each
// control at least as wide and high as its text at its font), and a picture of
// the window in the screenshots folder beside the test program.
#pragma once

#include "platform/ui/gui/TextFit.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace cc::test {

inline ::testing::AssertionResult allTextsWhole(const QWidget &window)
{
    const QList<cc::ui::gui::CutText> cut = cc::ui::gui::cutTexts(window);
    if (cut.isEmpty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const auto &c : cut)
        failure << c.control.toStdString() << " \"" << c.text.toStdString() << "\" is " << c.size.width() << "x"
                << c.size.height() << ", its text needs " << c.needed.width() << "x" << c.needed.height() << "\n";
    return failure;
}

// Saves the picture as screenshots/<name>.png; false when it cannot be saved.
inline bool savePicture(QWidget &window, const QString &name)
{
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    return window.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

} // namespace cc::test
