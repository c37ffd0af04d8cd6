// The data-guard object: one instance for the life of the program. It supplies
// the installation's identity (company name, data suffix) and, around every
// open of a database file, the password pieces with which that file opens and
// the code of the file's storage format.
//
// Its values are settings of the group "DataGuard":
//   CompanyName      the installation's company name
//   DataSuffix       exactly three letters or digits (default ZCC); anything
//                    else falls back to the default with a note on stderr
//   MidFilePassword  middle part of the main password (default CurrentMidPart)
//   LocalPassword    password of the local family (default LocalFilePassword)
//   FormatCodeOf/<FILE NAME IN CAPITALS>  storage format code of one file
//                    (default CurrentFormatCode: the format this program writes)
#pragma once

#include <QString>

namespace cc::dataguard {

class DataGuard {
public:
    static DataGuard &instance();

    static constexpr auto kDefaultDataSuffix = "ZCC";
    static constexpr auto kDefaultCompanyName = "ZUK Installation";

    // Reads the installation's identity from the settings.
    void PrepareGuard();
    QString GuardCompanyName();
    QString GuardDataSuffix();

    // mode 7: local family; any other value: main family.
    void OpenZUKData(qint16 &mode, QString &path);
    void CloseZUKData(qint16 &mode, QString &path);

    // Properties handed in before OpenZUKData; the object fills LocalPassword,
    // MidFilePassword, MidFilePasswordOld and DAO36Code for the file.
    QString LocalPassword;
    QString LocalPasswordDao350;
    QString LocalPasswordDao360;
    QString MidFilePassword;
    QString MidFilePasswordOld;
    QString DAO36Code;

    // Records that the file at path is now in the current storage format (a
    // conversion has just rewritten it), so the next open reports it so.
    void recordCurrentFormat(const QString &path);

private:
    DataGuard() = default;
    bool prepared_ = false;
    QString companyName_;
    QString dataSuffix_;
};

// True for exactly three ASCII letters or digits.
bool isValidDataSuffix(const QString &suffix);

} // namespace cc::dataguard
