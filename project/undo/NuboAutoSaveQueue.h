#pragma once
// The auto-save's files are written on a thread of their own: the page's text is made on the
// user-interface thread at the step that asks for it, and only the file system's part (creating,
// writing and renaming the file into place) waits on this thread. Files are written in the order
// they were handed over, each replacing its old copy whole, so a crash leaves every file either as
// it was or as it was last handed over, never half written.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class AutoSaveFileQueue {
public:
    AutoSaveFileQueue() = default;
    AutoSaveFileQueue(const AutoSaveFileQueue&) = delete;
    AutoSaveFileQueue& operator=(const AutoSaveFileQueue&) = delete;
    // Writes what is still waiting, then ends the thread.
    ~AutoSaveFileQueue();

    // Hands over the whole text of the file at path (native). A text for the same file that is still
    // waiting is dropped: only the newest reaches the disk. When no thread can be started the file
    // is written before the call returns, and false means it could not be.
    bool Submit(std::string path, std::string text);
    // The same for a text that stays shared with its maker, who reads it meanwhile.
    bool Submit(std::string path, std::shared_ptr<const std::string> text);
    // The buffer of a shared text handed over earlier, once nothing but the caller's share holds
    // it (its file written); empty otherwise. The share is given up either way.
    std::string Reclaim(std::shared_ptr<const std::string> text);
    // Returns once every file handed over is on its way to the disk no more (written or failed);
    // false when any of them failed since the last call.
    bool Wait();
    // A buffer of an earlier text, for the next one to be made in without growing from nothing; it
    // still holds that text, to be written over.
    std::string TakeSpareText();

private:
    struct Job {
        std::string path;
        std::string text;
        std::shared_ptr<const std::string> shared; // written instead of text when set
    };
    bool SubmitJob(Job job);
    void Run();
    // False when the file could not be written.
    static bool WriteFile(const std::string& path, const std::string& text);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::string m_spare;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_thread;
};
