#pragma once
// A small file system of its own, filled by the test, then made read-only;
// gone again at the end. Not ready where the test may not mount.
#include <filesystem>
#include <functional>
#include <utility>

#include <sys/mount.h>

class ReadOnlyMount {
public:
    ReadOnlyMount(std::filesystem::path where, const std::function<void(const std::filesystem::path&)>& fill)
        : folder(std::move(where))
    {
        std::filesystem::create_directory(folder);
        mounted = ::mount("lunaro-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
        if (!mounted)
            return;
        fill(folder);
        read_only =
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    ~ReadOnlyMount()
    {
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool ready() const { return mounted && read_only; }

    const std::filesystem::path folder;

private:
    bool mounted = false;
    bool read_only = false;
};
