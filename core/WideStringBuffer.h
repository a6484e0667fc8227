#pragma once
// The program's everyday text value: UTF-16 code units in char16_t, with the null/empty and
// growth semantics the rest of the program relies on (see Reserve).

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class WideStringBuffer {
public:
    WideStringBuffer();
    WideStringBuffer(const char16_t* text);
    explicit WideStringBuffer(const char* ansiText);
    explicit WideStringBuffer(unsigned int stringTableId);
    WideStringBuffer(const WideStringBuffer& other);
    WideStringBuffer(WideStringBuffer&& other) noexcept;
    WideStringBuffer& operator=(const WideStringBuffer& other);
    WideStringBuffer& operator=(WideStringBuffer&& other) noexcept;
    ~WideStringBuffer();

    // Makes room for at least n units. Growing discards the old content (see the .cpp).
    void Reserve(uint32_t n);
    std::u16string ToWString() const;

    bool Assign(const char16_t* text);
    bool AssignString(const WideStringBuffer& other);
    bool AssignAnsi(const char* text);
    bool AssignUtf8(const char* text);
    // printf-style; in this format "%s" takes a wide (char16_t) text and "%hs" a narrow UTF-8 one.
    bool Format(const char16_t* format, ...);
    bool FormatV(const char16_t* format, va_list args);

    bool Append(const char16_t* text);
    bool AppendString(const WideStringBuffer& other);
    // Multi-string lists (description\0pattern\0...\0\0): capacity counts every unit in use.
    bool AppendRaw(const char16_t* units, uint32_t count);

    // New zero-terminated UTF-8 array owned by the caller (delete[]).
    char* ToUtf8() const;
    std::string ToUtf8String() const;

    bool Equals(const char16_t* text, bool caseSensitive) const;
    bool EqualsAnsi(const char* text) const;
    void MakeLower();
    void ReplaceNonPrintable();

    [[nodiscard]] bool LoadResourceString(unsigned int id);

    // Access. GetText() is null only for a copy of a null buffer and after destruction.
    const char16_t* GetText() const { return m_text; }
    char16_t* GetBuffer() { return m_text; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t Length() const;
    bool IsEmpty() const { return m_text == nullptr || m_text[0] == 0; }

private:
    char16_t* m_text = nullptr;
    uint32_t m_capacity = 0;
};

// An ordered list of owned texts.
class WideStringList {
public:
    void Add(const char16_t* text);
    void AddBuffer(std::unique_ptr<WideStringBuffer> buffer);
    void AppendCopies(const WideStringList& other);
    int IndexOf(const char16_t* text) const;
    size_t Count() const { return m_items.size(); }
    WideStringBuffer* Get(size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<WideStringBuffer>> m_items;
};

// Writes the UTF-8 form of text (without terminator); null or empty writes nothing.
std::ostream& WideToUtf8(std::ostream& out, const char16_t* text);
// Conversions through the current locale's multibyte encoding (UTF-8 on this platform).
std::string WideToNarrow(const std::u16string& text);
std::u16string NarrowToWide(const std::string& text);
