#pragma once
// What the PDF reader does with a file's bytes before PoDoFo loads them: the ciphers of the
// standard security handler made available, the key of an encrypted file found (so its object
// streams can be measured before PoDoFo inflates them), and a cross-reference section rebuilt by
// scanning the objects, as viewers do, when the file's own is damaged or names no catalog.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PoDoFo {
class PdfEncrypt;
} // namespace PoDoFo

namespace pdfrepair {

// OpenSSL 3 keeps RC4 in its legacy provider, which PoDoFo needs for every RC4 file and for the
// key of AES ones; loaded once for the process, with the default provider beside it.
void EnableLegacyCiphers();

// The objects a scan of the bytes finds ("n g obj"), the last definition of a number winning as
// in an updated file, and where the trailer dictionaries (of "trailer" and of cross-reference
// streams) begin, in file order.
struct ObjectIndex {
    struct Entry {
        size_t offset = 0; // of the object number
        int generation = 0;
    };
    std::map<long, Entry> objects;
    std::vector<size_t> trailers; // offsets of their "<<"
};
ObjectIndex ScanObjects(const char* bytes, size_t length);

// The standard security handler of an encrypted file, opened with the empty user password.
class Decryptor {
public:
    // Damaged: the encryption dictionary lacks entries its version needs, which PoDoFo would read
    // without looking (the file cannot be read safely).
    enum class Status { NotEncrypted, Ready, NeedsPassword, Unsupported, Damaged };

    ~Decryptor();
    // The handler of the file, when it is encrypted and the empty password opens it.
    static Status Open(const char* bytes, size_t length, const ObjectIndex& index, std::unique_ptr<Decryptor>& out);
    static Status Open(const char* bytes, size_t length, std::unique_ptr<Decryptor>& out);
    // The stream data of object number (generation) as it reads decrypted; false when it cannot be.
    // AES data comes in whole blocks, so line ends and blanks a writer put past the last whole
    // block before the end keyword are taken off here; RC4 data is taken as given.
    bool DecryptStream(long number, int generation, const std::string& in, std::string& out) const;
    // Whether the cipher works in whole blocks (AES), so a stream's end can be told from its data.
    bool InWholeBlocks() const;

private:
    Decryptor() = default;
    std::unique_ptr<PoDoFo::PdfEncrypt> m_encrypt;
};

// The bytes with a new cross-reference section (and trailer) appended that lists every object the
// scan finds, the objects inside object streams included, and names the catalog: the trailers'
// root when it exists, else the last object of type Catalog. False when no catalog is found.
bool RebuildCrossReference(const char* bytes, size_t length, std::string& out);

} // namespace pdfrepair
