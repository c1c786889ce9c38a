// What zur880-host does with the files it is given: a full disk leaves every file as it was, an
// output that cannot be written is refused before the analyzer is opened, one that is not a plain
// file is written directly, a file saved in place stays its owner's, a sequence file that
// cannot run is refused at once naming the element and why, and what a hand-written element
// leaves out is its template's.
#include "HostProcess.h"
#include "app/SequenceCommands.h"
#include "sim/SimProcess.h"
#include "sim/SimSerialLine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class SequenceFiles : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));

    // A class I device with a BF module of 5 leads and a CF module of 1 lead, with the patient
    // leakage group (its module options) and the mains voltage.
    void SetUp() override
    {
        const HostRun r = host({"new", file, "--module", "ECG:BF:5", "--module", "Cath:CF:1", "900", "200"});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
};

}  // namespace

TEST_F(SequenceFiles, AFullDiskLeavesEveryFileAsItWasAndSaysWhy)
{
    const QByteArray before = bytesOf(file);
    const QString other = dir.filePath(QStringLiteral("other.xml"));
    HostSetup full;
    full.fileSizeLimit = 256;  // less than any of the files
    for (const QStringList& args : {QStringList{"run", file, "--results", file}, QStringList{"new", other, "200"}}) {
        const HostRun r = host(args, full);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(r.err.contains(QStringLiteral("cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(EFBIG))))) << qPrintable(r.err);
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown error"))) << qPrintable(r.err);
        EXPECT_EQ(bytesOf(file), before) << qPrintable(args.join(' '));
        EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("device.xml")}) << qPrintable(args.join(' '));
    }
    // With room, the same run writes its results into the file itself.
    EXPECT_EQ(host({"run", file, "--results", file}).exitCode, 3);
    EXPECT_TRUE(bytesOf(file).contains("<Measurement"));
}

// The output is checked as its write will go: a FIFO that no process reads, a terminal that
// cannot be opened (there is none) and another user's file in a folder with the sticky bit, which
// the user may write but not replace, are refused as a missing folder is.
TEST_F(SequenceFiles, AnOutputThatCannotBeWrittenIsRefusedBeforeTheAnalyzerIsOpened)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    HostSetup withoutTerminal;
    withoutTerminal.newSession = true;
    struct Case {
        QString output;
        QString says;
        HostSetup setup;
    };
    QList<Case> cases{{dir.filePath(QStringLiteral("missing/results.xml")), QStringLiteral("cannot be written: No such file or directory"), {}},
                      {dir.path(), QStringLiteral("cannot be written: Is a directory"), {}},
                      {QString(), QStringLiteral("--results needs a file name"), {}},
                      {fifo, QStringLiteral("cannot be written: no process reads the FIFO"), {}},
                      {QStringLiteral("/dev/tty"), QStringLiteral("cannot be written: No such device or address"), withoutTerminal}};
    // Root may replace any file: another user is refused.
    if (::geteuid() == 0) {
        const QString sticky = dir.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
        const QString othersFile = sticky + QStringLiteral("/results.xml");
        write(othersFile, "<Sequence/>\n");
        ASSERT_EQ(::chmod(QFile::encodeName(othersFile).constData(), 0666), 0);
        HostSetup nobody;
        nobody.uid = nobody.gid = 65534;
        nobody.environment.insert(QStringLiteral("ZUR880_REGISTRY"), sticky + QStringLiteral("/registry.json"));
        cases.append({othersFile, QStringLiteral("cannot be written: Operation not permitted: it belongs to another user, in the folder %1, where only a file's owner may replace it").arg(sticky), nobody});
    }
    for (const Case& c : cases) {
        SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript()});
        ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
        // Another user may use the analyzer: the output alone is refused.
        if (c.setup.uid >= 0) {
            ASSERT_EQ(::chmod(QFile::encodeName(sim.devicePath()).constData(), 0666), 0);
        }
        const HostRun r = host({"run", file, "--device", sim.devicePath(), "--results", c.output}, c.setup);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.output);
        EXPECT_TRUE(r.err.contains(c.says)) << qPrintable(r.err);
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(sim.stopAndReadTranscript().filter(QRegularExpression(QStringLiteral("\\S"))), QStringList()) << qPrintable(c.output);
    }
    // The analyzer inside the program is not opened either: it would say first that its readings
    // are invented.
    struct Transcript {
        QString path;
        QString why;
    };
    for (const Transcript& t : {Transcript{dir.filePath(QStringLiteral("missing/t.txt")), QStringLiteral("No such file or directory")},
                                Transcript{fifo, QStringLiteral("no process reads the FIFO")}}) {
        const HostRun r = host({"measure", "--transcript", t.path, "1:1"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004F012 (zur880-host): The file %1 cannot be written: %2\n").arg(t.path, t.why));
    }
}

TEST_F(SequenceFiles, ASequenceThatCannotRunIsRefusedAtOnceNamingTheElementAndWhy)
{
    ASSERT_EQ(host({"run", file}).exitCode, 3);  // as made, it runs
    const QByteArray made = bytesOf(file);
    struct Case {
        const char* from;
        const char* to;
        const char* says;
    };
    const Case cases[] = {
        {R"(Class="3")", R"(Class="9")",
         R"(module 2 ("Cath") of the device: Class "9" is not a module class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated))"},
        {R"(Class="3")", R"(Class="0")",
         R"(module 2 ("Cath") of the device: Class "0" is not a module class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated))"},
        {R"(Leads="5")", R"(Leads="15")", R"(module 1 ("ECG") of the device: Leads "15" is not a number of leads from 1 to 10)"},
        {R"(Leads="5")", R"(Leads="0")", R"(module 1 ("ECG") of the device: Leads "0" is not a number of leads from 1 to 10)"},
        {R"(Leads="5")", R"(Leads="-3")", R"(module 1 ("ECG") of the device: Leads "-3" is not a number of leads from 1 to 10)"},
        {R"(FirstLead="1")", R"(FirstLead="0")", R"(module 1 ("ECG") of the device: FirstLead "0" is not a lead post from 1 to 10)"},
        {R"(Leads="1" FirstLead="6")", R"(Leads="3" FirstLead="9")",
         R"(module 2 ("Cath") of the device: its 3 leads from post 9 on would need posts up to 11, the analyzer has 10)"},
        {R"(Leads="1" FirstLead="6")", R"(Leads="6" FirstLead="5")", "the module setup of the device: its modules need 11 lead posts, the analyzer has 10"},
        {R"(Module ID="2")", R"(Module ID="1")", R"(module 1 ("Cath") of the device: module 1 ("ECG") of the device has the same ID)"},
        // Loading makes a module without a class type B: its CF limits would not judge it.
        {R"( Class="3")", "", R"(module 2 ("Cath") of the device: it has no Class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated))"},
        {R"(<Module ID="1" Class="2" Leads="5" FirstLead="1">)",
         R"(<Module ID="3" Group="True" Class="2" Leads="5" FirstLead="1"><Module ID="4" Leads="5" FirstLead="1"/></Module><Module ID="1" Class="2" Leads="5" FirstLead="1">)",
         "the 1st member of module 3 of the device: it has no Class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated)"},
        // Two modules on one post: each would be measured with the other's leads.
        {R"(Leads="1" FirstLead="6")", R"(Leads="1" FirstLead="5")",
         R"(module 2 ("Cath") of the device: its lead posts overlap those of another module: it takes post 5, module 1 ("ECG") of the device takes posts 1 to 5)"},
        {R"(Leads="5" FirstLead="1")", R"(Leads="2" FirstLead="6")",
         R"(module 2 ("Cath") of the device: its lead posts overlap those of another module: it takes post 6, module 1 ("ECG") of the device takes posts 6 to 7)"},
        {R"(TestID="920" TypeID="920" ID="3")", R"(TestID="920" TypeID="920" ID="2")",
         "test element 2 (TestID 920): the test element with TestID 910 has that ID too"},
        {R"(TestID="920" TypeID="920" ID="3")", R"(TestID="920" TypeID="920")", "the 3rd test element (TestID 920): it has no ID"},
        {"<ModuleSetup />", "<ModuleSetup /></PlugInData><Status>2</Status><PlugInData PlugIn=\"ZUR880\"><ModuleSetup />",
         "test element 1 (TestID 900): its ModuleOptions hold <Status>, which is no FilterItem"},
    };
    for (const Case& c : cases) {
        QByteArray bytes = made;
        ASSERT_TRUE(bytes.contains(c.from)) << c.from;
        write(file, bytes.replace(bytes.indexOf(c.from), qsizetype(std::strlen(c.from)), c.to));
        const HostRun r = host({"run", file, "--results", file});
        EXPECT_EQ(r.exitCode, 1) << c.to;
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004A2E1 (zur880-host): %1: %2\n").arg(file, QString::fromUtf8(c.says)));
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(bytesOf(file), bytes) << c.to;
    }
}

TEST_F(SequenceFiles, ErrorsOfAStoredFileNameTheFileTheElementAndWhy)
{
    struct Case {
        const char* xml;
        const char* says;
    };
    const Case cases[] = {
        {R"(<TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="4242" ID="1"/>)",
         "error 0x8004A2C0 (HostElementFactory): %1: test element 1 (TestID 4242, olvexZUR880.CTestGroup): The test element cannot be "
         "loaded: the plug-in ZUR880 makes no element of this class and test ID."},
        {R"(<TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestMulti" TestID="910" TypeID="q" ID="1"/>)",
         R"(error 0x8004A2C0 (HostTestBase): %1: test element 1 (TestID 910, olvexZUR880.CTestMulti): The test element cannot be loaded: TypeID "q" is not a whole number.)"},
        {R"(<TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="900" ID="1">
              <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestMulti" TestID="910" ID="2"><ExpectedResult><Foo/></ExpectedResult></TestElement>
            </TestElement>)",
         R"(error 0x8004A4F0 (CTestGroup): %1: test element 2 (TestID 910, olvexZUR880.CTestMulti): The standards cannot be read: standard 1: "Foo" is not "Standard".)"},
    };
    for (const Case& c : cases) {
        write(file, QByteArray("<Sequence>") + c.xml + "</Sequence>");
        for (const char* command : {"run", "report"}) {
            const HostRun r = host({QString::fromLatin1(command), file});
            EXPECT_EQ(r.exitCode, 1) << command;
            EXPECT_EQ(r.err, QStringLiteral("zur880-host: %1\n").arg(QString::fromUtf8(c.says).arg(file))) << command;
        }
    }

    // The template file that is not there is named.
    const QString registry = dir.filePath(QStringLiteral("registry.json"));
    write(registry, R"({"HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": {"Configuration": "/nowhere/olvexZUR880.mpc"}})");
    HostSetup elsewhere;
    elsewhere.environment.insert(QStringLiteral("ZUR880_REGISTRY"), registry);
    const HostRun r = host({QStringLiteral("templates")}, elsewhere);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004A22A (PelkorWX50.CPlugInZUR880): The template file was not found: /nowhere/olvexZUR880.mpc.\n"));
}

// Inputs are plain files: a sequence, a registry or a template file that is a device, a FIFO or a
// folder is refused at once with the reason, unread: reading /dev/zero would never end, a serial
// device given in the sequence's place or a FIFO without a writer would wait for ever.
TEST_F(SequenceFiles, AnInputThatIsNoPlainFileIsRefusedWithTheReason)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_TRUE(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const QString serial = QString::fromLocal8Bit(::ptsname(terminal));
    const QString character = QStringLiteral("it is a character device, not a file");
    HostSetup quick;
    quick.waitMs = 30000;  // a program that waits would be ended long before
    struct Case {
        QString path;
        QString why;
    };
    for (const Case& c : {Case{QStringLiteral("/dev/zero"), character}, Case{serial, character},
                          Case{fifo, QStringLiteral("it is a FIFO, not a file")}, Case{dir.path(), QString::fromLocal8Bit(std::strerror(EISDIR))}}) {
        for (const char* command : {"run", "report"}) {
            const HostRun r = host({QString::fromLatin1(command), c.path}, quick);
            EXPECT_FALSE(r.crashed) << command << ' ' << qPrintable(c.path);
            EXPECT_EQ(r.exitCode, 1) << command << ' ' << qPrintable(c.path);
            EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x800A004B (HostXml): Path/File access error: %1 (%2)\n").arg(c.path, c.why));
        }
    }
    ::close(terminal);

    for (const Case& c : {Case{QStringLiteral("/dev/full"), character}, Case{fifo, QStringLiteral("it is a FIFO, not a file")}}) {
        HostSetup registry = quick;
        registry.environment.insert(QStringLiteral("ZUR880_REGISTRY"), c.path);
        const HostRun r = host({QStringLiteral("templates")}, registry);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.path);
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004F001 (Registry): The registry file %1 cannot be read: %2\n").arg(c.path, c.why));
    }

    const QString registry = dir.filePath(QStringLiteral("registry.json"));
    write(registry, R"({"HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": {"Configuration": "/dev/zero"}})");
    HostSetup templates = quick;
    templates.environment.insert(QStringLiteral("ZUR880_REGISTRY"), registry);
    const HostRun r = host({QStringLiteral("templates")}, templates);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("/dev/zero (%1)").arg(character))) << qPrintable(r.err);
}

// Test elements nest as deep as a stated bound: a file nested deeper (thousands of groups would
// overflow the stack) is refused with a numbered error that names it, before an element is read.
TEST_F(SequenceFiles, TestElementsNestedDeeperThanTheBoundAreRefusedNamingTheFile)
{
    const auto nested = [](int groups) {
        QByteArray xml = "<Sequence>";
        for (int i = 1; i <= groups; ++i)
            xml += QStringLiteral(R"(<TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="100" ID="%1">)").arg(i).toUtf8();
        xml += QStringLiteral(R"(<TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="200" ID="%1"/>)").arg(groups + 1).toUtf8();
        for (int i = 1; i <= groups; ++i)
            xml += "</TestElement>";
        return xml + "</Sequence>\n";
    };
    write(file, nested(63));  // the mains voltage 64 deep
    HostRun r = host({"run", file});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\n"));
    EXPECT_EQ(host({"report", file}).exitCode, 0);

    struct Case {
        int groups;
        int testID;  // of the element 65 deep
    };
    for (const Case& c : {Case{64, 200}, Case{10000, 100}}) {
        write(file, nested(c.groups));
        for (const char* command : {"run", "report"}) {
            r = host({QString::fromLatin1(command), file});
            EXPECT_FALSE(r.crashed) << command << ' ' << c.groups;
            EXPECT_EQ(r.exitCode, 1) << command << ' ' << c.groups;
            EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004A2E2 (SequenceFile): %1: test element 65 (TestID %2) lies inside 64 groups: "
                                            "test elements nest at most 64 deep.\n")
                                 .arg(file)
                                 .arg(c.testID));
        }
    }
}

TEST_F(SequenceFiles, AHandWrittenElementIsJudgedByTheLimitsOfItsTemplate)
{
    // Only what names the test: its texts, type and limits are its template's, as for a test
    // made by new.
    write(file, R"(<Sequence>
  <PlugInData PlugIn="ZUR880">
    <ModuleSetup>
      <Module ID="1" Class="3" Leads="1" FirstLead="1"><Item Name="Code" Caption="Code" Key="True">Cath</Item></Module>
    </ModuleSetup>
  </PlugInData>
  <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestMulti" TestID="910" ID="1"/>
</Sequence>
)");
    const QString out = dir.filePath(QStringLiteral("results.xml"));
    for (const QStringList& options : {QStringList{}, QStringList{"--standard", "3rd edition, class I"}}) {
        const HostRun r = host(QStringList{"run", file, "--results", out} + options);
        EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
        EXPECT_EQ(r.out, QStringLiteral("test=910 key=::1::CF value=12.5 unit=uA status=failed\n"));
    }
    const QByteArray results = bytesOf(out);
    EXPECT_TRUE(results.contains(R"(TestID="910" TypeID="910" ID="1")")) << results.constData();
    EXPECT_TRUE(results.contains("<Name>Patient leakage NC</Name>"));
    EXPECT_TRUE(results.contains(R"(<Limit Key="::CF" Unit="uA" Upper="10")"));
}

TEST_F(SequenceFiles, ARunPrintsTheErrorThatEndedItOnce)
{
    const QString mains = dir.filePath(QStringLiteral("mains.xml"));
    ASSERT_EQ(host({"new", mains, "200"}).exitCode, 0);
    const sim::InProcessAnalyzer sim{{1}};
    sim.analyzer().refuse(QStringLiteral("funct=mains"));
    const HostRun r = inProcess([&] { return app::run({mains, QStringLiteral("--device"), kTestDevice}); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count(QStringLiteral("The reply from the ZUR880 is not valid")), 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("zur880-host: error 0x8004A46A (CZurVti): The reply from the ZUR880 is not valid"))) << qPrintable(r.err);
}

// Root saving the results into another user's file: it stays theirs, with its group and mode, so
// that they can still read it.
TEST_F(SequenceFiles, SavingInPlaceKeepsTheOwnerGroupAndModeOfTheFile)
{
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(::chown(name.constData(), owner, group), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const HostRun r = host({"run", file, "--results", file});
    EXPECT_FALSE(r.crashed);
    EXPECT_TRUE(bytesOf(file).contains("<Measurement")) << qPrintable(r.err);
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("device.xml")});
}

// Outputs that are no plain file: the FIFO another program reads from and a null device get what
// is written, as through a shell's redirection; a FIFO nobody reads is refused with the reason.
// Each stays what it was.
TEST_F(SequenceFiles, AnOutputThatIsNotAPlainFileIsWrittenDirectlyAndNeverReplaced)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Root may make a null device of its own; the system's is not put at stake.
    QString null = QStringLiteral("/dev/null");
    if (::geteuid() == 0 && ::mknod(QFile::encodeName(dir.filePath(QStringLiteral("null"))).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        null = dir.filePath(QStringLiteral("null"));
    struct Case {
        QStringList args;
        QString output;
        bool reader;
        int exitCode;
        QByteArray arrives;  // part of what the reader finds
    };
    // measure's transcript is written the same way; its simulated analyzer keeps real time.
    for (const Case& c : {Case{{"run", file, "--results", fifo}, fifo, true, 3, "<Measurement"},
                          Case{{"run", file, "--results", null}, null, false, 3, {}},
                          Case{{"run", file, "--results", fifo}, fifo, false, 1, {}}}) {
        const QByteArray name = QFile::encodeName(c.output);
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        // Open before the program starts, without waiting for it: what it writes waits in the FIFO.
        const int reader = c.reader ? ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const HostRun r = host(c.args);
        QByteArray arrived;
        char buffer[4096];
        for (ssize_t n; reader >= 0 && (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            arrived.append(buffer, n);
        if (reader >= 0)
            ::close(reader);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' ') + '\n' + r.err);
        EXPECT_TRUE(arrived.contains(c.arrives)) << qPrintable(c.args.join(' ')) << arrived.left(200).constData();
        if (c.exitCode == 1) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("The file %1 cannot be written: no process reads the FIFO").arg(c.output))) << qPrintable(r.err);
        }
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << qPrintable(c.args.join(' '));
        EXPECT_EQ(after.st_ino, before.st_ino) << qPrintable(c.args.join(' '));
        EXPECT_EQ(after.st_rdev, before.st_rdev) << qPrintable(c.args.join(' '));
    }
    EXPECT_EQ(filesInDir().filter(QStringLiteral(".XXXXXX")).size() + filesInDir().filter(QRegularExpression(QStringLiteral("^\\."))).size(), 0)
        << qPrintable(filesInDir().join(' '));
}
