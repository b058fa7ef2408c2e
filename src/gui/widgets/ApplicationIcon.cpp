/*
 * Looks the icon up in the icon theme under the application's id, with the drawn icon as fallback.
 */
#include "widgets/ApplicationIcon.h"

#include "app/AppInfo.h"
#include "widgets/ButtonArt.h"

QIcon ApplicationIcon() {
    const std::string_view id = AppInfo::Id();
    return QIcon::fromTheme(QString::fromLatin1(id.data(), qsizetype(id.size())),
                            ButtonArt::AppIcon());
}
