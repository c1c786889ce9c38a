// Every test program runs its tests here, under a QApplication on the offscreen platform (a
// QCoreApplication for a program of code that needs no display) and, for every test,
// a fresh virtual-time message loop and message-box record, so that waits cost nothing, every run
// is the same and no test sees another's clock, whatever order the tests run in.
#include "support/TestMain.h"

#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"

#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FreshLoopPerTest final : public testing::EmptyTestEventListener {
    struct PerTest {
        platform::VirtualMessageLoop loop;
        platform::RecordingMessageBoxHandler boxes;
        platform::Scoped<platform::setLoop> loopScope{&loop};
        platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    };
    void OnTestStart(const testing::TestInfo&) override { m_current = std::make_unique<PerTest>(); }
    void OnTestEnd(const testing::TestInfo&) override { m_current.reset(); }

    std::unique_ptr<PerTest> m_current;
};

}  // namespace

int runTests(int argc, char** argv, std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv))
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
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLoopPerTest);
    return RUN_ALL_TESTS();
}
