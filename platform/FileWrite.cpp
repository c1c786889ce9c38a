#include "platform/FileWrite.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file that a write to path is for: links are followed to the file they name, which need not
// exist yet (a write through a dangling link makes it).
QByteArray followLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), std::size_t(to.size()));
        if (n <= 0)
            return path;
        to.truncate(n);
        if (!to.startsWith('/'))
            to.prepend(path.left(path.lastIndexOf('/') + 1));
        path = to;
    }
    return path;  // a loop of links: the write fails with the system's reason
}

// What stands at a path, links followed.
struct Output {
    enum Kind { Missing, Plain, Direct, Refused } kind = Missing;
    struct stat st {};
    QString why;  // of Refused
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
    if (S_ISREG(o.st.st_mode))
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

// A plain file whose mode gives nobody the right to write is read-only for root as well.
QString whyReadOnly(const QByteArray& path, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0)
        return QStringLiteral("it is read-only");
    if (::access(path.constData(), W_OK) != 0)
        return reason(errno);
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

QString writeDirectly(const QByteArray& path, bool fifo, const QByteArray& bytes)
{
    // Without a reader, opening a FIFO would wait for one for ever.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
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

// Replaces target, which old describes when it exists, through a temporary file beside it.
QString replacePlain(const QByteArray& target, const struct stat* old, const QByteArray& bytes)
{
    QByteArray temporary;
    const int fd = temporaryBeside(target, temporary);
    if (fd < 0)
        return reason(errno);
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
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(fd, bytes);
    // On the disk before it takes the old file's place: a crash then leaves one or the other.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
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
    case Output::Direct: return writeDirectly(name, S_ISFIFO(o.st.st_mode), bytes);
    case Output::Plain:
        if (QString why = whyReadOnly(name, o.st); !why.isEmpty())
            return why;
        return replacePlain(followLinks(name), &o.st, bytes);
    case Output::Missing: break;
    }
    return replacePlain(followLinks(name), nullptr, bytes);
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
        if (QString why = whyReadOnly(name, o.st); !why.isEmpty())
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
