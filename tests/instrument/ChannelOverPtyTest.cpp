// The channel through a real serial port: zur880-sim on a pseudo-terminal, QSerialPort, real time.
#include "instrument/CChannel.h"
#include "instrument/GDeclares.h"
#include "platform/Error.h"
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"
#include "sim/SimProcess.h"

#include <gtest/gtest.h>

using namespace vti;

TEST(ChannelOverPty, ExchangesWithTheSimulatorInRealTime)
{
    platform::QtMessageLoop realTime;
    platform::ScopedLoop scope(realTime);
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript()});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    platform::setPortDevice(5, sim.devicePath());
    CChannel channel;
    channel.OpenPort(5);
    channel.Transmit(QStringLiteral("\r\n"));
    channel.Wait(200);  // the wake-up's answer comes after the send returns; let it arrive
    EXPECT_EQ(channel.Transmit(QStringLiteral("remote"), QStringLiteral("OK\r\n")), QStringLiteral("REMOTE\r\nOK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("ident"), QStringLiteral("OK\r\n")), QStringLiteral("ZUR880: VER 1.05\r\nOK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("funct=pat_leak"), QStringLiteral("OK\r\n")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")), QStringLiteral("  12.5\r\nOK\r\n"));
    channel.ClosePort();
    platform::clearPortDevices();
    EXPECT_EQ(sim.stopAndReadTranscript(), (QStringList{"", "remote", "ident", "funct=pat_leak", "read_meter"}));
}

TEST(ChannelOverPty, AMissingDeviceIsNotOpen)
{
    platform::QtMessageLoop realTime;
    platform::ScopedLoop scope(realTime);
    platform::setPortDevice(6, QStringLiteral("/dev/zur880-no-such-device"));
    CChannel channel;
    try {
        channel.OpenPort(6);
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), errVTI_NotOpen);
    }
    platform::clearPortDevices();
}
