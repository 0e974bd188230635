#pragma once
// After each test, what it left that the next test would see and that no
// clean start can take back: the link's threads still started (the serial
// port open under them), the working folder moved, a file left in the folder
// the program was started in. The test that left it fails, with what it left
// named.
#include "link/serial_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

class LeftBehind : public ::testing::EmptyTestEventListener {
public:
    // `more` adds what a layer above the link can leave (the windows); each
    // line found names one thing, and the finder takes it away so that only
    // the test that left it fails.
    explicit LeftBehind(std::function<std::vector<std::string>()> more = {})
        : more_(std::move(more)), start_(current_folder()), start_files_(files_in(start_))
    {
    }

    // After the test's fixture is gone.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::vector<std::string> left = more_ ? more_() : std::vector<std::string>{};
        if (com_handle.is_open() || tx_thread.started() || rx_thread.started()) {
            left.push_back(com_handle.is_open() ? "the serial port open, the link's threads on it"
                                                : "the link's threads started");
            ser_shutdown();
        }
        if (current_folder() != start_) {
            left.push_back("the working folder moved to " + current_folder().string());
            std::error_code ignored;
            std::filesystem::current_path(start_, ignored);
        }
        for (const std::string& name : files_in(start_))
            if (!start_files_.contains(name) && !rewrite_of_a_start_file(name)) {
                left.push_back("a file in the folder the tests started in: " + name);
                start_files_.insert(name);
            }
        if (!left.empty()) {
            std::string all;
            for (const std::string& line : left)
                all += "\n  " + line;
            ADD_FAILURE() << "The test left behind what the next test would see:" << all;
        }
    }

private:
    static std::filesystem::path current_folder()
    {
        std::error_code error;
        return std::filesystem::current_path(error);
    }

    // The build's temporary of a file that was there (a test program linked
    // anew while another runs) is no test's.
    bool rewrite_of_a_start_file(const std::string& name) const
    {
        const auto dot = name.rfind(".tmp");
        return dot != std::string::npos && start_files_.contains(name.substr(0, dot));
    }

    static std::set<std::string> files_in(const std::filesystem::path& folder)
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::function<std::vector<std::string>()> more_;
    std::filesystem::path start_;
    std::set<std::string> start_files_;
};

inline void check_what_every_test_leaves(std::function<std::vector<std::string>()> more = {})
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehind(std::move(more)));
}
