#include "platform/SerialLine.h"

#include <gtest/gtest.h>

TEST(PortLookup, TheInstalledLookupNamesTheDeviceElseTheUsualSerialPort)
{
    EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyS2"));
    {
        platform::ScopedPortLookup outer([](int port) { return port == 3 ? QStringLiteral("/dev/ttyUSB0") : QString(); });
        EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(platform::devicePathForPort(1), QStringLiteral("/dev/ttyS0"));  // named by none
        {
            platform::ScopedPortLookup inner([](int) { return QStringLiteral("/dev/pts/7"); });
            EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/pts/7"));
        }
        EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyUSB0"));
    }
    EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyS2"));
}
