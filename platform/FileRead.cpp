/*
 * Loads a whole plain file into memory, or says in words why it cannot. The same type test runs
 * twice: on the name before the open, and on the descriptor after it, because the name may lead to
 * something else by then. An empty text means success throughout, and it is also what lets the
 * read loop start.
 */
#include "platform/FileRead.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString whyNoPlainFile(unsigned mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return reason(EISDIR);
    return S_ISCHR(mode)    ? QStringLiteral("it is a character device, not a file")
           : S_ISBLK(mode)  ? QStringLiteral("it is a block device, not a file")
           : S_ISFIFO(mode) ? QStringLiteral("it is a FIFO, not a file")
           : S_ISSOCK(mode) ? QStringLiteral("it is a socket, not a file")
                            : QStringLiteral("it is not a file");
}

QString readPlainFile(const QString& path, QByteArray& bytes, struct stat* opened)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return reason(errno);
    if (QString why = whyNoPlainFile(st.st_mode); !why.isEmpty())
        return why;
    // Not waiting in the open, should a FIFO or device have taken the file's place meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return reason(errno);
    QString why = ::fstat(fd, &st) == 0 ? whyNoPlainFile(st.st_mode) : reason(errno);
    if (opened)
        *opened = st;
    // Old content goes even when the second check has failed, whereas a failure before this point
    // leaves bytes as the caller had it.
    bytes.clear();
    char buffer[65536];
    while (why.isEmpty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // What was read before the failure stays in bytes, so a caller must look at the returned
        // text first.
        if (n < 0)
            why = reason(errno);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return why;
}

}  // namespace platform
