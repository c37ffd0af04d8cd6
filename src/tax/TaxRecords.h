// The tax-invoice parameter texts of the transaction service, each declared
// once as a field table:
//
//   save request (behind "@@SaveTaxProperties@@"), 980 characters, in its own
//       slot order: CompanyName 1, Address1 51, Address2 101, City 151,
//       Region 201, Country 251, Zip 301, TaxAssignNumber 351,
//       TaxAssingDate 401, AssignTaxCode 451, NumberStart 501, NumberEnd 551,
//       NumberUsed 601, CNNumberStart 651, CNNumberEnd 701, CNNumberUsed 751,
//       TaxProperty1 801, TaxProperty2 851 (50 each), DiscountBeforeTaxMethod
//       901, InvoiceIncludeBonus 921, IncrementalMethod 941,
//       ProtectProgramMaster 961 (20 each)
//   invoice-parameter save request (behind
//       "@@SaveInvoiceParameterProperties@@"): UserID 1, FixDiscountPercent 21,
//       ComputerID 41 (20 each)
//   "@@SendingTaxProperties@@" and the 650-character record (674 in all):
//       the 22 columns in table order, texts 50 or 20 wide as their columns,
//       numbers 20 wide
//   "@@SendingInvoiceParameterProperties@@" and FixDiscountPercent, UserID,
//       LastUpdate (day number), ComputerID, 20 each; with no row "2", 20
//       blanks and the working date's day number (60)
//   "@@SendingTaxNumberAvailability@@" and NumberEnd, NumberUsed, 20 each,
//       as whole counts ("##0;(##0)")
//
// Numbers other than the counts are written in the plain form of the wire
// (".5", "-3", no grouping); texts as stored. Fields read from a request are
// trimmed; a request shorter than its layout reads blanks beyond its end.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace cc::tax {

inline constexpr QStringView kSaveTaxPropertiesCompleted = u"@@SaveTaxProperties-Completed@@";
inline constexpr QStringView kSaveInvoiceParameterPropertiesCompleted = u"@@SaveInvoiceParameterProperties-Completed@@";
inline constexpr QStringView kSendingInvoiceParameterProperties = u"@@SendingInvoiceParameterProperties@@";
inline constexpr QStringView kSendingTaxNumberAvailability = u"@@SendingTaxNumberAvailability@@";
inline constexpr QStringView kSendingTaxProperties = u"@@SendingTaxProperties@@";

// One row of TaxInvoiceParameter. The range bounds are texts of digits; the
// last-used numbers are numbers; the four invoice options are the clients'.
struct TaxInvoiceParameters {
    QString companyName;
    QString address1;
    QString address2;
    QString city;
    QString region;
    QString country;
    QString zip;
    QString assignTaxCode;
    QString numberStart;
    QString numberEnd;
    double numberUsed = 0;
    QString taxAssignNumber;
    QString taxAssingDate;
    QString taxProperty1;
    QString taxProperty2;
    qint16 discountBeforeTaxMethod = 0;
    qint16 invoiceIncludeBonus = 0;
    QString cnNumberStart;
    QString cnNumberEnd;
    double cnNumberUsed = 0;
    qint16 incrementalMethod = 0;
    qint16 protectProgramMaster = 0;

    bool operator==(const TaxInvoiceParameters &) const = default;
};

// One row of InvoiceParameterProperties (its reserved columns left out).
struct InvoiceParameters {
    double fixDiscountPercent = 0;
    QDate lastUpdate;
    QString userId;
    QString computerId;

    bool operator==(const InvoiceParameters &) const = default;
};

// The parameters a save request carries: texts trimmed (as long as their
// slots: the table cuts them to its columns), the last-used numbers and the
// fixed discount read as their leading numbers, an option as its leading
// number without its fraction, held to the column's range (0 when the slot
// holds no number).
TaxInvoiceParameters readSaveTaxRequest(QStringView body);
// The save request of the invoice parameters; the last update is left for the caller.
InvoiceParameters readSaveInvoiceParameterRequest(QStringView body);

// "@@SendingTaxProperties@@" and the record of the row: always 674 characters.
QString taxPropertiesReply(const TaxInvoiceParameters &row);
// "@@SendingInvoiceParameterProperties@@" and the row, or the defaults of a
// table without a row.
QString invoiceParametersReply(const std::optional<InvoiceParameters> &row, const QDate &workingDate);
// "@@SendingTaxNumberAvailability@@" and the end and last-used numbers of the
// tax-invoice range (both 0 without a row).
QString taxNumberAvailabilityReply(double numberEnd, double numberUsed);
// A one-character digit of a request (1-based position in the command text):
// the number that the trimmed character spells, 0 for a blank, a non-digit or
// no character.
int requestDigit(QStringView text, int position);

} // namespace cc::tax
