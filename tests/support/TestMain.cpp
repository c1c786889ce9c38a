// One main for every test program: a QApplication on the offscreen platform and a virtual-time
// message loop, so that waits cost nothing and every run is the same.
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep the developer's registry out of the tests.
    QTemporaryDir registryDir;
    qputenv("ZUR880_REGISTRY", (registryDir.path() + QStringLiteral("/registry.json")).toLocal8Bit());
    // Offscreen windows have nothing to say that a test needs to read.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    platform::VirtualMessageLoop loop;
    platform::setLoop(&loop);
    platform::RecordingMessageBoxHandler boxes;
    platform::setMessageBoxHandler(&boxes);
    const int rc = RUN_ALL_TESTS();
    platform::setMessageBoxHandler(nullptr);
    platform::setLoop(nullptr);
    return rc;
}
