#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// One screen of the given size for the offscreen platform, with window frames, for a test
// about how windows fit on a screen. Made in main() before the application, which reads the
// platform's options when it starts; the file lives as long as this object.
class OffscreenScreen {
  public:
    OffscreenScreen(int width, int height) {
        if (!file.open()) qFatal("no file for the offscreen screen");
        file.write(QByteArray(R"({"windowFrameMargins": true, "screens": [{"name": "test", )") +
                   R"("x": 0, "y": 0, "width": )" + QByteArray::number(width) + R"(, "height": )" +
                   QByteArray::number(height) + R"(, "logicalDpi": 96}]})");
        file.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
    }

  private:
    QTemporaryFile file;
};
