// The wire records and reply texts of the man-power list: the man-power record of
// a save request (800 characters) and of a find reply (854), the level-0 record and
// the batch record of the man-power list, the level record of the hierarchy, the
// canvass-van record, and the texts the commands answer with.
//
// A man-power is one row of ServerMasterManPower; the records name their fields
// after its columns, so ManPowerTable's column copy reads and writes them.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

namespace cc::master {

// One row of ServerMasterManPower.
struct ManPower {
    QString code;
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString region;
    QString country;
    QString zip;
    QString homePhone;
    QString mobilePhone;
    QString fax;
    QString emailAddress;
    QString webAddress;
    QString title;
    QString bankName;
    QString account1;
    QString account2;
    QString coaCode;
    QString coaName;
    QString referencePerson;
    QString homePhoneRP;
    QString mobilePhoneRP;
    QString stamp;     // the HierarchyStamp: the man-power's place in the hierarchy
    QString password;  // ManPowerPassword: goes on the wire, never into a log
    QString canvassVan;
    double persenAuthorized = 0;
};

// --- Reply texts ---
inline constexpr QStringView kAddManPowerDone = u"@@ADDMANPOWERDONE@@";
inline constexpr QStringView kAddManPowerVanTaken =
    u"@@ERROR-ADDMANPOWER@@Canvass-Van has been assigned to other salesman";
inline constexpr QStringView kAddManPowerFailed = u"@@ERROR-ADDMANPOWER@@The man-power record could not be stored.";
inline constexpr QStringView kDeleteManPowerDone = u"@@DELETERECORDMANPOWERis@@";
inline constexpr QStringView kDeleteManPowerRefused = u"@@ERRORDELETERECORDMANPOWER@@";
inline constexpr QStringView kFindManPowerReply = u"@@FindManPower@@";
inline constexpr QStringView kNoFindManPowers = u"@@NoFindManPowers@@";
inline constexpr QStringView kSendingAssingedWareHouse = u"@@SendingAssingedWareHouse@@";
inline constexpr QStringView kAllWareHouseEof = u"@@AllWareHouse-EOF@@";

// "$na$": the man-power has no canvass van; any number of man-power may say so.
inline constexpr QStringView kNoVan = u"$na$";

// --- Records ---

// The save request behind "@@ADDMANPOWER@@": every field trimmed; the percentage
// read as its leading number.
ManPower readManPowerSaveRequest(QStringView request);

// The find reply record (854 characters): the fields left-aligned and cut, the
// Stamp and the van as 54 and 20 blanks when they hold only blanks, the
// percentage in the plain number form.
QString manPowerFindRecord(const ManPower &manPower);

// The positions of the Stamp in a find reply record, which the outlet counters read.
inline constexpr int kFindRecordStampPosition = 761;
inline constexpr int kStampWidth = 54;

// The name field of the man-power lists: the first 25 characters of the name,
// blank-filled to 25, then the trimmed title, cut or filled to 50.
QString manPowerNameField(const ManPower &manPower);

// "@@SendingLevel0@@" record of the man-power list (201 characters).
QString manPowerLevel0Record(const ManPower &manPower, bool inUse, qsizetype rowCount);

// The 144-character record of a man-power batch.
QString manPowerBatchRecord(const ManPower &manPower);

// The canvass-van record: "@@SendingAssingedWareHouse@@" and the van trimmed in 20.
QString canvassVanRecord(const ManPower &manPower);

// --- The hierarchy ---

inline constexpr QStringView kSendingAllManPowerHierarchyisDone = u"@@SendingAllManPowerHierarchyisDone@@";
inline constexpr QStringView kSendingAllManPowerInProgress = u"@@SendingAllManPowerInProgress@@";
inline constexpr QStringView kSendingAllManPowerHierarchyTurboisDone = u"@@SendingAllManPowerHierarchyTurboisDone@@";
inline constexpr QStringView kLevelRecordAccepted = u"@@ServerMasterManPowerLevel-Accepted@@";
inline constexpr QStringView kHierarchyReadyToAccept = u"@@HierarchyReadyToAccept@@";
inline constexpr QStringView kLevelRecordRefused =
    u"@@ERRORServerMasterManPowerLevel@@The level table is not one of the hierarchy's.";
inline constexpr QStringView kLevelRecordFailed =
    u"@@ERRORServerMasterManPowerLevel@@The level record could not be stored.";
inline constexpr QStringView kDeleteLevel1ExecutiveFailed =
    u"@@ERRORDeleteLevel1Executive@@The level tables could not be emptied.";

// A record of a level list: the numbered header for the node ("Executive" for the
// executives' list), "@@SendingLevel<level>@@", Code and Name trimmed in 20 and 50,
// then the Stamp as stored (one blank when empty).
QString manPowerLevelRecord(int level, bool first, QStringView node, const QString &code, const QString &name,
                            const QString &stamp);

// A level record a client uploads, read from "@@ServerMasterManPowerLevel" on (its
// first-record flag cut off): the table tail up to the next "@@", then Code (20,
// trimmed), name (50, trimmed, its first 25 characters trimmed again) and the Stamp
// (the rest, as sent). `wellFormed` is false when no "@@" ends the tail.
struct LevelUpload {
    bool wellFormed = false;
    QString tail;
    QString code;
    QString name;
    QString stamp;
};
LevelUpload readLevelUpload(QStringView text);

// The 54-character place of a member: "Level1Executive" + 3 blanks, "Level2" + the
// executive field (12, as sent), "Level3" + the level-2 field (12); blank slots
// below the member's level. Level 0: 54 blanks.
QString hierarchyStamp(int level, QStringView executiveField, QStringView level2Field);

} // namespace cc::master
