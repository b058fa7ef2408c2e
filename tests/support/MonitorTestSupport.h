#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/IErrorReporter.h"

// What tests of the whole monitor share: internal errors kept instead of shown, a free port,
// and the settings file the monitor reads.

class RecordingReporter : public IErrorReporter {
  public:
    void ReportInternalError(const std::string& text) override { reports.push_back(text); }
    std::vector<std::string> reports;
};

// A UDP port that was free a moment ago.
inline quint16 FreePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// Settings by name, as a settings file holds them.
using SettingNumbers = std::vector<std::pair<const char*, int>>;
using SettingTexts = std::vector<std::pair<const char*, const char*>>;

// A settings file holding the given numbers and texts under the monitor's key.
inline QByteArray SettingsFile(const SettingNumbers& numbers, const SettingTexts& texts = {}) {
    QByteArray file = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n";
    for (const auto& [name, value] : numbers) {
        file += QString("\"%1\"=dword:%2\r\n").arg(name).arg(value, 8, 16, QChar('0')).toLatin1();
    }
    for (const auto& [name, text] : texts) {
        file += QByteArray("\"") + name + "\"=\"" + text + "\"\r\n";
    }
    return file;
}

// Writes the monitor's settings file under `home`.
inline bool WriteMonitorSettings(const QTemporaryDir& home, const SettingNumbers& numbers,
                                 const SettingTexts& texts = {}) {
    QFile file(home.path() + "/Halvane/SysLog.reg");
    return file.open(QIODevice::WriteOnly) && file.write(SettingsFile(numbers, texts)) > 0;
}

// Adds rules, one text each, to the settings file under `home`, as an administrator would.
inline bool AppendMonitorRules(const QTemporaryDir& home, const std::vector<std::string>& rules) {
    QByteArray part = "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog\\Rules]\r\n";
    for (size_t i = 0; i < rules.size(); ++i) {
        QByteArray text = QByteArray::fromStdString(rules[i]);
        text.replace("\\", "\\\\").replace("\"", "\\\"");
        part += "\"Rule" + QByteArray::number(qulonglong(i + 1)) + "\"=\"" + text + "\"\r\n";
    }
    QFile file(home.path() + "/Halvane/SysLog.reg");
    return file.open(QIODevice::Append) && file.write(part) > 0;
}

// Points the monitor's settings at `home`, so that nothing is read or written elsewhere; its
// history goes there too, so that no earlier run's lines come back.
inline bool UseConfigHome(const QTemporaryDir& home) {
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
    return home.isValid() && QDir().mkpath(home.path() + "/Halvane");
}

// Message boxes on screen now: at most one for internal errors and one for file errors.
inline int VisibleMessageBoxes() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++open;
    }
    return open;
}
