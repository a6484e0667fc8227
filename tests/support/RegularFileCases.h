#pragma once
// The table of things a user may name in place of a file, for the tests of every reader that
// takes a user's path: a regular file, a FIFO (which must never block the reader), a folder, two
// devices, a link to the regular file, a dangling link, a file one byte over the reader's cap, a
// file the user may not read, and an empty file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class FileCase { Regular, Fifo, Folder, DevNull, DevZero, Link, DanglingLink, OverCap, Unreadable, Empty };

struct FileCaseRow {
    FileCase kind;
    const char* name;
    std::filesystem::path path;
};

class FileCases {
public:
    // Makes every case in folder (the unreadable file in a folder of its own that any user may
    // pass through). The regular file, and the file the link names, hold content; the file over
    // the cap is sparse, capBytes + 1 long. Names end in extension (".svg"), when given.
    FileCases(const std::filesystem::path& folder, const std::string& content, uint64_t capBytes,
              const std::string& extension = {});
    FileCases(const FileCases&) = delete;
    FileCases& operator=(const FileCases&) = delete;
    ~FileCases();

    const std::vector<FileCaseRow>& Rows() const { return m_rows; }
    const std::filesystem::path& Path(FileCase kind) const;

private:
    std::vector<FileCaseRow> m_rows;
    std::filesystem::path m_unreadableFolder;
};

// Root reads a file of mode 0000 all the same: while this lives, a process running as root acts
// as the unprivileged user "nobody" (effective user only), so the unreadable row means what it
// says. Elsewhere it does nothing.
class ReadAsUnprivilegedUser {
public:
    ReadAsUnprivilegedUser();
    ReadAsUnprivilegedUser(const ReadAsUnprivilegedUser&) = delete;
    ReadAsUnprivilegedUser& operator=(const ReadAsUnprivilegedUser&) = delete;
    ~ReadAsUnprivilegedUser();

private:
    bool m_switched = false;
};
