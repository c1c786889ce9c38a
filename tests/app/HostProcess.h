#pragma once
// zur880-host run as its own process, as a user runs it (the path of the program comes from the
// build as ZUR880_HOST_PATH).
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline HostRun host(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(ZUR880_HOST_PATH), arguments);
    p.waitForFinished(120000);
    return HostRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The text of a file, empty when it cannot be read.
inline QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
