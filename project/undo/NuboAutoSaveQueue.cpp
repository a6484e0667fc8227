#include "project/undo/NuboAutoSaveQueue.h"

#include "platform/system/ReplacingFileWriter.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include <pthread.h>
#include <signal.h>

namespace {

// A buffer larger than this is let go rather than kept for the next text.
constexpr size_t kMostSpareBytes = 16u << 20;

} // namespace

AutoSaveFileQueue::~AutoSaveFileQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool AutoSaveFileQueue::WriteFile(const std::string& path, const std::string& text)
{
    nubo::system::ReplacingFileWriter file;
    nubo::system::ReplacingFileOptions options;
    // Rewritten at edits all the time; its loss in a power cut costs little (see the writer).
    options.sync = false;
    if (!file.Open(path, options))
        return false;
    if (!file.Write(text.data(), text.size())) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

bool AutoSaveFileQueue::Submit(std::string path, std::string text)
{
    return SubmitJob(Job{std::move(path), std::move(text), nullptr});
}

bool AutoSaveFileQueue::Submit(std::string path, std::shared_ptr<const std::string> text)
{
    if (!text)
        return false;
    return SubmitJob(Job{std::move(path), std::string(), std::move(text)});
}

std::string AutoSaveFileQueue::Reclaim(std::shared_ptr<const std::string> text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The thread gives up its share under the lock, so a lone share seen here is a buffer it no
    // longer reads. The text was made as a plain string before it was shared.
    std::string buffer;
    if (text && text.use_count() == 1)
        buffer.swap(const_cast<std::string&>(*text));
    text.reset();
    return buffer;
}

bool AutoSaveFileQueue::SubmitJob(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() && !m_stopping) {
            // The thread starts with every signal blocked (a new thread takes the mask of the one
            // that makes it), so that none meant for the program is handled there.
            sigset_t all;
            sigset_t previous;
            sigfillset(&all);
            pthread_sigmask(SIG_SETMASK, &all, &previous);
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
            }
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        }
        if (m_thread.joinable()) {
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (it->path == job.path) {
                    m_jobs.erase(it);
                    break;
                }
            }
            m_jobs.push_back(std::move(job));
            m_wake.notify_one();
            return true;
        }
    }
    // No thread: the file is written here and now.
    const bool ok = WriteFile(job.path, job.shared ? *job.shared : job.text);
    if (!ok)
        std::fprintf(stderr, "nubovant: the auto-save could not be written: %s\n", job.path.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failed = m_failed || !ok;
    return ok;
}

void AutoSaveFileQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, and nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        const bool ok = WriteFile(job.path, job.shared ? *job.shared : job.text);
        if (!ok)
            std::fprintf(stderr, "nubovant: the auto-save could not be written: %s\n", job.path.c_str());
        lock.lock();
        job.shared.reset(); // under the lock: see Reclaim
        m_busy = false;
        m_failed = m_failed || !ok;
        if (job.text.capacity() <= kMostSpareBytes && job.text.capacity() > m_spare.capacity())
            m_spare.swap(job.text);
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

bool AutoSaveFileQueue::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    const bool ok = !m_failed;
    m_failed = false;
    return ok;
}

std::string AutoSaveFileQueue::TakeSpareText()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handed over with its old bytes: the new text is written over them, and a buffer whose length
    // already covers its room is not filled with zeros first.
    std::string spare;
    spare.swap(m_spare);
    return spare;
}
