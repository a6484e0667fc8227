#include "tests/support/RegularFileCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

void Write(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace

FileCases::FileCases(const fs::path& folder, const std::string& content, uint64_t capBytes,
                     const std::string& extension)
{
    fs::create_directories(folder);
    auto add = [&](FileCase kind, const char* name, fs::path path) { m_rows.push_back({kind, name, std::move(path)}); };

    const fs::path regular = folder / ("regular" + extension);
    Write(regular, content);
    add(FileCase::Regular, "regular file", regular);

    const fs::path fifo = folder / ("fifo" + extension);
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    add(FileCase::Fifo, "FIFO", fifo);

    const fs::path sub = folder / ("folder" + extension);
    fs::create_directory(sub);
    add(FileCase::Folder, "folder", sub);

    add(FileCase::DevNull, "device /dev/null", "/dev/null");
    add(FileCase::DevZero, "device /dev/zero", "/dev/zero");

    const fs::path link = folder / ("link" + extension);
    fs::create_symlink(regular, link);
    add(FileCase::Link, "link to the regular file", link);

    const fs::path dangling = folder / ("dangling" + extension);
    fs::create_symlink(folder / "nothing-here", dangling);
    add(FileCase::DanglingLink, "dangling link", dangling);

    const fs::path big = folder / ("over-cap" + extension);
    Write(big, content);
    fs::resize_file(big, capBytes + 1); // sparse: no disk is spent on it
    add(FileCase::OverCap, "one byte over the cap", big);

    char pattern[] = "/tmp/nubo-unreadable-XXXXXX";
    if (mkdtemp(pattern)) {
        m_unreadableFolder = pattern;
        fs::permissions(m_unreadableFolder, fs::perms(0711));
        const fs::path unreadable = m_unreadableFolder / ("unreadable" + extension);
        Write(unreadable, content);
        fs::permissions(unreadable, fs::perms::none);
        add(FileCase::Unreadable, "unreadable (mode 0000)", unreadable);
    }

    const fs::path empty = folder / ("empty" + extension);
    Write(empty, "");
    add(FileCase::Empty, "empty file", empty);
}

FileCases::~FileCases()
{
    std::error_code ignored;
    if (!m_unreadableFolder.empty())
        fs::remove_all(m_unreadableFolder, ignored);
}

const fs::path& FileCases::Path(FileCase kind) const
{
    for (const FileCaseRow& row : m_rows)
        if (row.kind == kind)
            return row.path;
    static const fs::path none;
    return none;
}

ReadAsUnprivilegedUser::ReadAsUnprivilegedUser()
{
    if (geteuid() == 0)
        m_switched = seteuid(kNobody) == 0;
}

ReadAsUnprivilegedUser::~ReadAsUnprivilegedUser()
{
    if (m_switched && seteuid(0) != 0)
        std::abort(); // the rest of the tests must not run as someone else
}
