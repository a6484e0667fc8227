/*
 * Keeps a registry of keys and typed values in one SQLite file, as a tree of rows under two fixed
 * root rows. A Key holds a shared reference to its Store, a row id and an access mask; its calls
 * check the mask, lock the store's mutex and run cached statements on the one connection. SQLite
 * results leave as Windows error codes through MapError. Store::Default opens the user's own store
 * on first use and shares it afterwards. Writes commit one by one unless BeginBatch and EndBatch
 * enclose them, and closing a key that wrote asks for a checkpoint.
 */
#include "platform/registry/RegistryStore.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::reg {

namespace {

// Version of the file's table layout (PRAGMA user_version). A newer file is left alone.
constexpr int kSchemaVersion = 1;
// How long a call waits for another process that holds the write lock.
constexpr int kBusyTimeoutMs = 5000;

// AUTOINCREMENT keeps the ids of deleted keys from being handed out again, so a handle still open
// on a deleted key can never end up on a newer one. Name columns fold ASCII letters (NOCASE),
// which gives the case-insensitive names of the registry and keeps the first spelling.
constexpr const char* kSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE);
CREATE UNIQUE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, name);
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS vals_by_key ON vals(key, name);
INSERT OR IGNORE INTO keys(id, parent, name) VALUES(1, NULL, 'HKEY_CURRENT_USER');
INSERT OR IGNORE INTO keys(id, parent, name) VALUES(2, NULL, 'HKEY_LOCAL_MACHINE');
PRAGMA user_version = 1;
COMMIT;
)sql";

// Each value is an index into both kStatementText and Impl::statements, so a new statement must be
// added at the same position here and in the text table, before kStatementCount.
enum StatementId {
    kFindKey,
    kInsertKey,
    kKeyExists,
    kHasSubKeys,
    kDeleteKey,
    kDeleteSubKeysOf,
    kDeleteValuesOf,
    kSetValue,
    kQueryValue,
    kDeleteValue,
    kEnumValue,
    kEnumSubKey,
    kBegin,
    kCommit,
    kRollback,
    kSavepoint,
    kRelease,
    kRollbackToSavepoint,
    kStatementCount
};

// The upsert for values updates the row in place, so an overwritten value keeps its rowid and with
// it its position in EnumValue, which orders by rowid. Sub-keys are listed by name instead, under
// the column's NOCASE order. BEGIN IMMEDIATE takes the write lock at the start, so what a
// transaction reads cannot be changed by another process before it writes.
constexpr std::array<const char*, kStatementCount> kStatementText = {
    "SELECT id FROM keys WHERE parent = ?1 AND name = ?2",
    "INSERT OR IGNORE INTO keys(parent, name) VALUES(?1, ?2)",
    "SELECT 1 FROM keys WHERE id = ?1",
    "SELECT EXISTS(SELECT 1 FROM keys WHERE parent = ?1)",
    "DELETE FROM keys WHERE id = ?1",
    "DELETE FROM keys WHERE parent = ?1",
    "DELETE FROM vals WHERE key = ?1",
    "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
    "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2",
    "DELETE FROM vals WHERE key = ?1 AND name = ?2",
    "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SAVEPOINT nubo_write",
    "RELEASE nubo_write",
    "ROLLBACK TO nubo_write",
};

// Takes plain and extended SQLite codes: the low byte is the primary code, and the switch works on
// that alone. The full code matters just for telling a foreign key failure from other constraint
// failures. The writing flag picks between the two general errors when no closer one fits.
int32_t MapError(int rc, bool writing)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return ERROR_SUCCESS;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_BADDB;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_CANTOPEN:
        return ERROR_CANTOPEN;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_IOERR:
        return ERROR_REGISTRY_IO_FAILED;
    case SQLITE_TOOBIG:
        return ERROR_INVALID_PARAMETER;
    case SQLITE_CONSTRAINT:
        // The only foreign keys point at keys: the key written into was deleted meanwhile.
        if (rc == SQLITE_CONSTRAINT_FOREIGNKEY)
            return ERROR_KEY_DELETED;
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    default:
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

// Counts UTF-16 units, not characters, up to the terminator; null counts as empty.
size_t Length16(const char16_t* text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Splits a sub-key path at '\'. One trailing separator is allowed; a leading one or an empty
// segment in the middle is not a path.
int32_t SplitPath(const char16_t* path, std::vector<std::u16string_view>& out)
{
    out.clear();
    std::u16string_view rest(path ? path : u"", Length16(path));
    if (!rest.empty() && rest.back() == u'\\')
        rest.remove_suffix(1);
    if (rest.empty())
        return ERROR_SUCCESS;
    while (true) {
        size_t cut = rest.find(u'\\');
        std::u16string_view segment = rest.substr(0, cut);
        if (segment.empty())
            return ERROR_BAD_PATHNAME;
        if (segment.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        out.push_back(segment);
        if (cut == std::u16string_view::npos)
            return ERROR_SUCCESS;
        rest.remove_prefix(cut + 1);
    }
}

// Guards the two strings below. It is separate from g_defaultMutex, which Store::Default holds
// while it opens the store, so the failure can be read without waiting for that. PrintOnce takes
// this one while the other is held, so the order is default first, failure second.
std::mutex g_failureMutex;
std::string g_failurePath;
std::string g_failureReason;

// Only the first failure in the process is printed and recorded; later ones return at the
// exchange, even if their path or reason differs. DefaultStoreFailure hands out what is kept here
// and takes an empty path to mean that nothing failed.
void PrintOnce(const std::string& path, const char* reason)
{
    static std::atomic<bool> printed{false};
    if (printed.exchange(true))
        return;
    {
        std::lock_guard hold(g_failureMutex);
        g_failurePath = path;
        g_failureReason = reason ? reason : "";
    }
    std::fprintf(stderr, "nubovant: the settings store %s cannot be used (%s); settings keep their defaults\n",
                 path.c_str(), reason);
}

// Makes sure the store file exists as a regular file readable by its owner only. SQLite gives its
// -wal and -shm files the mode of the database file, so those follow.
int32_t PrepareStoreFile(const std::string& path)
{
    // The mode applies only when the call creates the file. O_NONBLOCK and O_NOCTTY keep the open
    // from hanging on a special file or taking over a terminal that sits at this path; the fstat
    // below then refuses anything that is not a regular file.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        struct stat st {};
        if ((errno == EACCES || errno == EROFS) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return ERROR_SUCCESS; // read-only file: readable, and every write reports access denied
        return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTOPEN;
    }
    struct stat st {};
    int32_t result = ERROR_SUCCESS;
    // Only a file we own has its mode narrowed. With 0644, for instance, the mask 077 leaves 044,
    // so the file is set to 0600; with 0600 it leaves 0 and nothing is done.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = ERROR_CANTOPEN;
    else if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
    if (result != ERROR_SUCCESS)
        return result;
    // Side files that already exist keep the mode they were created with, so they are narrowed
    // here as well. Missing ones are skipped.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string side = path + suffix;
        if (::stat(side.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) != 0)
            ::chmod(side.c_str(), 0600);
    }
    return ERROR_SUCCESS;
}

// Creates dir and its missing parents with mode 0700; the last folder is made private when we own it.
bool MakePrivateFolder(const std::string& dir)
{
    // Cuts the path at each '/' and at its end: "/a/b" makes "/a" and then "/a/b". Starting at 1
    // skips the leading slash, which would otherwise give an empty name. EEXIST is accepted even
    // when the name is not a folder; the next mkdir or the stat after the loop catches that.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/')
            continue;
        std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(dir.c_str(), 0700);
    return true;
}

// Guards g_defaultStore and is held during the whole first open, so threads that ask at the same
// time wait and then share one store.
std::mutex g_defaultMutex;
std::shared_ptr<Store> g_defaultStore;

} // namespace

struct Store::Impl {
    // Opened with SQLITE_OPEN_NOMUTEX, so SQLite does no locking of its own for this connection:
    // once the store is handed out, each use of db or of a cached statement must hold the mutex
    // below. That mutex is not recursive, and the helpers of Impl, except Checkpoint, expect the
    // caller to hold it.
    sqlite3* db = nullptr;
    std::mutex mutex;
    // Nesting level of BeginBatch calls. It belongs to the store and not to a thread, so writes
    // that other threads make through the same store meanwhile join the batch.
    int batchDepth = 0;
    // True only while the batch's transaction is really open. When its BEGIN failed, the depth
    // still counts but this stays false, and each write commits for itself as it would outside a
    // batch.
    bool batchOpen = false;
    std::array<sqlite3_stmt*, kStatementCount> statements{};

    // Statements are finalized before the connection is closed. Both calls accept null, so this
    // also cleans up after an open that failed half-way.
    ~Impl()
    {
        for (sqlite3_stmt*& s : statements)
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    // A cached statement, reset and unbound when the holder goes out of scope.
    class Statement {
    public:
        // Prepares the statement on first use and keeps it in its slot. A failed prepare leaves
        // the slot null, so the next holder tries again, and Step returns the prepare error
        // without touching the statement. Two holders of the same id must not be alive together,
        // since they would share one sqlite3_stmt and its bindings.
        Statement(Impl& impl, StatementId id)
        {
            sqlite3_stmt*& slot = impl.statements[id];
            if (!slot)
                prepareResult =
                    sqlite3_prepare_v3(impl.db, kStatementText[id], -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
            s = slot;
        }
        // Resetting ends the statement's read, and clearing the bindings drops pointers to the
        // caller's text and data, which are bound as SQLITE_STATIC and not copied. Those buffers
        // must therefore outlive the holder. Holders are declared after the lock guard, so they
        // are reset while the mutex is still held.
        ~Statement()
        {
            if (s) {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool Ok() const { return s != nullptr && prepareResult == SQLITE_OK; }
        void Bind(int index, int64_t value) { sqlite3_bind_int64(s, index, value); }
        void Bind(int index, std::u16string_view text)
        {
            // A non-null pointer, so the empty name binds as '' and never as NULL.
            sqlite3_bind_text16(s, index, text.empty() ? u"" : text.data(),
                                static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_STATIC);
        }
        // A null pointer would bind as NULL and break the NOT NULL rule of the data column, so an
        // empty value points at a dummy byte with size 0 and is stored as an empty blob.
        void BindBlob(int index, const void* data, uint32_t size)
        {
            static const uint8_t none = 0;
            sqlite3_bind_blob64(s, index, size ? data : &none, size, SQLITE_STATIC);
        }
        int Step() { return Ok() ? sqlite3_step(s) : prepareResult; }
        // Copies the text, because SQLite's pointer is good only until the statement is stepped or
        // reset. The byte count is asked for after the text, when the column is already in UTF-16,
        // and halved to give units.
        std::u16string ColumnText(int column)
        {
            const void* text = sqlite3_column_text16(s, column);
            int bytes = sqlite3_column_bytes16(s, column);
            if (!text)
                return {};
            return std::u16string(static_cast<const char16_t*>(text), static_cast<size_t>(bytes) / sizeof(char16_t));
        }
        // SQLite returns a null pointer for an empty blob, which becomes an empty vector here.
        std::vector<uint8_t> ColumnBlob(int column)
        {
            const uint8_t* data = static_cast<const uint8_t*>(sqlite3_column_blob(s, column));
            int bytes = sqlite3_column_bytes(s, column);
            if (!data || bytes <= 0)
                return {};
            return std::vector<uint8_t>(data, data + bytes);
        }

        sqlite3_stmt* s = nullptr;
        int prepareResult = SQLITE_OK;
    };

    // Runs a statement that returns no rows.
    int32_t Run(StatementId id, int64_t a, bool writing)
    {
        Statement st(*this, id);
        st.Bind(1, a);
        int rc = st.Step();
        return rc == SQLITE_DONE ? ERROR_SUCCESS : MapError(rc, writing);
    }

    // Inside a batch a write is a savepoint of the batch's transaction.
    int32_t Begin() { return Run(batchOpen ? kSavepoint : kBegin, 0, true); }
    // Ends what Begin started and takes the result of the work so far: success commits, an error
    // undoes the work and comes back unchanged. In a batch only this write is undone; ROLLBACK TO
    // leaves the savepoint in place, so it is released in both cases. Outside a batch a failed
    // COMMIT is rolled back too, so that no transaction stays open and the next BEGIN can work.
    int32_t Commit(int32_t result)
    {
        if (batchOpen) {
            if (result != ERROR_SUCCESS)
                Run(kRollbackToSavepoint, 0, true);
            const int32_t released = Run(kRelease, 0, true);
            return result == ERROR_SUCCESS ? released : result;
        }
        if (result == ERROR_SUCCESS) {
            result = Run(kCommit, 0, true);
            if (result == ERROR_SUCCESS)
                return result;
        }
        Run(kRollback, 0, true);
        return result;
    }

    // ERROR_SUCCESS when the key still exists, ERROR_KEY_DELETED when it was deleted meanwhile.
    int32_t KeyAlive(int64_t id)
    {
        Statement st(*this, kKeyExists);
        st.Bind(1, id);
        int rc = st.Step();
        if (rc == SQLITE_ROW)
            return ERROR_SUCCESS;
        return rc == SQLITE_DONE ? ERROR_KEY_DELETED : MapError(rc, false);
    }

    // The result for "nothing found under key id": notFound, unless the key itself is gone.
    int32_t Missing(int64_t id, int32_t notFound)
    {
        int32_t alive = KeyAlive(id);
        return alive == ERROR_SUCCESS ? notFound : alive;
    }

    // Steps an enumeration statement (key, index) to its row; ERROR_NO_MORE_ITEMS past the end.
    int32_t StepToItem(Statement& st, int64_t key, uint32_t index)
    {
        st.Bind(1, key);
        st.Bind(2, static_cast<int64_t>(index));
        int rc = st.Step();
        if (rc == SQLITE_DONE)
            return Missing(key, ERROR_NO_MORE_ITEMS);
        return rc == SQLITE_ROW ? ERROR_SUCCESS : MapError(rc, false);
    }

    // The parent is passed by value, so child may be the same variable the parent came from, as in
    // Resolve.
    int32_t FindChild(int64_t parent, std::u16string_view name, int64_t& child)
    {
        Statement st(*this, kFindKey);
        st.Bind(1, parent);
        st.Bind(2, name);
        int rc = st.Step();
        if (rc == SQLITE_ROW) {
            child = sqlite3_column_int64(st.s, 0);
            return ERROR_SUCCESS;
        }
        return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : MapError(rc, false);
    }

    // Walks the segments from base. A missing key is created when allowed; otherwise the walk ends
    // with whenMissing.
    int32_t Resolve(int64_t base, const std::vector<std::u16string_view>& segments, bool allowCreate,
                    int32_t whenMissing, int64_t& id, bool& created)
    {
        created = false;
        id = base;
        size_t i = 0;
        for (; i < segments.size(); ++i) {
            int64_t child = 0;
            int32_t r = FindChild(id, segments[i], child);
            if (r == ERROR_FILE_NOT_FOUND)
                break;
            if (r != ERROR_SUCCESS)
                return r;
            id = child;
        }
        // With no segments nothing has been looked up yet, so the base key itself is checked for
        // having been deleted.
        if (i == segments.size())
            return segments.empty() ? KeyAlive(base) : ERROR_SUCCESS;
        if (!allowCreate)
            return Missing(id, whenMissing);

        int32_t result = Begin();
        if (result != ERROR_SUCCESS)
            return result;
        for (; i < segments.size() && result == ERROR_SUCCESS; ++i) {
            Statement insert(*this, kInsertKey);
            insert.Bind(1, id);
            insert.Bind(2, segments[i]);
            int rc = insert.Step();
            if (rc != SQLITE_DONE) {
                result = MapError(rc, true);
                break;
            }
            // INSERT OR IGNORE reports success for a name that is already there, and only the
            // change count tells the cases apart. The ignore does not cover foreign keys: if the
            // parent was deleted meanwhile, the step above fails and maps to ERROR_KEY_DELETED.
            if (sqlite3_changes(db) > 0) {
                id = sqlite3_last_insert_rowid(db);
                created = true;
            } else {
                // Another process made it between our look-up and the insert.
                created = false;
                result = FindChild(id, segments[i], id);
            }
        }
        return Commit(result);
    }

    // Takes the mutex itself, so it must not be called with it held. A passive checkpoint copies
    // what it can from the write-ahead log into the database file without waiting for readers or
    // writers; its result is ignored, since the commits stand either way.
    void Checkpoint()
    {
        std::lock_guard lock(mutex);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
};

namespace {

int32_t Exec(sqlite3* db, const char* sql, bool writing)
{
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? ERROR_SUCCESS : MapError(rc, writing);
}

// The first column of the first row of a pragma, as text; empty when it has none.
int32_t PragmaText(sqlite3* db, const char* sql, std::string& out)
{
    out.clear();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_OK ? ERROR_SUCCESS : MapError(rc, false);
}

// Checks the file and brings it to the current layout. Nothing is written to a file that fails
// the checks.
int32_t SetUpDatabase(sqlite3* db, std::string& reason)
{
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    int32_t r = Exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;", false);
    std::string text;
    if (r == ERROR_SUCCESS)
        r = PragmaText(db, "PRAGMA user_version", text);
    if (r != ERROR_SUCCESS) {
        reason = sqlite3_errmsg(db);
        return r;
    }
    // A new, empty file reports 0, which is below kSchemaVersion and so leads to the schema script
    // further down.
    int version = std::atoi(text.c_str());
    if (version > kSchemaVersion) {
        reason = "written by a newer version";
        return ERROR_BADDB;
    }
    r = PragmaText(db, "PRAGMA quick_check", text);
    if (r == ERROR_SUCCESS && text != "ok") {
        reason = text.empty() ? "damaged" : text;
        return ERROR_BADDB;
    }
    if (r != ERROR_SUCCESS) {
        reason = sqlite3_errmsg(db);
        return r;
    }
    // The mode is changed only if it is not WAL yet. A failed change is tolerated, and the store
    // then works in the mode the file has.
    PragmaText(db, "PRAGMA journal_mode", text);
    if (text != "wal") {
        // Another process may be switching it at the same moment; it is then WAL all the same.
        Exec(db, "PRAGMA journal_mode = WAL", true);
    }
    if (version < kSchemaVersion) {
        // Two processes may both see version 0 and run the script. BEGIN IMMEDIATE puts them in
        // turn, and IF NOT EXISTS and OR IGNORE make the second run change nothing.
        r = Exec(db, kSchema, true);
        if (r != ERROR_SUCCESS) {
            // The message is fetched before the ROLLBACK, which would replace it. The rollback is
            // needed because a script that stops half-way leaves its transaction open.
            reason = sqlite3_errmsg(db);
            Exec(db, "ROLLBACK", true);
            return r;
        }
    }
    // A file of ours has both trees; anything else is not a settings store.
    r = PragmaText(db, "SELECT count(*) FROM keys WHERE id IN (1, 2) AND parent IS NULL", text);
    // A file without a keys table fails the query with a general SQLite error, which MapError
    // turns into ERROR_CANTREAD; that is reported as ERROR_BADDB, as is a wrong count. Closer
    // errors, such as an I/O failure, pass through.
    if (r != ERROR_SUCCESS || text != "2") {
        reason = r != ERROR_SUCCESS ? sqlite3_errmsg(db) : "its key table lacks the root keys";
        return r != ERROR_SUCCESS && r != ERROR_CANTREAD ? r : ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

} // namespace

Store::Store(std::unique_ptr<Impl> impl, std::string path) : m_impl(std::move(impl)), m_path(std::move(path)) {}

Store::~Store() = default;

// Only the outermost call begins a transaction; inner ones just raise the depth. From then until
// the matching EndBatch the write lock is held, and other processes that want to write wait up to
// kBusyTimeoutMs, so batches should be short.
void Store::BeginBatch()
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->batchDepth++ == 0)
        m_impl->batchOpen = m_impl->Run(kBegin, 0, true) == ERROR_SUCCESS;
}

void Store::EndBatch()
{
    std::lock_guard lock(m_impl->mutex);
    // A call without a matching BeginBatch does nothing, an inner one only lowers the depth, and a
    // batch whose BEGIN failed has nothing to commit.
    if (m_impl->batchDepth == 0 || --m_impl->batchDepth > 0 || !m_impl->batchOpen)
        return;
    m_impl->batchOpen = false;
    // A failed commit rolls back everything written since the outermost BeginBatch, including
    // writes whose own calls returned ERROR_SUCCESS.
    if (m_impl->Run(kCommit, 0, true) != ERROR_SUCCESS) {
        m_impl->Run(kRollback, 0, true);
        return;
    }
    // The batch's few pages go into the store file itself now, so the file alone (a copy, a
    // backup) holds what was saved; the many commits of unbatched writes reached it through
    // the automatic checkpoint.
    sqlite3_wal_checkpoint_v2(m_impl->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

int32_t Store::Open(const std::string& path, std::shared_ptr<Store>& out)
{
    std::string reason;
    return Open(path, out, reason);
}

// out is empty unless the whole open succeeds. On an early return impl closes the connection,
// which SQLite may hand out even when the open itself failed; that is why the message can be read
// from it.
int32_t Store::Open(const std::string& path, std::shared_ptr<Store>& out, std::string& reason)
{
    out.reset();
    if (path.empty()) {
        reason = "no home folder";
        return ERROR_CANTOPEN;
    }
    int32_t r = PrepareStoreFile(path);
    if (r != ERROR_SUCCESS) {
        reason = std::strerror(errno);
        return r;
    }
    auto impl = std::make_unique<Impl>();
    int rc = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        reason = impl->db ? sqlite3_errmsg(impl->db) : "out of memory";
        return MapError(rc, false);
    }
    r = SetUpDatabase(impl->db, reason);
    if (r != ERROR_SUCCESS)
        return r;
    out.reset(new Store(std::move(impl), path));
    return ERROR_SUCCESS;
}

// Takes XDG_CONFIG_HOME if it is absolute, else .config under HOME, else .config under the home
// folder of the user database. Empty when none of them gives an absolute path.
std::string Store::DefaultPath()
{
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        base = config;
    } else {
        // A relative XDG_CONFIG_HOME is to be ignored.
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/') {
            base = home;
        } else {
            struct passwd pw {};
            struct passwd* found = nullptr;
            std::vector<char> buffer(16384);
            if (getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
                found->pw_dir[0] == '/')
                base = found->pw_dir;
        }
        if (base.empty())
            return {};
        base += "/.config";
    }
    // XDG_CONFIG_HOME may end in slashes: "/data/cfg/" becomes "/data/cfg" and gives
    // "/data/cfg/nubovant/registry.sqlite".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/nubovant/registry.sqlite";
}

// Only success is remembered. After a failure the next call tries everything again, though
// PrintOnce stays silent from then on.
int32_t Store::Default(std::shared_ptr<Store>& out)
{
    std::lock_guard lock(g_defaultMutex);
    if (g_defaultStore) {
        out = g_defaultStore;
        return ERROR_SUCCESS;
    }
    out.reset();
    std::string path = DefaultPath();
    if (path.empty()) {
        PrintOnce("(none)", "no home folder");
        return ERROR_CANTOPEN;
    }
    if (!MakePrivateFolder(path.substr(0, path.rfind('/')))) {
        PrintOnce(path, std::strerror(errno));
        return ERROR_CANTOPEN;
    }
    std::string reason;
    int32_t r = Open(path, g_defaultStore, reason);
    if (r != ERROR_SUCCESS) {
        PrintOnce(path, reason.c_str());
        return r;
    }
    out = g_defaultStore;
    return ERROR_SUCCESS;
}

bool Store::DefaultStoreFailure(std::string& path, std::string& reason)
{
    std::lock_guard hold(g_failureMutex);
    if (g_failurePath.empty())
        return false;
    path = g_failurePath;
    reason = g_failureReason;
    return true;
}

// Drops only the shared reference. Keys that are still open hold their own and go on using the old
// store, while the next Default opens the file anew.
void Store::ResetDefault()
{
    std::lock_guard lock(g_defaultMutex);
    g_defaultStore.reset();
}

// ---------------------------------------------------------------------------------------------

Key::~Key()
{
    Close();
}

// The source is left closed, with its write flag cleared, so the checkpoint for its writes is done
// once, by the new owner.
Key::Key(Key&& other) noexcept
    : m_store(std::move(other.m_store)), m_id(other.m_id), m_access(other.m_access), m_wrote(other.m_wrote)
{
    other.m_id = 0;
    other.m_access = 0;
    other.m_wrote = false;
}

Key& Key::operator=(Key&& other) noexcept
{
    if (this != &other) {
        // Closing first may run the checkpoint due for the key held until now, and that takes its
        // store's mutex, so no caller may assign over an open key while holding that mutex.
        Close();
        m_store = std::move(other.m_store);
        m_id = other.m_id;
        m_access = other.m_access;
        m_wrote = other.m_wrote;
        other.m_id = 0;
        other.m_access = 0;
        other.m_wrote = false;
    }
    return *this;
}

int32_t Key::OpenPath(const std::shared_ptr<Store>& store, int64_t base, const char16_t* subKey, bool allowCreate,
                      int32_t whenMissing, uint32_t access, Key& out, bool* created)
{
    if (!store)
        return ERROR_INVALID_HANDLE;
    std::vector<std::u16string_view> segments;
    int32_t r = SplitPath(subKey, segments);
    if (r != ERROR_SUCCESS)
        return r;
    int64_t id = 0;
    bool made = false;
    {
        // The lock ends with this block, before out is assigned below: the assignment can close an
        // open key of the same store, whose checkpoint would wait forever for a mutex this thread
        // already holds.
        Store::Impl& impl = *store->m_impl;
        std::lock_guard lock(impl.mutex);
        r = impl.Resolve(base, segments, allowCreate, whenMissing, id, made);
    }
    if (r != ERROR_SUCCESS)
        return r;
    if (created)
        *created = made;
    // Built aside and moved in last, because out may be the very key the walk started from. Then
    // store refers to out's own member and must be copied before the assignment closes out; and if
    // the walk fails, that key stays open and unchanged.
    Key opened;
    opened.m_store = store;
    opened.m_id = id;
    opened.m_access = access;
    out = std::move(opened);
    return ERROR_SUCCESS;
}

// The root's number is used directly as a row id, so the values of Root must agree with the ids 1
// and 2 that kSchema inserts.
int32_t Key::Create(const std::shared_ptr<Store>& store, Root root, const char16_t* subKey, uint32_t access, Key& out,
                    bool* created)
{
    out.Close();
    return OpenPath(store, static_cast<int64_t>(root), subKey, true, ERROR_FILE_NOT_FOUND, access, out, created);
}

int32_t Key::Create(Root root, const char16_t* subKey, uint32_t access, Key& out, bool* created)
{
    out.Close();
    std::shared_ptr<Store> store;
    int32_t r = Store::Default(store);
    return r != ERROR_SUCCESS ? r : Create(store, root, subKey, access, out, created);
}

int32_t Key::Open(const std::shared_ptr<Store>& store, Root root, const char16_t* subKey, uint32_t access, Key& out)
{
    out.Close();
    return OpenPath(store, static_cast<int64_t>(root), subKey, false, ERROR_FILE_NOT_FOUND, access, out, nullptr);
}

int32_t Key::Open(Root root, const char16_t* subKey, uint32_t access, Key& out)
{
    out.Close();
    std::shared_ptr<Store> store;
    int32_t r = Store::Default(store);
    return r != ERROR_SUCCESS ? r : Open(store, root, subKey, access, out);
}

int32_t Key::CreateSubKey(const char16_t* subKey, uint32_t access, Key& out, bool* created) const
{
    // When out is this key, closing it now would lose the base of the walk; OpenPath replaces it
    // at the end instead.
    if (&out != this)
        out.Close();
    if (!IsOpen())
        return ERROR_INVALID_HANDLE;
    // Opening what exists needs no right on this key; making a new one does.
    return OpenPath(m_store, m_id, subKey, (m_access & KEY_CREATE_SUB_KEY) != 0, ERROR_ACCESS_DENIED, access, out,
                    created);
}

int32_t Key::OpenSubKey(const char16_t* subKey, uint32_t access, Key& out) const
{
    if (&out != this)
        out.Close();
    if (!IsOpen())
        return ERROR_INVALID_HANDLE;
    return OpenPath(m_store, m_id, subKey, false, ERROR_FILE_NOT_FOUND, access, out, nullptr);
}

// One of the bits in needed is enough, not all of them: DeleteKeys passes two rights and accepts
// either.
int32_t Key::Check(uint32_t needed) const
{
    if (!IsOpen())
        return ERROR_INVALID_HANDLE;
    return (m_access & needed) != 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

int32_t Key::CheckValueCall(uint32_t needed, const char16_t* name) const
{
    int32_t r = Check(needed);
    if (r == ERROR_SUCCESS && Length16(name) > kMaxValueNameLength)
        r = ERROR_INVALID_PARAMETER;
    return r;
}

namespace {

std::u16string_view NameView(const char16_t* name)
{
    return std::u16string_view(name ? name : u"", Length16(name));
}

} // namespace

// A single statement is atomic by itself, so no Begin is needed; in an open batch it joins the
// batch's transaction. Whether the key still exists is not asked first: the foreign key refuses
// the row, and MapError gives ERROR_KEY_DELETED. Null data is accepted only with size 0, which
// stores an empty value.
int32_t Key::SetValue(const char16_t* name, uint32_t type, const void* data, uint32_t size)
{
    int32_t r = CheckValueCall(KEY_SET_VALUE, name);
    if (r != ERROR_SUCCESS)
        return r;
    if (!data && size != 0)
        return ERROR_INVALID_PARAMETER;
    Store::Impl& impl = *m_store->m_impl;
    std::lock_guard lock(impl.mutex);
    Store::Impl::Statement st(impl, kSetValue);
    st.Bind(1, m_id);
    st.Bind(2, NameView(name));
    st.Bind(3, static_cast<int64_t>(type));
    st.BindBlob(4, data, size);
    int rc = st.Step();
    if (rc != SQLITE_DONE)
        return MapError(rc, true);
    m_wrote = true;
    return ERROR_SUCCESS;
}

// type and data are written only on success; on an error they keep what the caller had in them.
int32_t Key::QueryValue(const char16_t* name, uint32_t& type, std::vector<uint8_t>& data) const
{
    int32_t r = CheckValueCall(KEY_QUERY_VALUE, name);
    if (r != ERROR_SUCCESS)
        return r;
    Store::Impl& impl = *m_store->m_impl;
    std::lock_guard lock(impl.mutex);
    Store::Impl::Statement st(impl, kQueryValue);
    st.Bind(1, m_id);
    st.Bind(2, NameView(name));
    int rc = st.Step();
    if (rc == SQLITE_DONE)
        return impl.Missing(m_id, ERROR_FILE_NOT_FOUND);
    if (rc != SQLITE_ROW)
        return MapError(rc, false);
    type = static_cast<uint32_t>(sqlite3_column_int64(st.s, 0));
    data = st.ColumnBlob(1);
    return ERROR_SUCCESS;
}

// With data null only the type and size are returned, so a caller can ask for the size first. For
// a 10-byte value and a 4-byte buffer, size becomes 10, nothing is copied and the result is
// ERROR_MORE_DATA, with type already set.
int32_t Key::QueryValue(const char16_t* name, uint32_t* type, void* data, uint32_t* size) const
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    uint32_t kind = REG_NONE;
    std::vector<uint8_t> bytes;
    int32_t r = QueryValue(name, kind, bytes);
    if (r != ERROR_SUCCESS)
        return r;
    if (type)
        *type = kind;
    uint32_t needed = static_cast<uint32_t>(bytes.size());
    if (data) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed)
            std::memcpy(data, bytes.data(), needed);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

int32_t Key::DeleteValue(const char16_t* name)
{
    int32_t r = CheckValueCall(KEY_SET_VALUE, name);
    if (r != ERROR_SUCCESS)
        return r;
    Store::Impl& impl = *m_store->m_impl;
    std::lock_guard lock(impl.mutex);
    int rc;
    {
        Store::Impl::Statement st(impl, kDeleteValue);
        st.Bind(1, m_id);
        st.Bind(2, NameView(name));
        rc = st.Step();
    }
    if (rc != SQLITE_DONE)
        return MapError(rc, true);
    // A delete that matches no row still ends with SQLITE_DONE, so the change count decides
    // whether the value was there.
    if (sqlite3_changes(impl.db) > 0)
        m_wrote = true;
    return sqlite3_changes(impl.db) > 0 ? ERROR_SUCCESS : impl.Missing(m_id, ERROR_FILE_NOT_FOUND);
}

int32_t Key::DeleteSubKey(const char16_t* subKey)
{
    return DeleteKeys(subKey, false);
}

int32_t Key::DeleteTree(const char16_t* subKey)
{
    return DeleteKeys(subKey, true);
}

// An empty path is allowed only for a tree and empties this key without removing it. Otherwise the
// key at the end of the path goes with all below it: DeleteTree on "A\B" removes B and keeps A. As
// the row deleted is always reached through at least one segment, a root row cannot be deleted
// here.
int32_t Key::DeleteKeys(const char16_t* subKey, bool tree)
{
    int32_t r = Check(KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
    if (r != ERROR_SUCCESS)
        return r;
    std::vector<std::u16string_view> segments;
    r = SplitPath(subKey, segments);
    if (r != ERROR_SUCCESS)
        return r;
    if (segments.empty() && !tree)
        return ERROR_INVALID_PARAMETER;
    Store::Impl& impl = *m_store->m_impl;
    std::lock_guard lock(impl.mutex);
    // The look-up, the check for sub-keys and the delete share one transaction, so no other
    // process can add a sub-key between the check and the delete.
    r = impl.Begin();
    if (r != ERROR_SUCCESS)
        return r;
    int64_t id = 0;
    bool created = false;
    r = impl.Resolve(m_id, segments, false, ERROR_FILE_NOT_FOUND, id, created);
    if (r == ERROR_SUCCESS && !tree) {
        Store::Impl::Statement st(impl, kHasSubKeys);
        st.Bind(1, id);
        int rc = st.Step();
        if (rc != SQLITE_ROW)
            r = MapError(rc, false);
        else if (sqlite3_column_int64(st.s, 0) != 0)
            r = ERROR_ACCESS_DENIED; // a key with sub-keys goes only with DeleteTree
    }
    // Sub-keys and values below go with their key (ON DELETE CASCADE).
    if (r == ERROR_SUCCESS && segments.empty()) {
        // This key's row stays, so no cascade reaches its own values; they need a delete of their
        // own after the sub-keys.
        r = impl.Run(kDeleteSubKeysOf, id, true);
        if (r == ERROR_SUCCESS)
            r = impl.Run(kDeleteValuesOf, id, true);
    } else if (r == ERROR_SUCCESS) {
        r = impl.Run(kDeleteKey, id, true);
    }
    r = impl.Commit(r);
    if (r == ERROR_SUCCESS)
        m_wrote = true;
    return r;
}

int32_t Key::EnumValue(uint32_t index, std::u16string& name, uint32_t* type, std::vector<uint8_t>* data) const
{
    int32_t r = Check(KEY_QUERY_VALUE);
    if (r != ERROR_SUCCESS)
        return r;
    Store::Impl& impl = *m_store->m_impl;
    std::lock_guard lock(impl.mutex);
    Store::Impl::Statement st(impl, kEnumValue);
    r = impl.StepToItem(st, m_id, index);
    if (r != ERROR_SUCCESS)
        return r;
    // Name, type and data are copied out while st still stands on the row; the pointers behind
    // them end when it is reset.
    name = st.ColumnText(0);
    if (type)
        *type = static_cast<uint32_t>(sqlite3_column_int64(st.s, 1));
    if (data)
        *data = st.ColumnBlob(2);
    return ERROR_SUCCESS;
}

int32_t Key::EnumSubKey(uint32_t index, std::u16string& name) const
{
    int32_t r = Check(KEY_ENUMERATE_SUB_KEYS);
    if (r != ERROR_SUCCESS)
        return r;
    Store::Impl& impl = *m_store->m_impl;
    std::lock_guard lock(impl.mutex);
    Store::Impl::Statement st(impl, kEnumSubKey);
    r = impl.StepToItem(st, m_id, index);
    if (r != ERROR_SUCCESS)
        return r;
    name = st.ColumnText(0);
    return ERROR_SUCCESS;
}

// May be called repeatedly; a closed key returns at once. The checkpoint must come before the
// store reference is dropped, since this may be the last one and would take the connection with
// it. The caller must not hold the store's mutex.
int32_t Key::Close()
{
    if (!m_store)
        return ERROR_SUCCESS;
    // Make the pass's writes durable on disk, not only safe from a crash of the program.
    if (m_wrote)
        m_store->m_impl->Checkpoint();
    m_store.reset();
    m_id = 0;
    m_access = 0;
    m_wrote = false;
    return ERROR_SUCCESS;
}

} // namespace nubo::reg
