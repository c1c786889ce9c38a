// zur880-host edit FILE [--test ID] configuration|limits|result and zur880-host preferences,
// driven here in the test's process on virtual time: each writes only after a change.
#include "EditWindowDriver.h"
#include "app/EditCommand.h"
#include "host/ElementFactory.h"
#include "host/SequenceFile.h"
#include "host/Standards.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Registry.h"
#include "platform/SettingsList.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CResultTestGroup.h"
#include "support/TempRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The four elements serve different tests: group 1 has a configuration, the nested test 2 has one
// limit, group 3 has a stored result. At the top level the Note counts as a child too, so the
// positions are 0 for ID 1, 1 for the Note and 2 for ID 3. Several tests compare the file with
// this text byte for byte.
const char* const kElements = R"(<Sequence>
  <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="100" TypeID="100" ID="1">
    <PlugInData PlugIn="ZUR880"/>
    <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="200" TypeID="200" ID="2">
      <ExpectedResult>
        <Standard Identifier="IEC" Name="IEC 60601-1" Kind="1">
          <Limit Key="::ST" Unit="Ohm" Upper="0.2" UpperEnabled="True" Lower="0" LowerEnabled="False"/>
        </Standard>
      </ExpectedResult>
    </TestElement>
  </TestElement>
  <Note>kept as it stands</Note>
  <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="500" TypeID="500" ID="3">
    <ResultItem>
      <Status>1</Status>
      <Comment>Kept</Comment>
      <PlugInData PlugIn="ZUR880"><ModuleSetup><Module ID="1" Class="2" Leads="3" FirstLead="1"><Item Name="Code" Caption="Code" Key="True">ECG</Item></Module></ModuleSetup></PlugInData>
    </ResultItem>
  </TestElement>
</Sequence>
)";

// The same key as in the fixture's JSON: the doubled backslashes are C++ escapes here and JSON
// escapes inside the raw string there, so both name one key.
const QString kPlugInKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880");

class EditElement : public testing::Test {
protected:
    // Runs before each test, so each starts from a fresh registry and an untouched file. The
    // members are built before this body, which is why dir can already give a path. The QFile
    // closes, and so flushes, as the body ends.
    EditElement()
    {
        // Overlay starts at 0 so that the 1 written by a preferences change can be told from the
        // starting value.
        registry.write(R"({ "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": { "Overlay": 0, "Nomenclature": 0 } })");
        path = dir.filePath(QStringLiteral("sequence.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(kElements);
    }

    QByteArray text() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Call this before the command: it only queues act on the message loop, and the command then
    // runs that loop while its window is open. One call serves one window, which is closed after
    // act returns.
    static void operate(std::function<void(QWidget*)> act) { operateEditWindow(std::move(act)); }
    // The top-level element at position index (from 0) of the file, loaded.
    host::TestElementPtr stored(int index) const
    {
        // Loads from disk on each call, so a test sees what the command wrote and not an object
        // still held in memory.
        const auto doc = host::SequenceFile::Load(path);
        return host::ElementFactory::Load(doc->RootElement()->ChildElements()->Item(index), nullptr);
    }

    TempRegistry registry;
    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST_F(EditElement, ARowClickInTheConfigurationIsWrittenBackInPlace)
{
    // An ASSERT that fails inside the lambda leaves just the lambda; the driver still closes the
    // window, so the command below returns.
    operate([](QWidget* window) {
        auto* list = window->findChild<platform::SettingsList*>(QStringLiteral("tliSettings"));
        ASSERT_TRUE(list);
        QTreeView* view = list->view();
        // An item view takes mouse input on its viewport, and visualRect is in viewport
        // coordinates. The row at index 2 is the one read back below as HaltOnFail.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    });
    EXPECT_EQ(app::edit({path, QStringLiteral("configuration")}), 0);
    // With no --test, the configuration command has edited the first top-level element.
    const auto config = host::query<plugin::CConfigTestGroup>(stored(0)->Configuration());
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->Test()->HaltOnFail);
    const auto doc = host::SequenceFile::Load(path);
    const host::XmlElementsPtr children = doc->RootElement()->ChildElements();
    // Still three children in the old order, with the Note between the groups: the edited element
    // replaced its former self and was not appended at the end.
    ASSERT_EQ(children->Count(), 3);
    EXPECT_EQ(children->Item(0)->GetAttribute(QStringLiteral("ID")), QStringLiteral("1"));
    EXPECT_EQ(children->Item(1)->Name(), QStringLiteral("Note"));
    EXPECT_EQ(children->Item(2)->GetAttribute(QStringLiteral("ID")), QStringLiteral("3"));
}

TEST_F(EditElement, NothingIsWrittenWithoutAChange)
{
    // Each part is paired with the ID of an element that has it. The passes share one file, so
    // each relies on the one before having left it unchanged.
    const std::vector<std::pair<const char*, const char*>> parts = {{"configuration", "1"}, {"limits", "2"}, {"result", "3"}};
    for (const auto& [part, id] : parts) {
        operate([](QWidget*) {});
        EXPECT_EQ(app::edit({path, QStringLiteral("--test"), QString::fromLatin1(id), QString::fromLatin1(part)}), 0) << part;
        // Comparing bytes also catches a save that keeps the meaning but changes the layout or the
        // attribute order.
        EXPECT_EQ(text(), QByteArray(kElements)) << part;
    }
}

TEST_F(EditElement, ABoundTypedIntoTheLimitViewIsWrittenBack)
{
    operate([](QWidget* window) {
        auto* grid = window->findChild<QTableView*>(QStringLiteral("grdLimits"));
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->model()->rowCount(), 1);
        // Column 1 holds the upper bound, as the LimitUpper read back at the end shows.
        const QModelIndex upper = grid->model()->index(0, 1);
        // The click makes the cell current, and F2 then opens the editor on the current cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(upper).center());
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // Had no editor opened, the focus would be on the grid or nowhere, and the keys below
        // would miss their target.
        ASSERT_TRUE(editor && editor != grid);
        // Selects the old text so that the typed 0.5 replaces the 0.2 and is not added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "0.5");
        // Return commits the editor's text to the model before the driver closes the window.
        QTest::keyClick(editor, Qt::Key_Return);
    });
    EXPECT_EQ(app::edit({path, QStringLiteral("--test"), QStringLiteral("2"), QStringLiteral("limits")}), 0);
    // Test 2 is nested in group 1, so it is reached through its parent. Item counts from 1 here,
    // while stored counts from 0.
    const auto group = host::query<host::ITestContainer>(stored(0));
    ASSERT_TRUE(group);
    const host::StandardSetPtr standards = group->Item(1)->Limits()->Standards();
    ASSERT_TRUE(standards);
    EXPECT_DOUBLE_EQ(standards->Item(1)->Limits()->Item(1)->LimitValue(host::LimitUpper), 0.5);
}

TEST_F(EditElement, AClassChosenOnTheResultPageIsWrittenBack)
{
    operate([](QWidget* window) {
        // The index in the button's name is one below the class it sets: the file has Class="2",
        // and optClass(2) makes it 3.
        auto* cf = window->findChild<QRadioButton*>(QStringLiteral("optClass(2)"));
        ASSERT_TRUE(cf && cf->isVisible());
        ASSERT_TRUE(cf->isEnabled());  // the host unlocked the sized page
        // Clicks near the left edge, where the indicator is: a radio button reacts on its
        // indicator and label, and the centre of a wide one can lie beyond both.
        QTest::mouseClick(cf, Qt::LeftButton, {}, QPoint(6, cf->height() / 2));
    });
    EXPECT_EQ(app::edit({path, QStringLiteral("result")}), 0);
    // Without --test the result command took the element at position 2, the one with a stored
    // result, not the first as configuration does.
    const auto result = host::query<plugin::CResultTestGroup>(stored(2)->Result());
    ASSERT_TRUE(result && result->ModuleSetup());
    EXPECT_EQ(result->ModuleSetup()->Item(1, 0)->ClassID(), 3);
    // Changing the module setup must leave the rest of the stored result alone.
    EXPECT_EQ(result->Comment(), QStringLiteral("Kept"));
}

// The setup kept with a result marked read-only: the command's unlock of the page leaves it so,
// and the operator's clicks and keys change nothing in the file.
TEST_F(EditElement, AReadOnlyKeptSetupCannotBeChangedOnTheResultPage)
{
    QByteArray content(kElements);
    content.replace("<ModuleSetup>", "<ModuleSetup ReadOnly=\"True\">");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    }
    operate([](QWidget* window) {
        auto* cf = window->findChild<QRadioButton*>(QStringLiteral("optClass(2)"));
        auto* leads = window->findChild<QLineEdit*>(QStringLiteral("txtLeads"));
        ASSERT_TRUE(cf && cf->isVisible() && leads);
        EXPECT_FALSE(cf->isEnabled());
        EXPECT_FALSE(leads->isEnabled());
        // The input is sent although both controls are disabled, so the file comparison below
        // covers the attempt and not just their look.
        QTest::mouseClick(cf, Qt::LeftButton, {}, QPoint(6, cf->height() / 2));
        leads->setFocus();
        QTest::keyClick(leads, '1');
    });
    EXPECT_EQ(app::edit({path, QStringLiteral("result")}), 0);
    EXPECT_EQ(text(), content);
}

// The file changed while the element's editor was open (a run stored a result there): the
// operator is asked, and by default the element's change goes to a new file beside it.
TEST_F(EditElement, AChangeToAFileChangedMeanwhileGoesBesideIt)
{
    // The comment tells the two versions apart afterwards: "Stored meanwhile" belongs to the file
    // on disk, "Kept" to the element loaded before the window opened.
    QByteArray meanwhile(kElements);
    meanwhile.replace("<Comment>Kept</Comment>", "<Comment>Stored meanwhile</Comment>");
    // Capturing by reference works because the action runs inside the app::edit call below, while
    // these locals still exist.
    operate([&](QWidget* window) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(meanwhile);
        f.close();
        auto* cf = window->findChild<QRadioButton*>(QStringLiteral("optClass(2)"));
        ASSERT_TRUE(cf);
        QTest::mouseClick(cf, Qt::LeftButton, {}, QPoint(6, cf->height() / 2));
    });
    // Records the question in place of a person answering it. It is declared before the scope that
    // installs it, so it outlives its installation.
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> scope(&boxes);
    const CommandOutcome r = withStandardError([&] { return app::edit({path, QStringLiteral("result")}); });
    // The exit status is 1 even though the change was saved, because it did not reach the file
    // that was named.
    EXPECT_EQ(r.exitCode, 1);
    const QString aside = dir.filePath(QStringLiteral("sequence.edited.xml"));
    ASSERT_EQ(boxes.shown.size(), 1u) << qPrintable(r.err);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("%1 changed while it was being edited: its content changed.").arg(path)));
    EXPECT_EQ(text(), meanwhile);
    const auto doc = host::SequenceFile::Load(aside);
    const auto result = host::query<plugin::CResultTestGroup>(host::ElementFactory::Load(doc->RootElement()->ChildElements()->Item(2), nullptr)->Result());
    ASSERT_TRUE(result && result->ModuleSetup());
    EXPECT_EQ(result->ModuleSetup()->Item(1, 0)->ClassID(), 3);
    EXPECT_EQ(result->Comment(), QStringLiteral("Kept"));
}

TEST_F(EditElement, AnElementThatIsNotThereOpensNoWindow)
{
    // No action is queued for these calls, so a window would find nobody to close it. They cover
    // an ID not in the file, an ID that is no number, an unknown part and a part the element
    // lacks.
    EXPECT_EQ(app::edit({path, QStringLiteral("--test"), QStringLiteral("99"), QStringLiteral("limits")}), 1);
    EXPECT_EQ(app::edit({path, QStringLiteral("--test"), QStringLiteral("x"), QStringLiteral("limits")}), 1);
    EXPECT_EQ(app::edit({path, QStringLiteral("--test"), QStringLiteral("2"), QStringLiteral("modules")}), 1);
    EXPECT_EQ(app::edit({path, QStringLiteral("--test"), QStringLiteral("2"), QStringLiteral("result")}), 1);  // a test without result
    EXPECT_EQ(text(), QByteArray(kElements));
}

TEST_F(EditElement, PreferencesAreWrittenToTheRegistryOnlyAfterAChange)
{
    operate([](QWidget*) {});
    EXPECT_EQ(app::preferences({}), 0);
    // Reads the registry afresh, so the value compared is the stored one.
    platform::Registry::reload();
    EXPECT_EQ(platform::Registry::value(kPlugInKey, QStringLiteral("Overlay")), platform::RegValue::number(0));

    operate([](QWidget* window) {
        auto* aami = window->findChild<QWidget*>(QStringLiteral("xobOverlay(1)"));
        ASSERT_TRUE(aami);
        // Searched within its own frame, because optCaption carries no index of its own; the 1 in
        // the frame's name is the Overlay value expected below.
        auto* option = aami->findChild<QRadioButton*>(QStringLiteral("optCaption"));
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    });
    EXPECT_EQ(app::preferences({}), 0);
    platform::Registry::reload();
    EXPECT_EQ(platform::Registry::value(kPlugInKey, QStringLiteral("Overlay")), platform::RegValue::number(1));
    EXPECT_EQ(app::preferences({QStringLiteral("extra")}), 1);
}

// The host registers the plug-in on its first start: the preferences of a registry that does not
// exist yet, in a folder that does not either, are written there; a folder that cannot be made is
// told with the registry's number and the reason.
TEST(HostPreferences, AreWrittenIntoANewRegistryWhoseFolderIsMadeForIt)
{
    QTemporaryDir dir;
    // The variable is shared by the whole process, so its value is kept here and put back at the
    // end for the tests that follow.
    const QByteArray previous = qgetenv("ZUR880_REGISTRY");
    const QString registry = dir.filePath(QStringLiteral("missing/registry.json"));
    qputenv("ZUR880_REGISTRY", registry.toLocal8Bit());
    // The new path takes effect with the reload, so the variable has to be set first.
    platform::Registry::reload();
    operateEditWindow([](QWidget* window) {
        auto* aami = window->findChild<QWidget*>(QStringLiteral("xobOverlay(1)"));
        ASSERT_TRUE(aami);
        auto* option = aami->findChild<QRadioButton*>(QStringLiteral("optCaption"));
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    });
    const CommandOutcome made = withStandardError([] { return app::preferences({}); });
    EXPECT_EQ(made.exitCode, 0) << qPrintable(made.err);
    platform::Registry::reload();
    EXPECT_EQ(platform::Registry::value(kPlugInKey, QStringLiteral("Overlay")), platform::RegValue::number(1));

    // A plain file standing where a folder is needed makes the folder impossible to create
    // whatever the user's rights, root included, and fixes the reason as "Not a directory".
    QFile plain(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString unwritable = dir.filePath(QStringLiteral("notes.txt/registry.json"));
    qputenv("ZUR880_REGISTRY", unwritable.toLocal8Bit());
    platform::Registry::reload();
    // No action is queued here: the command has to refuse before it shows a window.
    const CommandOutcome refused = withStandardError([] { return app::preferences({}); });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("error 0x8004F002 (Registry): The registry file %1 cannot be written: its folder %2 cannot be made: Not a directory")
                                         .arg(unwritable, plain.fileName())))
        << qPrintable(refused.err);
    qputenv("ZUR880_REGISTRY", previous);
    platform::Registry::reload();
}
