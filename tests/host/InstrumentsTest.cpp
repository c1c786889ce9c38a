/*
 * Checks which source wins for two host settings: the device behind a COM port number and the port
 * assigned to an instrument. An override for the current run comes first, then the registry, which
 * TempRegistry supplies for the length of a test. Overrides are installed through
 * platform::Scoped, so leaving a block brings back whatever held before it. The nesting of the
 * blocks is therefore part of the check: the expectations after a closing brace test the
 * restoration.
 */
#include "host/Instruments.h"
#include "host/RegistryKeys.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

namespace {

int32_t configuredPort()
{
    // No expectation here uses -1, so a GetPort that left its output untouched would fail the test
    // instead of passing for port 0.
    int32_t port = -1;
    host::HostMlcConfig::Instruments()->GetPort(QString(), QStringLiteral("ZUR880"), port);
    return port;
}

}  // namespace

TEST(PortConfiguration, RunDeviceFirstThenTheRegistryThenTheUsualName)
{
    TempRegistry reg;
    reg.write(R"({"HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\Ports": {"COM2": "/dev/ttyUSB1", "COM3": 7}})");
    EXPECT_EQ(host::HostPortConfig::DevicePath(2), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(host::HostPortConfig::DevicePath(3), QString());  // a number names no device
    EXPECT_EQ(host::HostPortConfig::DevicePath(4), QString());
    {
        platform::Scoped<platform::setPortLookup> lookup(host::HostPortConfig::DevicePath);
        platform::Scoped<host::HostPortConfig::setRunDevice> device(2, QStringLiteral("/dev/pts/3"));
        EXPECT_EQ(platform::devicePathForPort(2), QStringLiteral("/dev/pts/3"));
        // Port 4 has neither a run device nor a registry entry, so the lookup yields an empty path
        // and the platform falls back to its usual name. That name counts from zero: port 4
        // becomes ttyS3.
        EXPECT_EQ(platform::devicePathForPort(4), QStringLiteral("/dev/ttyS3"));
        {
            platform::Scoped<host::HostPortConfig::setRunDevice> again(2, QStringLiteral("/dev/pts/4"));
            EXPECT_EQ(platform::devicePathForPort(2), QStringLiteral("/dev/pts/4"));
        }
        EXPECT_EQ(platform::devicePathForPort(2), QStringLiteral("/dev/pts/3"));
    }
    EXPECT_FALSE(host::HostPortConfig::RunDevice(2));
    // Without the host's lookup the platform knows nothing of the host's settings.
    EXPECT_EQ(platform::devicePathForPort(2), QStringLiteral("/dev/ttyS1"));
    // A registry text that can't be parsed gives an empty path, not an exception.
    reg.write("{ broken");
    EXPECT_EQ(host::HostPortConfig::DevicePath(2), QString());
}

TEST(InstrumentPorts, RunPortFirstThenTheRegistryElseNone)
{
    TempRegistry reg;
    EXPECT_EQ(configuredPort(), 0);
    platform::Registry::setValue(host::RegistryKeys::Full(host::RegistryKeys::Instruments), QStringLiteral("ZUR880"),
                                 platform::RegValue::number(4));
    EXPECT_EQ(configuredPort(), 4);
    {
        platform::Scoped<host::HostMlcConfig::setRunPort> port(QStringLiteral("ZUR880"), 2);
        EXPECT_EQ(configuredPort(), 2);
        {
            // An override of 0 is not the same as no override: it hides the 4 in the registry and
            // the 2 of the outer block.
            platform::Scoped<host::HostMlcConfig::setRunPort> none(QStringLiteral("ZUR880"), 0);  // the run has none
            EXPECT_EQ(configuredPort(), 0);
        }
        EXPECT_EQ(configuredPort(), 2);
    }
    EXPECT_EQ(configuredPort(), 4);
}
