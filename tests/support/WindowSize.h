#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A window size a look test runs at, named in the test's name as 1280x720.
struct WindowSize
{
    int width;
    int height;
};

inline void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

inline std::string WindowSizeName(const ::testing::TestParamInfo<WindowSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
