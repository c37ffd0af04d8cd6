// Runner of the window tests: every test runs with a QApplication (on the
// offscreen platform under CTest) so that windows can be made, shown and
// driven with QTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
