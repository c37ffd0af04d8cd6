/*
 * Stacks logo, sign-in strip and check box in that order in the caller's layout and returns the
 * two widgets it made; the logo label stays empty until loadHeaderPicture fills it.
 */
#include "transfer/gui/WindowHeader.h"

#include "platform/settings/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace cc::transfer::gui {

WindowHeader addWindowHeader(QWidget *window, QVBoxLayout *layout, QWidget *signInStrip)
{
    WindowHeader header;
    header.logo = new QLabel(window);
    header.logo->setObjectName(QStringLiteral("Picture1"));
    layout->addWidget(header.logo);
    layout->addWidget(signInStrip);
    header.internal = new QCheckBox(QStringLiteral("Internal Price List"), window);
    header.internal->setObjectName(QStringLiteral("Check1"));
    layout->addWidget(header.internal);
    return header;
}

void loadHeaderPicture(QLabel *logo)
{
    // QPixmap reports a missing or unreadable file as a null pixmap, in which case the label is
    // left as it was.
    const QPixmap picture(QDir(settings::Settings::programFolder()).filePath(QStringLiteral("LsPic.G7i")));
    if (!picture.isNull())
        logo->setPixmap(picture);
}

} // namespace cc::transfer::gui
