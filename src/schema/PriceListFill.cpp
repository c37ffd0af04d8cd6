#include "schema/PriceListFill.h"

#include "schema/DefaultPass.h"
#include "schema/QuotedName.h"
#include "schema/Upgrades.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/MessageBox.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace cc::schema {

QStringList priceListItemCodes(engine::Database &db, const QString &table)
{
    QStringList codes;
    try {
        QSet<QString> seen;
        auto set = db.openRecordset(QStringLiteral("SELECT [Code] FROM ") + quotedName(table),
                                    engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext()) {
            const QString code = set->value(0).toString().trimmed();
            if (!code.isEmpty() && !seen.contains(code)) {
                seen.insert(code);
                codes << code;
            }
        }
        set->close();
    } catch (const engine::DbError &) {
        // no table or no Code column to ask about: every row gets the unknown value
    }
    return codes;
}

QCoro::Task<std::optional<PrincipalCodes>> askPrincipalCodes(QStringList codes, PrincipalCodeLookUp lookUp)
{
    auto known = std::make_shared<QHash<QString, QString>>();
    if (lookUp) {
        for (const QString &code : codes) {
            if (known->contains(code))
                continue;
            const PrincipalCodeAnswer answer = co_await lookUp(code);
            // A look-up whose link the end closed answers as an unknown item,
            // and every later one as unreachable: neither is the module's answer.
            if (os::programEnding())
                co_return std::nullopt;
            if (answer.kind == PrincipalCodeAnswer::Kind::Unreachable) {
                co_await ui::messageBox(QStringLiteral("Unable to connect to KOV-IV"), ui::Icon::Information);
                break;
            }
            if (answer.kind == PrincipalCodeAnswer::Kind::Found)
                known->insert(code, answer.principalCode);
        }
    }
    // The end may also have come while the box was up.
    if (os::programEnding())
        co_return std::nullopt;
    co_return PrincipalCodes([known](const QString &code) {
        return known->value(code, QLatin1String(kUnknownPrincipalCode));
    });
}

void fillPriceListRows(engine::Database &db, const QString &table, const UpgradeContext &context)
{
    std::vector<DefaultValue> always = priceListUpgrade().defaults;
    for (DefaultValue &value : always)
        value.when = WriteWhen::Always;
    detail::writeDefaults(db, table, DefaultRows::EveryRow, always, context);
}

} // namespace cc::schema
