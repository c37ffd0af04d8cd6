// Runner of the window tests: every test runs with a QApplication (on the
// offscreen platform under CTest, its screen 1280x1024 unless CTest gives
// another) so that windows can be made, shown and driven with QTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The windows are made off screen, on the tests' screen, unless a
    // platform is asked for (the test list is also read this way when the
    // tests are registered).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
#ifdef CC_TEST_SCREEN
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CC_TEST_SCREEN);
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
