#include "platform/FileWrite.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(encoded(path).constData(), &st);
    return st;
}

// The read end of a FIFO, open without waiting for a writer; closed at the end.
class FifoReader {
public:
    explicit FifoReader(const QString& path) : m_fd(::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    bool isOpen() const { return m_fd >= 0; }
    // What was written into the FIFO and waits there.
    QByteArray waiting() const
    {
        QByteArray all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        return all;
    }

private:
    int m_fd;
};

}  // namespace

TEST(FileWrite, AWriteCutShortLeavesTheOldFileAsItWasAndSaysWhyInTheSystemsWords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("device.xml"));
    ASSERT_EQ(replaceFile(path, "<Sequence/>\n"), QString());
    QString why;
    {
        FileSizeLimit full;
        why = replaceFile(path, QByteArray(4096, 'x'));
    }
    EXPECT_EQ(why, systemText(EFBIG));
    EXPECT_EQ(bytesOf(path), QByteArray("<Sequence/>\n"));
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("device.xml")});
}

// Killed in the middle of the write (here by SIGXFSZ at its default action, as a signal that
// cannot be caught would), the program leaves the old file and nothing beside it.
TEST(FileWrite, AProgramKilledWhileWritingLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("device.xml"));
    ASSERT_EQ(replaceFile(path, "<Sequence/>\n"), QString());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        replaceFile(path, QByteArray(8192, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(bytesOf(path), QByteArray("<Sequence/>\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("device.xml")});
}

TEST(FileWrite, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.xml"));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    ASSERT_EQ(replaceFile(real, "old"), QString());
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(replaceFile(link, "new"), QString());
    EXPECT_EQ(bytesOf(real), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFile::permissions(real) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

TEST(FileWrite, WhatCannotBeWrittenIsToldBeforehandWithoutTouchingTheFile)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.xml"));
    ASSERT_EQ(replaceFile(kept, "kept"), QString());
    // Read-only even for root, who could write it: whoever made it so meant it to stay.
    const QString readOnly = dir.filePath(QStringLiteral("read-only.xml"));
    ASSERT_EQ(replaceFile(readOnly, "kept"), QString());
    ASSERT_EQ(::chmod(encoded(readOnly).constData(), 0444), 0);
    struct Case {
        QString path;
        QString why;
    };
    for (const Case& c : {Case{kept, QString()}, Case{dir.filePath(QStringLiteral("new.xml")), QString()},
                          Case{QString(), QStringLiteral("no file name")}, Case{dir.path(), systemText(EISDIR)},
                          Case{dir.filePath(QStringLiteral("missing/out.xml")), systemText(ENOENT)},
                          Case{readOnly, QStringLiteral("it is read-only")}}) {
        EXPECT_EQ(whyNotWritable(c.path), c.why) << qPrintable(c.path);
        EXPECT_EQ(replaceFile(c.path, "x").isEmpty(), c.why.isEmpty()) << qPrintable(c.path);
        ASSERT_EQ(replaceFile(kept, "kept"), QString());
    }
    EXPECT_EQ(bytesOf(kept), QByteArray("kept"));
    EXPECT_EQ(bytesOf(readOnly), QByteArray("kept"));
    EXPECT_EQ(statOf(readOnly).st_mode & 07777, 0444u);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

// A link chain, relative and absolute, and a link to a file that does not exist yet: the file at
// the end is written, every link stays.
TEST(FileWrite, ThroughLinksTheFileTheyNameIsWrittenAndTheLinksStay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/device.xml"));
    ASSERT_EQ(replaceFile(real, "old"), QString());
    ASSERT_EQ(::symlink("real/device.xml", encoded(dir.filePath(QStringLiteral("first.xml"))).constData()), 0);
    ASSERT_EQ(::symlink(encoded(dir.filePath(QStringLiteral("first.xml"))).constData(), encoded(dir.filePath(QStringLiteral("second.xml"))).constData()), 0);
    ASSERT_EQ(::symlink("real/new.xml", encoded(dir.filePath(QStringLiteral("dangling.xml"))).constData()), 0);

    EXPECT_EQ(whyNotWritable(dir.filePath(QStringLiteral("second.xml"))), QString());
    ASSERT_EQ(replaceFile(dir.filePath(QStringLiteral("second.xml")), "new"), QString());
    EXPECT_EQ(bytesOf(real), QByteArray("new"));
    EXPECT_EQ(whyNotWritable(dir.filePath(QStringLiteral("dangling.xml"))), QString());
    ASSERT_EQ(replaceFile(dir.filePath(QStringLiteral("dangling.xml")), "made"), QString());
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("real/new.xml"))), QByteArray("made"));
    for (const char* link : {"first.xml", "second.xml", "dangling.xml"})
        EXPECT_TRUE(S_ISLNK(statOf(dir.filePath(QString::fromLatin1(link))).st_mode)) << link;
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("device.xml"), QStringLiteral("new.xml")}));
}

// Saving in place over another user's file, as root: it stays theirs, in their group, with its
// mode (the set-group-ID bit included).
TEST(FileWrite, AReplacedFileKeepsItsOwnerGroupAndModeWhereTheProcessMaySetThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.xml"));
    ASSERT_EQ(replaceFile(path, "old"), QString());
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    ASSERT_EQ(::chown(encoded(path).constData(), owner, group), 0);
    ASSERT_EQ(::chmod(encoded(path).constData(), 02640), 0);
    ASSERT_EQ(replaceFile(path, "new"), QString());
    const struct stat st = statOf(path);
    EXPECT_EQ(bytesOf(path), QByteArray("new"));
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
}

// What is not a plain file is written as a shell's redirection would write it, or refused with
// its reason; it is never replaced by a plain file.
TEST(FileWrite, WhatIsNotAPlainFileIsWrittenDirectlyOrRefusedAndNeverReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(encoded(fifo).constData(), 0600), 0);
    const QString toFifo = dir.filePath(QStringLiteral("to-fifo"));
    ASSERT_EQ(::symlink(encoded(fifo).constData(), encoded(toFifo).constData()), 0);
    const QString socketPath = dir.filePath(QStringLiteral("socket"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, encoded(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // A made null device (root may make one) rather than the system's: the old fault replaced it.
    QString nullDevice = QStringLiteral("/dev/null");
    QString disk;
    if (::geteuid() == 0) {
        nullDevice = dir.filePath(QStringLiteral("null"));
        disk = dir.filePath(QStringLiteral("disk"));
        // A number no driver has: a write that reached it would fail, not harm a disk.
        if (::mknod(encoded(nullDevice).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            ::mknod(encoded(disk).constData(), S_IFBLK | 0600, makedev(240, 7)) != 0) {
            nullDevice = QStringLiteral("/dev/null");
            disk.clear();
        }
    }

    struct Case {
        QString path;
        bool reader;  // a process reads the FIFO
        QString why;
    };
    QList<Case> cases{{fifo, true, QString()},
                      {toFifo, true, QString()},
                      {fifo, false, QStringLiteral("no process reads the FIFO")},
                      {nullDevice, false, QString()},
                      {socketPath, false, QStringLiteral("it is a socket, not a file")}};
    if (!disk.isEmpty())
        cases.append({disk, false, QStringLiteral("it is a block device, not a file")});
    for (const Case& c : cases) {
        const struct stat before = statOf(c.path);
        std::optional<FifoReader> reader;
        if (c.reader) {
            reader.emplace(fifo);
            ASSERT_TRUE(reader->isOpen());
        }
        // Whether a reader will be there cannot be known beforehand without opening the FIFO,
        // which would end the reading of one that is there.
        const bool refusedBeforehand = c.why.startsWith(QStringLiteral("it is"));
        EXPECT_EQ(whyNotWritable(c.path), refusedBeforehand ? c.why : QString()) << qPrintable(c.path);
        EXPECT_EQ(replaceFile(c.path, "<Sequence/>\n"), c.why) << qPrintable(c.path);
        if (reader) {
            EXPECT_EQ(reader->waiting(), QByteArray("<Sequence/>\n")) << qPrintable(c.path);
        }
        const struct stat after = statOf(c.path);
        EXPECT_EQ(after.st_mode, before.st_mode) << qPrintable(c.path);
        EXPECT_EQ(after.st_ino, before.st_ino) << qPrintable(c.path);
        EXPECT_EQ(after.st_rdev, before.st_rdev) << qPrintable(c.path);
    }
    ::close(listening);

    // A file held open, named as the program's own output is on "> FILE": what it holds stays,
    // and what is written follows it.
    const QString held = dir.filePath(QStringLiteral("held.txt"));
    const int fd = ::open(encoded(held).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "readings\n", 9), 9);
    const struct stat before = statOf(held);
    for (const QString& name : {QStringLiteral("/proc/self/fd/%1").arg(fd), QStringLiteral("/dev/fd/%1").arg(fd)})
        EXPECT_EQ(replaceFile(name, "lines\n"), QString()) << qPrintable(name);
    ::close(fd);
    EXPECT_EQ(bytesOf(held), QByteArray("readings\nlines\nlines\n"));
    EXPECT_EQ(statOf(held).st_ino, before.st_ino);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).filter(QStringLiteral(".XXXXXX")), QStringList());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression(QStringLiteral("^\\."))),
              QStringList());
}

// Another user's file that everybody may write, in a folder with the sticky bit (/tmp): the user
// may write it but not rename another file over it. Told beforehand, also through a link from a
// folder without the bit, and the write leaves it as it was; the user's own file there, and a new
// one, are written. Run as root, a child process becomes another user for it.
TEST(FileWrite, AnotherUsersFileInAStickyFolderIsToldBeforehandAsNotReplaceable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a file of another user";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(encoded(dir.path()).constData(), 0755), 0);
    const QString sticky = dir.filePath(QStringLiteral("shared"));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")) && QDir(dir.path()).mkdir(QStringLiteral("plain")));
    ASSERT_EQ(::chmod(encoded(sticky).constData(), 01777), 0);
    ASSERT_EQ(::chmod(encoded(plain).constData(), 0777), 0);
    const QString theirs = sticky + QStringLiteral("/theirs.xml");
    const QString own = sticky + QStringLiteral("/own.xml");
    const QString link = plain + QStringLiteral("/link.xml");
    for (const QString& path : {theirs, own}) {
        ASSERT_EQ(replaceFile(path, "old"), QString());
        ASSERT_EQ(::chmod(encoded(path).constData(), 0666), 0);
    }
    ASSERT_EQ(::chown(encoded(own).constData(), 65534, 65534), 0);
    ASSERT_EQ(::symlink(encoded(theirs).constData(), encoded(link).constData()), 0);
    const QString refused =
        QStringLiteral("%1: it belongs to another user, in the folder %2, where only a file's owner may replace it").arg(systemText(EPERM), sticky);
    struct Case {
        QString path;
        QString why;
    };
    const QList<Case> cases{{theirs, refused}, {link, refused}, {own, QString()}, {sticky + QStringLiteral("/new.xml"), QString()}};

    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(126);
        QByteArray told;
        for (const Case& c : cases)
            told += whyNotWritable(c.path).toUtf8() + '\n' + replaceFile(c.path, "new").toUtf8() + '\n';
        [[maybe_unused]] const ssize_t n = ::write(results[1], told.constData(), std::size_t(told.size()));
        ::_exit(0);
    }
    ::close(results[1]);
    QByteArray told;
    char buffer[4096];
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, n);
    ::close(results[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QStringList lines = QString::fromUtf8(told).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2 * cases.size() + 1) << qPrintable(QString::fromUtf8(told));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[2 * i], cases[i].why) << qPrintable(cases[i].path);
        EXPECT_EQ(lines[2 * i + 1], cases[i].why) << qPrintable(cases[i].path);
    }
    EXPECT_EQ(bytesOf(theirs), QByteArray("old"));
    EXPECT_EQ(bytesOf(own), QByteArray("new"));
    EXPECT_EQ(QDir(sticky).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("new.xml"), QStringLiteral("own.xml"), QStringLiteral("theirs.xml")}));
}

// A new file is made only where nothing stands: a file, or a link even to nothing, stays as it was
// and the write says so; no temporary file is left either way.
TEST(FileWrite, ANewFileIsMadeOnlyWhereNothingStands)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.xml"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.xml"));
    ASSERT_EQ(::symlink("nowhere.xml", encoded(dangling).constData()), 0);
    EXPECT_EQ(writeNewFile(made, "first"), QString());
    EXPECT_EQ(writeNewFile(made, "second"), systemText(EEXIST));
    EXPECT_EQ(writeNewFile(dangling, "through"), systemText(EEXIST));
    EXPECT_EQ(writeNewFile(dir.filePath(QStringLiteral("missing/new.xml")), "x"), systemText(ENOENT));
    EXPECT_EQ(bytesOf(made), QByteArray("first"));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(made).st_mode & 0777, 0666u & ~mask);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("dangling.xml"), QStringLiteral("made.xml")}));
}
