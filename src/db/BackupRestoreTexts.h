// The texts of the back-up and restore window: captions, warnings and the
// messages of its operations.
#pragma once

namespace cc::db::backuptext {

// Each `auto` here deduces `const char *`, not an array: `sizeof` gives the size of a pointer, and
// `==` between two of them compares addresses, so convert to a string class before comparing or
// measuring. `inline` lets several source files include the header and share one definition.
inline constexpr auto kWindowCaption = "BackUp and Restore Facility by ZUK(R) - System";
inline constexpr auto kBackUpOption = "Back Up";
inline constexpr auto kRestoreOption = "Restore";
inline constexpr auto kBackUpLocation = "BackUp to Location :";
inline constexpr auto kRestoreLocation = "Restore from Location :";
inline constexpr auto kWarningTitle = "WARNING :";
// The compiler joins adjacent literals with nothing between them, so the space closing a piece
// keeps words apart: without it "ZUK(R) " and "Modules" would run together as "ZUK(R)Modules".
inline constexpr auto kFirstWarning =
    "Before  RESTORE, you MUST make sure to have the 'SAME PERIOD OF TIME' from BACKUP for other ZUK(R) "
    "Modules , otherwise you will have a 'NOT-COMPATIBLE'  data in each ZUK(R) Module and you will loose an "
    "integrated information.";
inline constexpr auto kSecondWarning =
    "Please conduct a proper Audit-Trial  Process for any 'RESTORE' which  is done and  make sure all modules "
    "are in  the  same period  of time.";
// In a Qt button caption the ampersand isn't drawn but makes the next letter the shortcut, here
// Alt+A; a visible ampersand would have to be doubled.
inline constexpr auto kActionButton = "&A c t i o n";
inline constexpr auto kCloseButton = "&C l o s e";
inline constexpr auto kBottomNotice =
    "DO NOT PUT ANY OTHER FILES IN ZUK(R) DIRECTORY, OTHERWISE BACKUP/RESTORE WILL TAKE A LONG TIME TO FINISH "
    "THE TASK";
inline constexpr auto kDirectoryHeader = "Directory Name";
inline constexpr auto kRemarksHeader = "Remarks";
// Read as a Qt wildcard, the pattern needs a dot somewhere after the prefix: "BAK-1.txt" matches,
// "BAK-1" does not.
inline constexpr auto kLogFilePattern = "BAK-*.*";
inline constexpr auto kHeaderPicture = "LsPic.G7i";

inline constexpr auto kBannerInProgress = "BACKUP OR RESTORE IS IN PROGRESS...";
inline constexpr auto kBannerClosed = "ALL CONNECTIONS AND DATABASES ARE CLOSED";

inline constexpr auto kNoCalendarPosition = "You must  properly set your 'INFO-CENTER-ADDRESS' to continue.";
// Each piece ends its own line with \r\n, and the piece holding only \r\n makes the empty line
// before the question.
inline constexpr auto kConfirmBackUp =
    "You have selected BackUp Command.\r\n"
    "Please make sure that all of this application's submenus are closed.\r\n"
    "ZUK(R) will close all 'Opened-Files' to prepare BackUp.\r\n"
    "\r\n"
    "Are you sure to continue ?";
inline constexpr auto kConfirmRestore =
    "You have selected Restore Command.\r\n"
    "Please make sure that all of this application's submenus are closed.\r\n"
    "ZUK(R) will close all 'Opened-Files' to prepare Restore.\r\n"
    "\r\n"
    "Are you sure to continue ?";
inline constexpr auto kNoDataToBackUp = "No Data to back up !";
inline constexpr auto kBackUpFailed = "Some files may not be closed. BackUp is failed.";
inline constexpr auto kBackUpFinished = "BackUp is successfully finished.";
inline constexpr auto kNothingSelected =
    "You have selected nothing to restore.\r\nPlease make sure your selection is done.";
inline constexpr auto kNoDataToRestore = "No Data to Restore !";
inline constexpr auto kRestoreFailed = "Some files may not be closed. Restore is failed.";
inline constexpr auto kRestoreFinished = "Restore is successfully finished.";
inline constexpr auto kDriveUnavailable = "Unable to Access Drive A:\r\nRetry ?";
inline constexpr auto kDriveUnavailableTitle = "Trenmor(R) - Server";

} // namespace cc::db::backuptext
