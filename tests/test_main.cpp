// Test runner: every test runs with a Qt application object so that event-loop
// based code (sockets, timers, coroutines) can be exercised.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
