// The texts the transfer windows speak and show: the requests they send to the
// sibling general-ledger and inventory modules, the records those modules
// answer with, and the fixed texts of the windows' boxes.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::transfer {

// The windows' texts are Latin-1 literals.
inline QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

namespace signintext {
inline constexpr auto kFindGLUser = "@@FindGLUser@@";
inline constexpr auto kGLUserFound = "@@GLUserFound@@";
inline constexpr auto kGLUserNotFound = "@@GLUserNotFound@@";
inline constexpr auto kUnableToFind = "Unable to find ";
inline constexpr auto kUnableToConnectGL = "Unable to connect to KOV-GL.";
inline constexpr auto kWrongPassword = "Wrong password !";
inline constexpr auto kTooManyWrong = "Sorry, You have made more than 3 times a 'Wrong Password' !.";
inline constexpr auto kForgotQuestion = "Do you forget your password ?";
inline constexpr auto kHintPrompt = "This function will help, when you forget your password.\n"
                                    "Please enter the answer to the below words.\n\n%1 ?";
inline constexpr auto kWrongHintAnswer = "Your answer is not a correct-answer.";
inline constexpr auto kUserIdCaption = "User  ID : ";
} // namespace signintext

// What the import windows show alike: the layout list, the row statuses of
// the grid and the boxes of loading, checking and accepting.
namespace importtext {
inline constexpr auto kStandardLayout = "ZUK Standard File";
inline constexpr auto kCsvLayout = "Comma's Delimiter (.csv)";
inline constexpr auto kNotVerified = "Not Verified";
inline constexpr auto kVerified = "Verified";
inline constexpr auto kSaved = "Saved";
inline constexpr auto kFileNotFound = "Unable to find file %1.";
inline constexpr auto kInvalidFormat = "Invalid File format. Please retry another File.";
inline constexpr auto kVerifyDone =
    "Verify Incoming-File has been successfully done. Now you may able to accept Price-List.";
inline constexpr auto kImportDone = "Import is successfully done.";
} // namespace importtext

namespace inventorytext {
inline constexpr auto kFindItem = "@@FIND:ServerMasterProductItem@@";
inline constexpr auto kFoundItem = "@@FoundItem@@";
inline constexpr auto kNoFindItem = "@@NOFINDITEM@@";
inline constexpr auto kUnableToConnectIV = "Unable to connect to KOV-IV.";
inline constexpr auto kUnknownItem = "Unable to Find Item Code %1. Please Enter Item Master to continue.";
} // namespace inventorytext

// "@@FindGLUser@@" and the trimmed user ID, blank-padded and cut to 20.
QString findGLUserRequest(QStringView userId);

// "@@FIND:ServerMasterProductItem@@", the trimmed code's length as two digits
// (only the last two of a longer count) and the trimmed code.
QString findInventoryItemRequest(QStringView code);

// The user record behind "@@GLUserFound@@", every value trimmed.
struct GeneralLedgerUser {
    QString description;  // 1-50
    QString password;     // 51-70
    QString hint;         // 71-120
    QString hintAnswer;   // 121-140
};
GeneralLedgerUser readGeneralLedgerUser(QStringView record);

// The item record behind "@@FoundItem@@", every value trimmed; a record that
// ends early gives what is there.
struct InventoryItem {
    QString description;    // 25-74
    QString smallestUnit;   // 90-113
    QString principalCode;  // 129-143
    QString largestUnit;    // 144-158
    QString content;        // 159-173, a number with a point
};
InventoryItem readInventoryItem(QStringView record);

} // namespace cc::transfer
