/*
 * Derives two PBKDF2 keys from random bytes kept in a file beside the registry store.
 * LoadPreferencesSecret reads that file, or makes it on first use and reads it back. The text
 * functions cut separate byte ranges from the secret into a passphrase and a salt, and the Make
 * functions feed these to the derivation. The ranges reach byte 23, so the secret must hold at
 * least 24 bytes. A failure to get the secret comes out as false or a null key.
 */
#include "dialogs/preferences/PreferencesSecret.h"

#include "core/Digests.h"
#include "core/WideStringBuffer.h"
#include "platform/registry/RegistryStore.h"
#include "platform/system/FileSystem.h"
#include "platform/system/OutputFile.h"
#include "platform/system/ProcessInfo.h"
#include "platform/system/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace {

// Only the user's own private file of the exact size, never through a link, is trusted.
bool ReadSecretFile(const std::string& path, uint8_t* secret)
{
    nubo::system::RegularFileOptions options;
    options.maxBytes = kPreferencesSecretSize;
    options.followLinks = false;
    nubo::system::RegularFileReader reader;
    if (reader.Open(path, options) != 0)
        return false;
    const nubo::system::RegularFileInfo& info = reader.GetInfo();
    // One permission bit for group or others is enough to refuse the file: 0640 & 077 leaves 040,
    // while 0600 leaves 0.
    if (!info.ownedByUser || (info.permissions & 077) != 0 || info.size != kPreferencesSecretSize)
        return false;
    size_t done = 0;
    // A read may return fewer bytes than asked; no bytes before the full size is a failure.
    while (done < kPreferencesSecretSize) {
        size_t got = 0;
        if (reader.Read(secret + done, kPreferencesSecretSize - done, got) != 0 || got == 0)
            return false;
        done += got;
    }
    return true;
}

bool FillRandom(uint8_t* out, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // getrandom may fill only part of the request or be interrupted by a signal, so the loop
        // goes on from what it has.
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Written under a temporary name and linked into place, so a reader never sees half a secret
// and two programs starting together agree on one.
bool MakeSecretFile(const std::string& path)
{
    uint8_t secret[kPreferencesSecretSize];
    if (!FillRandom(secret, sizeof secret))
        return false;
    const std::string temporary = path + ".new." + std::to_string(nubo::system::ProcessId());
    (void)nubo::system::RemoveFile(temporary);
    nubo::system::OutputFile file;
    if (file.Create(temporary, 0600) != 0)
        return false;
    bool ok = file.Write(secret, sizeof secret) == 0 && file.Sync() == 0;
    // Close stands first so that it runs even after a failed write.
    ok = file.Close() == 0 && ok;
    std::memset(secret, 0, sizeof secret);
    if (ok) {
        const int linked = nubo::system::LinkNewName(temporary, path);
        // EEXIST means another program linked its secret first. That counts as success, because
        // LoadPreferencesSecret then reads whichever file holds the name.
        ok = linked == 0 || linked == EEXIST;
    }
    (void)nubo::system::RemoveFile(temporary);
    return ok;
}

std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

uint32_t Word(const uint8_t* bytes)
{
    // The lowest byte comes first, whatever the machine: 01 02 00 00 gives 513.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

std::string PreferencesSecretPath()
{
    const std::string store = nubo::reg::Store::DefaultPath();
    const size_t slash = store.rfind('/');
    if (store.empty() || slash == std::string::npos)
        return {};
    return store.substr(0, slash + 1) + "preferences.secret";
}

bool LoadPreferencesSecret(uint8_t (&secret)[kPreferencesSecretSize])
{
    const std::string path = PreferencesSecretPath();
    if (path.empty())
        return false;
    if (ReadSecretFile(path, secret))
        return true;
    if (nubo::system::PathExistsNoFollow(path))
        return false; // there, but not ours to trust
    // The folder is the store's, made (private) with it.
    std::shared_ptr<nubo::reg::Store> store;
    if (nubo::reg::Store::Default(store) != nubo::reg::ERROR_SUCCESS)
        return false;
    return MakeSecretFile(path) && ReadSecretFile(path, secret);
}

bool GetServerPasswordKeyTexts(std::string& passPhrase, std::string& salt)
{
    uint8_t secret[kPreferencesSecretSize];
    if (!LoadPreferencesSecret(secret))
        return false;
    // Seven bytes give 14 digits, of which 13 are kept; the next four bytes give an 8-digit salt.
    passPhrase = Hex(secret, 7).substr(0, 13);
    salt = Hex(secret + 7, 4);
    std::memset(secret, 0, sizeof secret);
    return true;
}

bool GetAccountKeyTexts(const WideStringBuffer& userName, std::string& passPhrase, std::string& salt)
{
    uint8_t secret[kPreferencesSecretSize];
    if (!LoadPreferencesSecret(secret))
        return false;
    const std::string name = userName.ToUtf8String();
    const uint32_t length = static_cast<uint32_t>(name.size());
    // The product wraps at 32 bits before the exclusive or: for length 2 it is 5308871522 -
    // 4294967296 = 1013904226. Changing the formula changes the key.
    passPhrase = name + std::to_string(length * 2654435761u ^ Word(secret + 16));
    salt = std::to_string((length + 17u) * 40503u ^ Word(secret + 20));
    std::memset(secret, 0, sizeof secret);
    return true;
}

std::unique_ptr<uint8_t[]> MakeServerPasswordKey()
{
    std::string passPhrase;
    std::string salt;
    if (!GetServerPasswordKeyTexts(passPhrase, salt))
        return nullptr;
    return DeriveKeyPbkdf2Sha256(passPhrase.c_str(), salt.c_str(), kServerPasswordKeyIterations);
}

std::unique_ptr<uint8_t[]> MakeAccountKey(const WideStringBuffer& userName)
{
    std::string passPhrase;
    std::string salt;
    // Without the secret there is no fallback key; the caller gets null.
    if (!GetAccountKeyTexts(userName, passPhrase, salt))
        return nullptr;
    return DeriveKeyPbkdf2Sha256(passPhrase.c_str(), salt.c_str(), kAccountKeyIterations);
}
