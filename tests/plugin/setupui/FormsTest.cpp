/*
 * Loads pictures by resource name and compares their sizes with a table.
 */
#include "plugin/setupui/Forms.h"

#include <gtest/gtest.h>

using namespace plugin;

TEST(Pictures, EveryPictureLoadsByItsResourceName)
{
    const std::vector<std::pair<const char*, QSize>> pictures = {
        {"POST", {16, 16}},        {"PROG:CHECK", {16, 16}}, {"PROG:RUNNING", {16, 16}}, {"PROG:FAILED", {16, 16}},
        {"FAILURE", {32, 32}},     {"CALIBRATE", {32, 32}},  {"CONNECT", {32, 32}},      {"POINTS", {32, 32}}};
    // The streamed name tells which picture failed.
    for (const auto& [name, size] : pictures)
        EXPECT_EQ(LoadResPicture(QString::fromLatin1(name)).size(), size) << name;
    // An unknown name gives a null picture, not an error.
    EXPECT_TRUE(LoadResPicture(QStringLiteral("PROG:NONE")).isNull());
}
