#pragma once
// The program's narrow output file stream; writers convert wide text to UTF-8 before writing. The
// text goes through a temporary file that replaces the target when the stream closes, so a failed
// write never leaves half a file in place of the old one.

#include <ios>
#include <memory>
#include <ostream>

class CZR_OFStream : public std::ostream {
public:
    CZR_OFStream();
    CZR_OFStream(const CZR_OFStream&) = delete;
    CZR_OFStream& operator=(const CZR_OFStream&) = delete;
    // Closes the stream: what was written is kept, as with any file stream.
    ~CZR_OFStream() override;

    // Opens path (UTF-16) for mode plus output; the state is good when the file opened, failed
    // otherwise. With app the file's present contents come first; updating in place (in without
    // trunc) is not offered.
    [[nodiscard]] bool Open(const char16_t* path, std::ios_base::openmode mode, unsigned int codePage);
    bool is_open() const;
    // Puts the file in place; failbit when that failed or nothing was open.
    void close();
    unsigned int GetCodePage() const { return m_codePage; }

private:
    class FileBuffer;
    std::unique_ptr<FileBuffer> m_file;
    unsigned int m_codePage = 0;
};
