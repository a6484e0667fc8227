#pragma once
// The plain-text log in which a cut job records its conversation with the cutter: commands
// flushed, write errors, replies, devices found and opened. One log object travels from the cut
// flow to the driver, its device finder and the transport. No file stays open between lines.
// A job starts its file afresh with its first line; after a failure the log can move on once into
// a dated copy of the file, so the failed job's lines are kept.

#include "core/FilePath.h"

#include <cstdarg>
#include <cstdint>
#include <string>

class CZR_NuboLog {
public:
    CZR_NuboLog() = default;
    CZR_NuboLog(const CZR_NuboLog&) = delete;
    CZR_NuboLog& operator=(const CZR_NuboLog&) = delete;

    // Replaces the path; an empty path turns logging off. Callers that start a job set startFresh
    // and clear archived and switchToDated (StartJobFile does all of it).
    void SetPath(const FilePath& newPath) { path = newPath; }
    const FilePath& GetPath() const { return path; }

    // Points the log at fileName in the driver log folder for a new job: the first line re-creates
    // the file, and the log may again move to a dated file once. False (and logging off) when
    // there is no log folder.
    [[nodiscard]] bool StartJobFile(const char16_t* fileName);

    // One line, formatted as printf does, followed by a line break. Texts from devices and buffers
    // go in as arguments, never as the format. False when nothing could be written.
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool PrintfV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
    // As Printf, but while startFresh is set the line waits in front of the next Printf line.
    void PrintfDeferred(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Takes the path and creates the file empty now; true when it could be opened for writing.
    [[nodiscard]] bool Reset(const FilePath& newPath);

    // Asks the next line to move the log to its dated file, unless it moved already this job.
    void RequestDatedSwitch()
    {
        if (!archived)
            switchToDated = 1;
    }

    FilePath path;
    uint8_t startFresh = 0; // the next Printf first re-creates the file empty
    uint8_t archived = 0; // the log moved to a dated file during this job
    uint8_t switchToDated = 0; // the next Printf first moves the log to a dated file
    std::string pending; // deferred lines waiting for the next Printf

private:
    // The step before each line; false when a file operation it needed failed.
    bool BeginLine();
    bool AppendLine(const std::string& line);
};

// The folder the driver logs go to (the program's log folder, else the user data folder); false
// when neither is known.
bool GetDriverLogFolder(FilePath& folder);

// "NUBO_" + brand word + ".txt", the file name of a brand's driver log.
std::u16string DriverLogFileName(const char16_t* brandWord);

// Formats like vsnprintf into a string of any length; empty on a format error.
std::string FormatLogLine(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
