/*
 * Tells a waiting client how far a long pass has come, in a fixed-width text. begin() zeroes the
 * two counters that row() advances, so it comes first.
 */
#include "reports/performance/SummaryProgress.h"

#include "net/Delivery.h"
#include "platform/text/Padding.h"
#include "reports/performance/SummaryRecords.h"

namespace cc::reports::performance {

QString progressMessage(qint64 done, qint64 total)
{
    return kProgressIs + cc::text::padRight(QString::number(done), 20) + cc::text::padRight(QString::number(total), 20);
}

QCoro::Task<> ProgressPass::send()
{
    const QString message = progressMessage(done_, total_);
    co_await net::singleSend(connection_, message);
}

QCoro::Task<> ProgressPass::begin()
{
    done_ = 0;
    sinceLast_ = 0;
    if (total_ > 50)
        co_await send();
}

QCoro::Task<> ProgressPass::row()
{
    ++done_;
    ++sinceLast_;
    // True at the 50th row since the last message: 120 rows send at 0, 50 and 100, while exactly
    // 50 rows send nothing at the start and one message at 50.
    if (sinceLast_ > 49) {
        sinceLast_ = 0;
        co_await send();
    }
}

QCoro::Task<> sendProgressOfPass(net::ConnectionPtr connection, qint64 total)
{
    if (total <= 0)
        co_return;
    ProgressPass pass(std::move(connection), total);
    co_await pass.begin();
    for (qint64 row = 0; row < total; ++row)
        co_await pass.row();
}

} // namespace cc::reports::performance
