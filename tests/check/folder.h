// A test of the checker runs in a folder of its own, which is the working
// folder while it runs, and writes the scenario files it needs there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mirvol::check {

class CheckerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path oldCwd;

    void SetUp() override {
        namespace fs = std::filesystem;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = fs::temp_directory_path() / ("mirvol-check-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        oldCwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd);
        std::filesystem::remove_all(dir);
    }
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
};

}  // namespace mirvol::check
