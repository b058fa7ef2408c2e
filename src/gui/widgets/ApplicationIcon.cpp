/*
 * Looks up the icon theme by the program's id, with the drawn icon as fallback.
 */
#include "gui/widgets/ApplicationIcon.h"

#include "core/app/AppInfo.h"
#include "gui/widgets/ButtonArt.h"

QIcon ApplicationIcon() {
    const std::string_view id = AppInfo::Id();
    return QIcon::fromTheme(QString::fromLatin1(id.data(), qsizetype(id.size())),
                            ButtonArt::AppIcon());
}
