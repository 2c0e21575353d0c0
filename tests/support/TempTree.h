// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture folder below /tmp for one test, removed afterwards whatever the
// test did to its permissions.

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brimvale-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        for (const auto& entry :
             fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ignored))
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    // A file of `size` bytes (sparse: nothing is written).
    void file(const std::string& relative, uint64_t size)
    {
        const std::string path = root + "/" + relative;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::close(fd);
    }
    void folder(const std::string& relative) { std::filesystem::create_directories(root + "/" + relative); }

    std::string root;
};

// A fixture that costs seconds (hundreds of thousands of files, chains
// thousands deep): its tests run in `make test` (on the main build only) and
// `make test-heavy`, not in `make check` nor under the sanitizers.
class HeavyTree : public TempTree { };
