/*
 * Turns the argument list and the environment into checked options, then keeps the options and the
 * ports for the rest of the process. Parsing only fills a result and changes nothing shared;
 * applying stores the options, opens the settings of the chosen folder and takes the ports from
 * them. The two getters hand out references into one shared object, so they show default values
 * until the options are applied.
 */
#include "platform/options/ProgramOptions.h"

#include <QCommandLineParser>
#include <QDir>

namespace cc::options {

namespace {

struct Applied {
    ProgramOptions options;
    settings::Ports ports;
};

Applied &applied()
{
    static Applied a;
    return a;
}

} // namespace

bool noDisplayAvailable(const QProcessEnvironment &environment)
{
    // Only the part before the first colon counts, so "offscreen:abc" gives "offscreen". An unset
    // variable gives an empty string, and the display variables decide.
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).section(QLatin1Char(':'), 0, 0);
    if (platform == QLatin1String("offscreen"))
        return true;
    // A variable that is set but empty counts as missing; one non-empty variable is enough for a
    // display.
    return environment.value(QStringLiteral("DISPLAY")).isEmpty()
           && environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

QString ProgramOptions::usage()
{
    return QStringLiteral("Usage: ccserver [--home DIR] [--unattended]\n"
                          "  --home DIR     program folder (default: the current folder)\n"
                          "  --unattended   no windows; message boxes go to standard error\n"
                          "  --windowed     windows even where no display is found (off screen)\n");
}

ProgramOptions::Parsed ProgramOptions::parse(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder."), QStringLiteral("DIR"));
    const QCommandLineOption unattended(QStringLiteral("unattended"), QStringLiteral("No windows."));
    const QCommandLineOption windowed(QStringLiteral("windowed"), QStringLiteral("Windows without a display."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("This text."));
    parser.addOption(home);
    parser.addOption(unattended);
    parser.addOption(windowed);
    parser.addOption(help);

    Parsed result;
    // parse() reports a bad option through its return value, where process() would print the
    // message and exit the program itself.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
        return result;
    }
    // value() answers the last of several values, so without this check "--home a --home b" would
    // quietly take b.
    if (parser.values(home).size() > 1) {
        result.error = QStringLiteral("--home given more than once.");
        return result;
    }
    const QString folder = parser.value(home);
    // isSet() tells "--home=" with nothing after it, which is refused, from no --home at all,
    // which means the current folder.
    if (parser.isSet(home) && folder.isEmpty()) {
        result.error = QStringLiteral("--home needs a folder.");
        return result;
    }
    result.helpRequested = parser.isSet(help);
    // A relative folder is resolved against the current one: "../x/" given in /srv/a becomes
    // /srv/x.
    result.options.home = QDir::cleanPath(QDir(folder.isEmpty() ? QDir::currentPath() : folder).absolutePath());
    // helpRequested is already filled in here, so a result can ask for help and still carry this
    // error.
    if (parser.isSet(unattended) && parser.isSet(windowed)) {
        result.error = QStringLiteral("--unattended and --windowed exclude each other.");
        return result;
    }
    result.options.unattended =
        parser.isSet(unattended) || (!parser.isSet(windowed) && noDisplayAvailable(environment));
    result.ok = true;
    return result;
}

void applyProgramOptions(const ProgramOptions &options)
{
    applied().options = options;
    // The settings must be open before the next line, as fromSettings() is given no folder of its
    // own.
    settings::Settings::open(options.home);
    applied().ports = settings::Ports::fromSettings();
}

const ProgramOptions &programOptions()
{
    return applied().options;
}

const settings::Ports &programPorts()
{
    return applied().ports;
}

} // namespace cc::options
