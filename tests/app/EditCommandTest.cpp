// zur880-host edit FILE modules: the module setup editor in a window of its own, driven here in
// the test's process on virtual time.
#include "EditWindowDriver.h"
#include "app/EditCommand.h"
#include "host/SequenceFile.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Shape.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/setupui/XPatientLead.h"
#include "support/FileSizeLimit.h"
#include "support/TempRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

namespace {

const QByteArray kModuleInfo = R"({
  "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880\\Module Info\\1": { "Name": "Code", "Key": 1 }
})";

const char* const kSequence = R"(<Sequence>
  <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="900" ID="1"/>
  <PlugInData PlugIn="ZUR880">
    <ModuleSetup>
      <Module ID="1" Class="2" Leads="3" FirstLead="1"><Item Name="Code" Caption="Code" Key="True">ECG</Item></Module>
    </ModuleSetup>
  </PlugInData>
  <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="201" ID="2"/>
</Sequence>
)";

class EditModules : public testing::Test {
protected:
    EditModules() { registry.write(kModuleInfo); }

    QString file(const char* text)
    {
        const QString path = dir.filePath(QStringLiteral("sequence.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static void operate(std::function<void(QWidget*)> act) { operateEditWindow(std::move(act)); }
    static void click(QWidget* window, const char* name)
    {
        auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static std::shared_ptr<plugin::CModuleSetup> modulesOf(const QString& path)
    {
        auto setup = std::make_shared<plugin::CModuleSetup>();
        setup->Load(host::SequenceFile::DeviceData(host::SequenceFile::Load(path), QStringLiteral("ZUR880")), nullptr);
        return setup;
    }

    TempRegistry registry;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(EditModules, ClosingWithoutAChangeLeavesTheFileAsItWas)
{
    const QString path = file(kSequence);
    operate([](QWidget* window) {
        auto* editor = window->findChild<QWidget*>(QStringLiteral("isc"));
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->size(), window->size());
        EXPECT_EQ(editor->property("Caption").toString(), QString());
    });
    EXPECT_EQ(app::editModules(path), 0);
    EXPECT_EQ(read(path), QByteArray(kSequence));
}

TEST_F(EditModules, DeletingTheOnlyModuleWritesAnEmptySetup)
{
    const QString path = file(kSequence);
    operate([](QWidget* window) { click(window, "delete"); });
    EXPECT_EQ(app::editModules(path), 0);
    EXPECT_EQ(modulesOf(path)->Count(), 0);
}

TEST_F(EditModules, AChangeIsWrittenBackAndTheTestsStayInPlace)
{
    const QString path = file(kSequence);
    operate([](QWidget* window) {
        click(window, "add");
        click(window, "chkGroup");
    });
    EXPECT_EQ(app::editModules(path), 0);
    const auto setup = modulesOf(path);
    ASSERT_EQ(setup->Count(), 2);
    EXPECT_EQ(setup->Item(1, 0)->Code(), QStringLiteral("ECG"));
    EXPECT_TRUE(setup->Item(2, 0)->IsGroup());
    const auto doc = host::SequenceFile::Load(path);
    const host::XmlElementsPtr children = doc->RootElement()->ChildElements();
    ASSERT_EQ(children->Count(), 3);
    EXPECT_EQ(children->Item(0)->GetAttribute(QStringLiteral("TestID")), QStringLiteral("900"));
    EXPECT_EQ(children->Item(1)->Name(), QStringLiteral("PlugInData"));
    EXPECT_EQ(children->Item(2)->GetAttribute(QStringLiteral("TestID")), QStringLiteral("201"));
}

TEST_F(EditModules, AFileWithoutModulesGetsThemFirst)
{
    const QString path = file("<Sequence><TestElement ID=\"1\"/></Sequence>");
    operate([](QWidget* window) { click(window, "add"); });
    EXPECT_EQ(app::editModules(path), 0);
    EXPECT_EQ(modulesOf(path)->Count(), 1);
    const auto doc = host::SequenceFile::Load(path);
    EXPECT_EQ(doc->RootElement()->ChildElements()->Item(0)->Name(), QStringLiteral("PlugInData"));
}

// Answers the box of a write-back that failed: the cause is mended (the file-size limit lifted),
// and the operator retries or gives up, or closes the box (answer 0).
class WriteBackBox final : public platform::MessageBoxHandler {
public:
    explicit WriteBackBox(int answer) : m_answer(answer) {}
    int show(const platform::MessageBoxRequest& request) override
    {
        shown.push_back(request.text);
        limit.reset();
        return m_answer != 0 ? m_answer : platform::defaultAnswer(request.buttons);
    }
    std::optional<FileSizeLimit> limit;
    std::vector<QString> shown;

private:
    int m_answer;
};

// The file could be written when the window opened but not when it closed (a disk that filled
// meanwhile): the operator is told why and may retry; the edit is lost only when they give up. A
// box closed without an answer retries nothing.
TEST_F(EditModules, AWriteBackThatFailsIsToldAndMayBeRetried)
{
    for (const int answer : {int(platform::vbRetry), int(platform::vbCancel), 0}) {
        const QString path = file(kSequence);
        WriteBackBox box(answer);
        platform::Scoped<platform::setMessageBoxHandler> boxes(&box);
        operate([&](QWidget* window) {
            click(window, "add");
            box.limit.emplace();
        });
        const int rc = app::editModules(path);
        ASSERT_EQ(box.shown.size(), 1u) << answer;
        EXPECT_TRUE(box.shown[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(box.shown[0]);
        if (answer == platform::vbRetry) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(modulesOf(path)->Count(), 2);
        } else {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(read(path), QByteArray(kSequence));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sequence.xml")});
    }
}

// The post of the first lead in the editor's picture: its dot's border and fill.
TEST_F(EditModules, ThePictureShowsTheOverlayOfThePreferences)
{
    const struct {
        int overlay;
        int32_t border, fill;
    } cases[] = {{0, 0xFFFFFF, 0x0000FF}, {1, 0x000000, 0xFFFFFF}};
    for (const auto& c : cases) {
        registry.write(QByteArray(R"({ "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": { "Overlay": )") +
                       QByteArray::number(c.overlay) + "}, " + kModuleInfo.mid(1));
        const QString path = file(kSequence);
        int32_t border = -1, fill = -1;
        operate([&](QWidget* window) {
            auto* post = window->findChild<plugin::XPatientLead*>(QStringLiteral("xplLeadV(1)"));
            ASSERT_TRUE(post);
            border = post->shpCap->borderColor();
            fill = post->shpCap->fillColor();
        });
        EXPECT_EQ(app::editModules(path), 0);
        EXPECT_EQ(border, c.border) << "overlay " << c.overlay;
        EXPECT_EQ(fill, c.fill) << "overlay " << c.overlay;
    }
}

TEST_F(EditModules, ABadFileOpensNoWindow)
{
    EXPECT_EQ(app::editModules(dir.filePath(QStringLiteral("none.xml"))), 1);
    const QString other = file("<Other/>");
    EXPECT_EQ(app::editModules(other), 1);
    EXPECT_EQ(read(other), QByteArray("<Other/>"));
    EXPECT_EQ(app::edit({other}), 1);
    EXPECT_EQ(app::edit({other, QStringLiteral("limits")}), 1);
}

TEST(HostEditCommand, NamesTheErrorOfAMissingFile)
{
    TempRegistry registry;
    const CommandOutcome r = withStandardError([] { return app::edit({QStringLiteral("/nonexistent/sequence.xml"), QStringLiteral("modules")}); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("File not found: /nonexistent/sequence.xml"))) << qPrintable(r.err);
}
