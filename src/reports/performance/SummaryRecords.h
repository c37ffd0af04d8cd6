// The reply texts of the summary-figure requests: each figure's marker, which
// the figure text follows directly ("@@SUMMARYTOTALCALLSis@@152"), and the
// progress message of the long figures.
#pragma once

#include <QString>

namespace cc::reports::performance {

inline const QString kSummaryFileManPowerIs = QStringLiteral("@@SUMMARYFILEMANPOWERis@@");
inline const QString kSummaryFileCustomerLoyaltyIs = QStringLiteral("@@SUMMARYFILECUSTOMERLOYALTYis@@");
inline const QString kSummarySellingOutInIs = QStringLiteral("@@SUMMARYSELLINGOUT-INis@@");
inline const QString kSummaryFileCustomerIs = QStringLiteral("@@SUMMARYFILECUSTOMERis@@");
inline const QString kSummaryServiceOutInIs = QStringLiteral("@@SUMMARYSERVICEOUT-INis@@");
inline const QString kSummaryOnTimeDeliveryIs = QStringLiteral("@@SUMMARYONTIMEDELIVERYis@@");
inline const QString kSummaryOrderVsInvoiceIs = QStringLiteral("@@SUMMARYORDERVSINVOICEis@@");
inline const QString kSummaryTotalCallsIs = QStringLiteral("@@SUMMARYTOTALCALLSis@@");
inline const QString kSummaryNumberOfExplorationIs = QStringLiteral("@@SUMMARYNUMBEROFEXPLORATIONis@@");

// "@@PMProgressIs@@", rows done and rows in total, each left-aligned in 20.
inline const QString kProgressIs = QStringLiteral("@@PMProgressIs@@");
QString progressMessage(qint64 done, qint64 total);

} // namespace cc::reports::performance
