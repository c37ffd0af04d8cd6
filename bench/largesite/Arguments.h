// The command line of the benchmarks that build program folders: "--name"
// switches and "--name value" options.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

namespace cc::bench {

// Sets each switch named and hands each option's value to its reader; false
// (said on standard error) at a name that is neither.
inline bool readArguments(const QStringList &arguments, const std::map<QString, bool *> &switches,
                          const std::map<QString, std::function<void(const QString &)>> &options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &name = arguments[i];
        if (const auto flag = switches.find(name); flag != switches.end()) {
            *flag->second = true;
            continue;
        }
        const auto option = options.find(name);
        if (option == options.end()) {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(name));
            return false;
        }
        option->second(arguments.value(++i));
    }
    return true;
}

} // namespace cc::bench
