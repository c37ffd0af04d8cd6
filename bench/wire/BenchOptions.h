// The command-line options of the benchmarks: "--name value".
#pragma once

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

} // namespace cc::bench
