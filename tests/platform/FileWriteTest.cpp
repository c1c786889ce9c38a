#include "platform/FileWrite.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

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
    struct Case {
        QString path;
        QString why;
    };
    for (const Case& c : {Case{kept, QString()}, Case{dir.filePath(QStringLiteral("new.xml")), QString()},
                          Case{QString(), QStringLiteral("no file name")}, Case{dir.path(), systemText(EISDIR)},
                          Case{dir.filePath(QStringLiteral("missing/out.xml")), systemText(ENOENT)}}) {
        EXPECT_EQ(whyNotWritable(c.path), c.why) << qPrintable(c.path);
        EXPECT_EQ(replaceFile(c.path, "x").isEmpty(), c.why.isEmpty()) << qPrintable(c.path);
        ASSERT_EQ(replaceFile(kept, "kept"), QString());
    }
    EXPECT_EQ(bytesOf(kept), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}
