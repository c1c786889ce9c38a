#include "platform/FileWrite.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The path that the symbolic link at path names, a relative one taken from the link's folder;
// empty when path is no link.
QByteArray linkTarget(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    QByteArray to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.constData(), to.data(), std::size_t(to.size()));
    if (n <= 0)
        return {};
    to.truncate(n);
    if (!to.startsWith('/'))
        to.prepend(path.left(path.lastIndexOf('/') + 1));
    return to;
}

// The file that a write to path is for: links are followed to the file they name, which need not
// exist yet (a write through a dangling link makes it).
QByteArray followLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        QByteArray to = linkTarget(path);
        if (to.isEmpty())
            return path;
        path = std::move(to);
    }
    return path;  // a loop of links: the write fails with the system's reason
}

// Whether path names a file that a process holds open (/dev/stdout, /dev/fd/N, /proc/self/fd/N),
// through the links of /proc.
bool namesAnOpenFile(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        // Its folder as the system finds it: /dev/fd is itself a link.
        const qsizetype slash = path.lastIndexOf('/');
        char folder[PATH_MAX];
        if (slash > 0 && ::realpath(path.left(slash).constData(), folder))
            path = QByteArray(folder) + path.mid(slash);
        if (path.startsWith("/proc/") && path.contains("/fd/"))
            return true;
        QByteArray to = linkTarget(path);
        if (to.isEmpty())
            return false;
        path = std::move(to);
    }
    return false;
}

// What stands at a path, links followed.
struct Output {
    enum Kind { Missing, Plain, Direct, Refused } kind = Missing;
    struct stat st {};
    bool append = false;  // of Direct: after what the open file holds
    QString why;          // of Refused
};

Output outputAt(const QByteArray& path)
{
    Output o;
    if (::stat(path.constData(), &o.st) != 0) {
        if (errno != ENOENT) {
            o.kind = Output::Refused;
            o.why = reason(errno);
        }
        return o;
    }
    if (S_ISREG(o.st.st_mode) && namesAnOpenFile(path)) {
        // Replacing it would leave what is written into the open file (the program's own output
        // on "> FILE") to a file without a name.
        o.kind = Output::Direct;
        o.append = true;
    } else if (S_ISREG(o.st.st_mode))
        o.kind = Output::Plain;
    else if (S_ISCHR(o.st.st_mode) || S_ISFIFO(o.st.st_mode))
        o.kind = Output::Direct;
    else {
        o.kind = Output::Refused;
        // A disk would lose what stood at its start; a socket cannot be opened as a file.
        o.why = S_ISDIR(o.st.st_mode)   ? reason(EISDIR)
                : S_ISBLK(o.st.st_mode) ? QStringLiteral("it is a block device, not a file")
                : S_ISSOCK(o.st.st_mode) ? QStringLiteral("it is a socket, not a file")
                                         : QStringLiteral("it is not a file");
    }
    return o;
}

QByteArray folderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
}

// Why the plain file at path, which st describes, cannot be replaced: its mode gives nobody the
// right to write (read-only for root as well), the user may not write it, or it lies in a folder
// with the sticky bit (/tmp), where only its owner, the folder's owner and root may rename another
// file over it, whatever its mode lets others write.
QString whyNotReplaceable(const QByteArray& path, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0)
        return QStringLiteral("it is read-only");
    if (::access(path.constData(), W_OK) != 0)
        return reason(errno);
    const QByteArray folder = folderOf(followLinks(path));
    struct stat f {};
    const uid_t me = ::geteuid();
    if (::stat(folder.constData(), &f) == 0 && (f.st_mode & S_ISVTX) && me != 0 && me != st.st_uid && me != f.st_uid)
        return QStringLiteral("%1: it belongs to another user, in the folder %2, where only a file's owner may replace it")
            .arg(reason(EPERM), QFile::decodeName(folder));
    return {};
}

// A new temporary file beside target, open for writing; -1 with errno set when none can be made.
int temporaryBeside(const QByteArray& target, QByteArray& name)
{
    const qsizetype slash = target.lastIndexOf('/');
    name = target.left(slash + 1) + '.' + target.mid(slash + 1) + ".XXXXXX";
    return mkostemp(name.data(), O_CLOEXEC);
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// 0, or the errno of the write that failed.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        next += n;
        left -= std::size_t(n);
    }
    return 0;
}

QString writeDirectly(const QByteArray& path, bool fifo, bool append, const QByteArray& bytes)
{
    // Without a reader, opening a FIFO would wait for one for ever.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0));
    if (fd < 0)
        return fifo && errno == ENXIO ? QStringLiteral("no process reads the FIFO") : reason(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A reader that goes away is an error of this write, not the end of the program.
    sigset_t pipe, previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    int error = writeAll(fd, bytes);
    if (error == EPIPE) {
        const timespec now{};
        sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? QString() : reason(error);
}

// Gives fd the owner, group and mode of the file old describes (as far as the process may), or
// those of a new file, and writes bytes into it; 0 or the errno of what failed.
int fill(int fd, const struct stat* old, const QByteArray& bytes)
{
    mode_t mode = newFileMode();
    if (old) {
        mode = old->st_mode & 07777;
        // Only root may give a file away; a user may still keep a group of their own.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            [[maybe_unused]] const int kept = ::fchown(fd, uid_t(-1), old->st_gid);
        }
        struct stat now {};
        if (::fstat(fd, &now) == 0) {
            if (now.st_uid != old->st_uid)
                mode &= ~mode_t(S_ISUID);
            if (now.st_gid != old->st_gid)
                mode &= ~mode_t(S_ISGID);
        }
    }
    if (::fchmod(fd, mode) != 0)
        return errno;
    if (const int error = writeAll(fd, bytes))
        return error;
    // On the disk before it takes the old file's place: a crash then leaves one or the other.
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A file without a name in target's folder: a program killed while writing it leaves nothing
// behind. -1 where the file system makes none.
int unnamedBeside(const QByteArray& target)
{
    return ::open(folderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file fd a temporary name beside target, just before the rename; false where
// the system lets no name be given to it.
bool nameBeside(int fd, const QByteArray& target, QByteArray& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.left(slash + 1) + '.' + target.mid(slash + 1) + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        // Root may name it directly; others through its entry in /proc.
        if (::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0 ||
            (errno != EEXIST && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Renames from to a name where nothing stands yet: 0, or -1 with errno set (EEXIST when something
// stands there).
int renameNew(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a second name, made only where none stands, then the first
    // one taken away.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

// Replaces target, which old describes when it exists, through a temporary file beside it; with
// replace false only makes it, and fails when anything stands at target.
QString replacePlain(const QByteArray& target, const struct stat* old, const QByteArray& bytes, bool replace = true)
{
    QByteArray temporary;
    bool named = false;
    int error = 0;
    if (const int fd = unnamedBeside(target); fd >= 0) {
        error = fill(fd, old, bytes);
        named = error == 0 && nameBeside(fd, target, temporary);
        if (::close(fd) != 0 && error == 0)
            error = errno;
    }
    // Without an unnamed file, or a way to name one, a named temporary file; a failure that was
    // not the unnamed file's own is met again there and told.
    if (!named && error == 0) {
        const int fd = temporaryBeside(target, temporary);
        if (fd < 0)
            return reason(errno);
        named = true;
        error = fill(fd, old, bytes);
        if (::close(fd) != 0 && error == 0)
            error = errno;
    }
    if (error == 0 && (replace ? ::rename(temporary.constData(), target.constData()) : renameNew(temporary, target)) != 0)
        error = errno;
    if (error != 0) {
        if (named)
            ::unlink(temporary.constData());
        return reason(error);
    }
    return {};
}

}  // namespace

QString replaceFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("no file name");
    const QByteArray name = QFile::encodeName(path);
    const Output o = outputAt(name);
    switch (o.kind) {
    case Output::Refused: return o.why;
    case Output::Direct: return writeDirectly(name, S_ISFIFO(o.st.st_mode), o.append, bytes);
    case Output::Plain:
        if (QString why = whyNotReplaceable(name, o.st); !why.isEmpty())
            return why;
        return replacePlain(followLinks(name), &o.st, bytes);
    case Output::Missing: break;
    }
    return replacePlain(followLinks(name), nullptr, bytes);
}

QString writeNewFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("no file name");
    return replacePlain(QFile::encodeName(path), nullptr, bytes, false);
}

QString whyNotWritable(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file name");
    const QByteArray name = QFile::encodeName(path);
    const Output o = outputAt(name);
    switch (o.kind) {
    case Output::Refused: return o.why;
    case Output::Direct: return ::access(name.constData(), W_OK) == 0 ? QString() : reason(errno);
    case Output::Plain:
        if (QString why = whyNotReplaceable(name, o.st); !why.isEmpty())
            return why;
        break;
    case Output::Missing: break;
    }
    QByteArray temporary;
    const int fd = temporaryBeside(followLinks(name), temporary);
    if (fd < 0)
        return reason(errno);
    ::close(fd);
    ::unlink(temporary.constData());
    return {};
}

}  // namespace platform
