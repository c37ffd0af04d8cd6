// The command-line options of the benchmarks: "--name value".
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstring>

namespace cc::bench {

inline const char *option(int argc, char **argv, const char *name, const char *fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return fallback;
}

// The server program to run: --server, else the ccserver beside the benchmark.
inline QString serverProgram(int argc, char **argv)
{
    return QString::fromLocal8Bit(
        option(argc, argv, "--server", qPrintable(QDir(QCoreApplication::applicationDirPath()).filePath("ccserver"))));
}

} // namespace cc::bench
