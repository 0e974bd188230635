#pragma once
// Whole-file writes that a crash or a full disk cannot leave half done.
#include <cstddef>
#include <filesystem>
#include <system_error>

struct file_error {
    std::filesystem::path path; // what could not be made or written
    std::error_code code;       // empty when all went well
    explicit operator bool() const { return static_cast<bool>(code); }
};

// The error of a name that is there but no regular file: a named pipe, a
// device, a socket. Reading one could wait for ever or never end, and
// replacing one would take a device's name away.
std::error_code not_a_regular_file();

// Replaces the file at `path` with `length` bytes: they go to a temporary
// file in the same folder, reach the disk, and only then take the file's
// name. The folder is created with its missing parents. The replaced file's
// mode, owner and group are kept; a symbolic link is followed, the target
// replaced and the link left in place, but a folder missing where the link
// leads is not made (the target is the error's path); a file the user may
// not write is refused with the system's reason (permission denied,
// read-only file system), and so is anything but a regular file. On an
// error the old file is left as it was.
// Every save of the program goes through here.
file_error write_file_atomic(const std::filesystem::path& path, const void* bytes, std::size_t length);

// What a save of `path` would be refused for, found without writing: the
// refusals above, and no right to make a file in its folder (a read-only
// file system). Empty when a save may go through; it may still fail, on a
// full disk.
file_error save_refusal(const std::filesystem::path& path);
