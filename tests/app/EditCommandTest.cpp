// zur880-host edit FILE modules: the module setup editor in a window of its own, driven here in
// the test's process on virtual time.
#include "EditWindowDriver.h"
#include "app/EditCommand.h"
#include "app/Interrupts.h"
#include "app/SequenceCommands.h"
#include "host/SequenceFile.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/SettingsList.h"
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
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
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
    // lu.xml, the main job's whole device check of a BF module of 5 leads and a CF module of 1;
    // empty when it cannot be made.
    QString deviceCheck()
    {
        const QString path = dir.filePath(QStringLiteral("lu.xml"));
        return app::newSequence({path, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"), QStringLiteral("Cath:CF:1"),
                                 QStringLiteral("100")}) == 0
                   ? path
                   : QString();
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

// What is no plain file is never opened to be read: a FIFO without a writer would hold the edit
// for ever, /dev/zero would never end. Either is refused as an input, and no window opens.
TEST_F(EditModules, AnInputThatIsNoPlainFileIsRefusedWithoutWaiting)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(app::editModules(path), 1) << qPrintable(path);
        EXPECT_EQ(app::editElement(path, app::ElementPart::Limits, 2), 1) << qPrintable(path);
    }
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

// The file is no longer the one the edit loaded when its window closes after a change: writing
// the edit's copy over it would lose what happened meanwhile. The operator is asked; Yes (also
// what a box closed without an answer gives) saves the change as a new file beside it and leaves
// the file as it is, with exit status 1 since the file does not hold the change; No writes the
// change over it. Unchanged, the file is written without a question.
struct Meanwhile {
    const char* name;
    const char* why;  // what the question says of the file; none: nothing is asked
    std::function<void(const QString& path)> act;
    friend std::ostream& operator<<(std::ostream& o, const Meanwhile& m) { return o << m.name; }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class EditModulesOfAChangedFile : public EditModules, public testing::WithParamInterface<Meanwhile> {};

TEST_P(EditModulesOfAChangedFile, AsksAndNeverWritesOverItUnasked)
{
    const Meanwhile& m = GetParam();
    for (const int answer : {int(platform::vbYes), int(platform::vbNo)}) {
        SCOPED_TRACE(answer == platform::vbYes ? "Yes" : "No");
        const QString path = file(kSequence);
        const QString aside = dir.filePath(QStringLiteral("sequence.edited.xml"));
        // A name already taken beside it is left alone.
        writeFile(aside, "taken");
        const QString second = dir.filePath(QStringLiteral("sequence.edited-2.xml"));
        platform::RecordingMessageBoxHandler boxes;
        boxes.answers = {answer};
        platform::Scoped<platform::setMessageBoxHandler> scope(&boxes);
        QByteArray there;
        operate([&](QWidget* window) {
            m.act(path);
            there = QFile::exists(path) ? read(path) : QByteArray("(removed)");
            click(window, "add");
        });
        const CommandOutcome r = withStandardError([&] { return app::editModules(path); });
        EXPECT_EQ(read(aside), QByteArray("taken"));
        if (!m.why) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
            EXPECT_EQ(modulesOf(path)->Count(), 2);
            EXPECT_FALSE(QFile::exists(second));
            break;
        }
        ASSERT_EQ(boxes.shown.size(), 1u) << qPrintable(r.err);
        const QString question = boxes.shown[0].text;
        EXPECT_TRUE(question.startsWith(QStringLiteral("%1 changed while it was being edited: %2.").arg(path, QString::fromLatin1(m.why))))
            << qPrintable(question);
        EXPECT_TRUE(question.contains(QStringLiteral("Yes saves your change as the new file %1").arg(second))) << qPrintable(question);
        EXPECT_EQ(boxes.shown[0].buttons, int(platform::vbYesNo));
        EXPECT_EQ(platform::defaultAnswer(boxes.shown[0].buttons), int(platform::vbYes));
        if (answer == platform::vbYes) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, QStringLiteral("zur880-host: %1 changed while it was being edited (%2): the change was saved as %3, and %1 was left as it is\n")
                                 .arg(path, QString::fromLatin1(m.why), second));
            EXPECT_EQ(QFile::exists(path) ? read(path) : QByteArray("(removed)"), there);
            EXPECT_EQ(modulesOf(second)->Count(), 2);
        } else {
            EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
            EXPECT_EQ(modulesOf(path)->Count(), 2);
            EXPECT_FALSE(QFile::exists(second));
        }
        QFile::remove(second);
        QFile::remove(aside);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditModulesOfAChangedFile,
    testing::Values(
        Meanwhile{"Nothing", nullptr, [](const QString&) {}},
        // As zur880-host run FILE --results FILE stores its readings there.
        Meanwhile{"ResultsStored", "its content changed",
                  [](const QString& path) {
                      const auto doc = host::SequenceFile::Load(path);
                      const host::XmlElementPtr result = doc->CreateElement(QStringLiteral("ResultItem"));
                      result->AppendChild(doc->CreateElement(QStringLiteral("Measurement")));
                      doc->RootElement()->ChildElements()->Item(2)->AppendChild(result);
                      doc->Save(path);
                  }},
        Meanwhile{"ReplacedAlike", "it was replaced by a file of the same content",
                  [](const QString& path) {
                      const QString copy = path + QStringLiteral(".copy");
                      ASSERT_TRUE(QFile::copy(path, copy));
                      ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
                  }},
        Meanwhile{"WrittenAlike", "it was written again with the same content",
                  [](const QString& path) {
                      QFile f(path);
                      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                      ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(-60), QFileDevice::FileModificationTime));
                  }},
        Meanwhile{"Removed", "it was removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }}),
    [](const testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

// zur880-host run FILE --results FILE while the module setup of FILE is open in its editor: the
// readings that the run stored stay in FILE, and the operator's change goes beside it.
TEST_F(EditModules, AChangeKeepsTheReadingsThatARunStoredMeanwhile)
{
    const QString path = deviceCheck();
    ASSERT_FALSE(path.isEmpty());
    QByteArray results;
    operate([&](QWidget* window) {
        testing::internal::CaptureStdout();
        app::run({path, QStringLiteral("--results"), path});
        testing::internal::GetCapturedStdout();
        results = read(path);
        click(window, "delete");
    });
    const CommandOutcome r = withStandardError([&] { return app::editModules(path); });
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_EQ(results.count("<Measurement"), 43);
    EXPECT_EQ(read(path), results);
    const QString aside = dir.filePath(QStringLiteral("lu.edited.xml"));
    EXPECT_EQ(modulesOf(aside)->Count(), 1);
    EXPECT_FALSE(read(aside).contains("<Measurement"));
}

// Two edits of one file: the first one's change, saved while the second's window is open, stays
// in the file; the second's goes beside it.
TEST_F(EditModules, TheSecondOfTwoEditsKeepsTheFirstOnesChange)
{
    const QString path = deviceCheck();
    ASSERT_FALSE(path.isEmpty());
    const QByteArray made = read(path);
    QByteArray first;
    operate([&](QWidget* window) {
        // The first edit, of the configuration, in a window of its own over this one.
        platform::loop().singleShot(50, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle().startsWith(QLatin1String("configuration"))) {
                    auto* list = w->findChild<platform::SettingsList*>(QStringLiteral("tliSettings"));
                    ASSERT_TRUE(list);
                    QTreeView* view = list->view();
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
                    w->close();
                }
        });
        EXPECT_EQ(app::edit({path, QStringLiteral("configuration")}), 0);
        first = read(path);
        click(window, "delete");
    });
    const CommandOutcome r = withStandardError([&] { return app::editModules(path); });
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_NE(first, made);
    EXPECT_EQ(read(path), first);
    const QString aside = dir.filePath(QStringLiteral("lu.edited.xml"));
    EXPECT_EQ(modulesOf(aside)->Count(), 1);
    EXPECT_EQ(modulesOf(path)->Count(), 2);
}

// SIGINT, SIGTERM or SIGHUP while an editor is open, or while the question over a file changed
// meanwhile is asked: the window closes, nothing is written, and standard error says whether a
// change was lost; the exit status is 2, as for a run that a signal stopped.
struct EditSignal {
    const char* name;
    const char* command;  // "modules", "configuration" or "preferences"
    bool change;          // the operator changed something before the signal
    bool duringQuestion;  // the file changed meanwhile, and the signal comes while the operator is asked
    int signal;
    friend std::ostream& operator<<(std::ostream& o, const EditSignal& c) { return o << c.name; }
};

// Answers the question over a changed file as a signal comes.
class SignalledBox final : public platform::MessageBoxHandler {
public:
    int show(const platform::MessageBoxRequest& request) override
    {
        shown.push_back(request.text);
        std::raise(SIGINT);
        platform::loop().processEvents();
        return platform::vbNo;
    }
    std::vector<QString> shown;
};

class EditStoppedBySignal : public EditModules, public testing::WithParamInterface<EditSignal> {};

TEST_P(EditStoppedBySignal, WritesNothingAndSaysWhatWasLost)
{
    const EditSignal& c = GetParam();
    const QString path = deviceCheck();
    ASSERT_FALSE(path.isEmpty());
    const QString command = QString::fromLatin1(c.command);
    SignalledBox box;
    std::optional<platform::Scoped<platform::setMessageBoxHandler>> boxes;
    if (c.duringQuestion)
        boxes.emplace(&box);
    QByteArray there;
    const QByteArray registryBefore = read(registry.path());
    platform::loop().singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("EditWindow") && w->isVisible()) {
                if (c.change && command == QLatin1String("modules")) {
                    click(w, "delete");
                } else if (c.change && command == QLatin1String("configuration")) {
                    QTreeView* view = w->findChild<platform::SettingsList*>(QStringLiteral("tliSettings"))->view();
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
                } else if (c.change) {
                    auto* option = w->findChild<QWidget*>(QStringLiteral("xobOverlay(1)"))->findChild<QAbstractButton*>(QStringLiteral("optCaption"));
                    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
                }
                if (c.duringQuestion) {
                    writeFile(path, read(path).replace("</Sequence>", "<Note/></Sequence>"));
                    w->close();
                } else {
                    std::raise(c.signal);
                }
            }
        there = read(path);
    });
    const CommandOutcome r = withStandardError([&] {
        return command == QLatin1String("preferences") ? app::preferences({}) : app::edit({path, command});
    });
    EXPECT_EQ(r.exitCode, 2);
    const QString lost = command == QLatin1String("preferences") ? QStringLiteral("the preferences") : path;
    EXPECT_EQ(r.err, c.change ? QStringLiteral("zur880-host: stopped by %1: the change to %2 was not saved\n").arg(app::Interrupts::name(c.signal), lost)
                              : QStringLiteral("zur880-host: stopped by %1\n").arg(app::Interrupts::name(c.signal)));
    EXPECT_EQ(box.shown.size(), c.duringQuestion ? 1u : 0u);
    EXPECT_EQ(read(path), there);
    EXPECT_EQ(read(registry.path()), registryBefore);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lu.xml")});
}

INSTANTIATE_TEST_SUITE_P(Cases, EditStoppedBySignal,
                         testing::Values(EditSignal{"ModulesChanged", "modules", true, false, SIGTERM},
                                         EditSignal{"ModulesUnchanged", "modules", false, false, SIGINT},
                                         EditSignal{"ConfigurationChanged", "configuration", true, false, SIGHUP},
                                         EditSignal{"PreferencesChanged", "preferences", true, false, SIGHUP},
                                         EditSignal{"PreferencesUnchanged", "preferences", false, false, SIGTERM},
                                         EditSignal{"WhileAskedOverAChangedFile", "modules", true, true, SIGINT}),
                         [](const testing::TestParamInfo<EditSignal>& info) { return std::string(info.param.name); });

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
