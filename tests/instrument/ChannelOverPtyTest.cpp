// The channel through a real serial port: zur880-sim on a pseudo-terminal, QSerialPort, real time.
#include "host/Instruments.h"
#include "instrument/CChannel.h"
#include "instrument/VtiEnums.h"
#include "platform/Error.h"
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"
#include "sim/SimProcess.h"
#include "support/Caught.h"
#include "support/CpuTime.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vti;

// The wake-up is a bare line end, sent without an awaited text. The later calls pass "OK\r\n" as
// the text to wait for and get back everything up to and including it.
TEST(ChannelOverPty, ExchangesWithTheSimulatorInRealTime)
{
    platform::QtMessageLoop realTime;
    // The scope holds a pointer to realTime, so the loop has to be declared first. Locals go in
    // reverse order: the channel before the port settings, then the simulator, and the loop last.
    platform::Scoped<platform::setLoop> scope(&realTime);
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript()});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    platform::Scoped<platform::setPortLookup> lookup(host::HostPortConfig::DevicePath);
    // Port 5 stands for the path of the pseudo-terminal, which is asked of the simulator only
    // after the check that it has started.
    platform::Scoped<host::HostPortConfig::setRunDevice> device(5, sim.devicePath());
    CChannel channel;
    channel.OpenPort(5);
    channel.Transmit(QStringLiteral("\r\n"));
    channel.Wait(200);  // the wake-up's answer comes after the send returns; let it arrive
    EXPECT_EQ(channel.Transmit(QStringLiteral("remote"), QStringLiteral("OK\r\n")), QStringLiteral("REMOTE\r\nOK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("ident"), QStringLiteral("OK\r\n")), QStringLiteral("ZUR880: VER 1.05\r\nOK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("funct=pat_leak"), QStringLiteral("OK\r\n")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")), QStringLiteral("  12.5\r\nOK\r\n"));
    channel.ClosePort();
    // The empty first entry is the wake-up. The commands were passed without a line end and still
    // arrive as separate lines, so one is added on the way.
    EXPECT_EQ(sim.stopAndReadTranscript(), (QStringList{"", "remote", "ident", "funct=pat_leak", "read_meter"}));
}

TEST(ChannelOverPty, AMissingDeviceIsNotOpen)
{
    platform::QtMessageLoop realTime;
    platform::Scoped<platform::setLoop> scope(&realTime);
    platform::Scoped<platform::setPortLookup> lookup(host::HostPortConfig::DevicePath);
    platform::Scoped<host::HostPortConfig::setRunDevice> device(6, QStringLiteral("/dev/zur880-no-such-device"));
    CChannel channel;
    // The failure has to come from OpenPort itself, not from the first exchange.
    EXPECT_EQ(errorOf([&] { channel.OpenPort(6); }), errVTI_NotOpen);
}

// The simulator ends its program: the pseudo-terminal hangs up under the open port, as a serial
// adapter does when it is pulled out.
class VanishingDevice : public testing::TestWithParam<bool> {};

TEST_P(VanishingDevice, EndsTheWaitOrExchangeAtOnceWithoutSpinningAndNamesTheDevice)
{
    const bool duringExchange = GetParam();
    platform::QtMessageLoop realTime;
    platform::Scoped<platform::setLoop> scope(&realTime);
    // The vanishing hangs on a command: read_meter in the exchange case, funct=pat_leak plus 300
    // ms in the wait case. The delay lets the OK below arrive and the wait begin before the device
    // goes.
    SimProcess sim({QStringLiteral("--remote"), QStringLiteral("--vanish"),
                    duringExchange ? QStringLiteral("read_meter") : QStringLiteral("funct=pat_leak@1+300")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    platform::Scoped<platform::setPortLookup> lookup(host::HostPortConfig::DevicePath);
    platform::Scoped<host::HostPortConfig::setRunDevice> device(5, sim.devicePath());
    CChannel channel;
    channel.OpenPort(5);
    ASSERT_EQ(channel.Transmit(QStringLiteral("funct=pat_leak"), QStringLiteral("OK\r\n")), QStringLiteral("OK\r\n"));
    // Both clocks start after the setup, so only the loss is measured. A loop that spun on the
    // dead port would show up as processor time.
    const double cpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QString text;
    const int32_t error = errorOf(
        [&] {
            if (duringExchange)
                channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n"));
            else
                channel.Wait(5000);
        },
        &text);
    EXPECT_EQ(error, errVTI_PortLost);
    EXPECT_LT(wall.elapsed(), 1300);  // gone at once or after 300 ms, not after 4 or 5 s
    EXPECT_LT(cpuSeconds() - cpu, 0.1);
    EXPECT_EQ(text, QStringLiteral("The connection to the ZUR880 on port 5 (%1) was lost (the device hung up).").arg(sim.devicePath()));
    // The loss closes the channel without a call of ClosePort, so the next Transmit is refused as
    // not open. Both messages name the port and the device path.
    EXPECT_EQ(channel.State(), CChannel::StateClosed);
    EXPECT_EQ(errorOf([&] { channel.Transmit(QStringLiteral("local"), QStringLiteral("\r\n")); }, &text), errVTI_NotOpen);
    EXPECT_EQ(text, QStringLiteral("Can not open port 5 (%1)").arg(sim.devicePath()));
}

INSTANTIATE_TEST_SUITE_P(Moments, VanishingDevice, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "DuringAnExchange" : "DuringAWait"; });
