#include "platform/FileWrite.h"

#include <QFile>
#include <QFileInfo>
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

// The file that a write to path replaces: a link stands for the file it names.
QString targetOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

// A new temporary file beside target, open for writing; -1 with errno set when none can be made.
int temporaryBeside(const QString& target, QByteArray& name)
{
    const QFileInfo info(target);
    name = QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    return mkostemp(name.data(), O_CLOEXEC);
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

QString replaceFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("no file name");
    const QString target = targetOf(path);
    if (QFileInfo(target).isDir())
        return reason(EISDIR);
    QByteArray temporary;
    const int fd = temporaryBeside(target, temporary);
    if (fd < 0)
        return reason(errno);
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0 ? old.st_mode & 07777 : newFileMode();
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    const char* next = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (error == 0 && left > 0) {
        const ssize_t n = ::write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        next += n;
        left -= std::size_t(n);
    }
    // On the disk before it takes the old file's place: a crash then leaves one or the other.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return reason(error);
    }
    return {};
}

QString whyNotWritable(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file name");
    const QString target = targetOf(path);
    const QFileInfo info(target);
    if (info.isDir())
        return reason(EISDIR);
    if (info.exists() && ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return reason(errno);
    QByteArray temporary;
    const int fd = temporaryBeside(target, temporary);
    if (fd < 0)
        return reason(errno);
    ::close(fd);
    ::unlink(temporary.constData());
    return {};
}

}  // namespace platform
