// The message frame every TCP link of the server speaks, in Windows-1252 bytes:
//
//   request (client -> server): length header (10) | version tag (20) | password (20) | text
//   reply   (server -> client): length header (10) | version tag (20) | text
//   refusal (either way):       length header (10) | "Wrong Version !" or "Invalid Password !"
//
// The length header is the number of characters that follow it, written with its
// leading blank (" 15") and padded with blanks to 10 characters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace cc::net {

inline constexpr qsizetype kHeaderWidth = 10;
inline constexpr qsizetype kTagWidth = 20;
inline constexpr qsizetype kPasswordWidth = 20;

// The two refusals, sent with the length header only.
inline const QString kWrongVersion = QStringLiteral("Wrong Version !");
inline const QString kInvalidPassword = QStringLiteral("Invalid Password !");

// The version tag of this program: the data suffix and the program's major, minor and
// revision numbers ("ZUK1.1.614"), blank-padded and cut to 20 characters.
QString makeVersionTag(QStringView dataSuffix);

// Two version tags match when they are equal after trimming blanks and upper-casing.
bool versionTagsMatch(QStringView a, QStringView b);


// The 10-character length header for n following characters.
QByteArray lengthHeader(qsizetype n);
// The same header, added at the end of a frame being built.
void appendLengthHeader(QByteArray &frame, qsizetype n);

// The value of a length header (at most its first 10 characters): read as a number the
// way the peers read it. Nothing when the header does not start (after blanks) with a
// digit or is not a whole, non-negative number: the bytes are then not a frame.
std::optional<qint64> readLengthHeader(QByteArrayView header);

// Builds every frame the program writes, with the version tag given at start-up.
class FrameCodec {
public:
    FrameCodec() = default;
    explicit FrameCodec(QString versionTag);

    const QString &versionTag() const { return versionTag_; }

    // Length header of 20 + text, the version tag, the text.
    QByteArray BuildReplyFrame(QStringView text) const;
    // Length header of 40 + text, the version tag, the password field, the text.
    QByteArray BuildRequestFrame(QStringView text, QStringView linkPassword) const;
    // Length header of the refusal's length and the refusal text.
    static QByteArray BuildRefusalFrame(QStringView refusal);

private:
    QString versionTag_; // already padded to 20
    QByteArray versionTagBytes_; // the same, as it goes on the wire
};

} // namespace cc::net
