#pragma once

#include <QString>

#include "core/watch/ActivityNotice.h"

// One notification for the desktop: plain text, however the service draws it.
struct DesktopNotice {
    QString summary;
    QString body;
    NoticeUrgency urgency = NoticeUrgency::Normal;
    bool sound = false;  // ask the desktop to play its sound for a new message
};
