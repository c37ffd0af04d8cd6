// A window kept on the screen, off screen on screens of 1280x1024, 1280x900
// and 1024x768, fits with its frame: the frame the window system reports
// (the offscreen platform's two pixels on 1280x1024), or where it reports
// none (the lower screens, as on an X server without a window manager) the
// frame the settings assume, so that a title bar and borders drawn around it
// later leave its bottom row on the screen. A window taller than the screen
// gives up grid rows until it fits with that frame, no more. A frame geometry
// that does not enclose the window is no frame.
#include "platform/ui/gui/ImportGrid.h"
#include "platform/ui/gui/ScreenFit.h"
#include "support/ListenersUnderTest.h"
#include "support/TestProgramFolder.h"
#include "support/gui/ScreenChecks.h"

#include <QApplication>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace screen_fit_on_the_screen_test {

namespace {

struct Frame {
    const char *name;
    const char *settings;
    int titleBar;
    int border;
};

void PrintTo(const Frame &frame, std::ostream *out)
{
    *out << frame.name;
}

class ScreenFitOnTheScreen : public ::testing::TestWithParam<Frame> { };

} // namespace

TEST_P(ScreenFitOnTheScreen, AWindowTallerThanTheScreenFillsItWithItsFrame)
{
    const Frame &frame = GetParam();
    cc::test::TestProgramFolder folder;
    folder.writeSettingsFile(frame.settings);
    QStandardItemModel model(200, 3);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new QTableView(&window);
    grid->setModel(&model);
    layout->addWidget(grid);
    layout->addWidget(new QPushButton(QStringLiteral("The bottom row"), &window));
    cc::ui::gui::keepRowsInView(grid, 100); // higher than any of the screens
    cc::ui::gui::keepOnScreen(&window, grid);
    window.show();

    QApplication::processEvents();
    const QRect reported = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins expected = reported != inner
                                  ? QMargins(inner.left() - reported.left(), inner.top() - reported.top(),
                                             reported.right() - inner.right(), reported.bottom() - inner.bottom())
                                  : QMargins(frame.border, frame.titleBar, frame.border, frame.border);
    const QRect room = window.screen()->availableGeometry();
    const auto fills = [&] {
        const QRect now = window.geometry();
        return now.top() == room.top() + expected.top() && now.bottom() == room.bottom() - expected.bottom();
    };
    EXPECT_TRUE(cc::test::waitUntil(fills, 2000))
        << "the window lies at " << window.geometry().y() << " to " << window.geometry().bottom() << ", the screen's room "
        << room.y() << " to " << room.bottom() << ", the frame above " << expected.top() << " and below "
        << expected.bottom();
    EXPECT_GE(window.geometry().left(), room.left() + expected.left());
    EXPECT_TRUE(cc::test::onTheScreen(window));
}

// Only a frame geometry that encloses the window is its frame. Under a window
// manager an X window system reported, for a moment after a window grew, a
// frame geometry of 1x1 pixels at the window's corner: taken as a frame, its
// negative margins let a window taller than the screen pass as fitting.
TEST(FrameBetween, OnlyAFrameGeometryThatEnclosesTheWindowIsAFrame)
{
    const QRect window(147, 157, 711, 781);
    const struct {
        const char *name;
        QRect outer;
        std::optional<QMargins> frame;
    } cases[] = {
        {"no frame reported", window, std::nullopt},
        {"a manager's frame", QRect(146, 137, 713, 806), QMargins(1, 20, 1, 5)},
        {"a point at the window's corner", QRect(147, 157, 1, 1), std::nullopt},
        {"smaller than the window", QRect(146, 137, 713, 300), std::nullopt},
        {"beside the window", QRect(900, 137, 713, 806), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cc::ui::gui::frameBetween(c.outer, window), c.frame) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenFitOnTheScreen,
                         ::testing::Values(Frame{"assumed", "", 32, 4},
                                           Frame{"set", "[WindowFrame]\nTitleBarHeight=60\nBorderWidth=10\n", 60, 10},
                                           Frame{"none", "[WindowFrame]\nTitleBarHeight=0\nBorderWidth=0\n", 0, 0}),
                         [](const ::testing::TestParamInfo<Frame> &info) { return std::string(info.param.name); });

} // namespace screen_fit_on_the_screen_test
