// Helpers over PoDoFo's objects for the PDF reader's files.

#include "formats/pdf/PdfObjects.h"

#include <algorithm>
#include <cstdlib>

using namespace PoDoFo;

void CZR_PDFOperandStack::Push(const PdfVariant& value)
{
    if (m_items.size() >= kMaxOperands)
        m_items.erase(m_items.begin());
    m_items.push_back(value);
}

const PdfVariant* CZR_PDFOperandStack::Peek(size_t depth) const
{
    return depth < m_items.size() ? &m_items[m_items.size() - 1 - depth] : nullptr;
}

void CZR_PDFOperandStack::Pop(size_t count)
{
    count = std::min(count, m_items.size());
    m_items.resize(m_items.size() - count);
}

bool CZR_PDFOperandStack::TakeNumbers(size_t count, double* out)
{
    if (m_items.size() < count)
        return false;
    const size_t first = m_items.size() - count;
    for (size_t i = 0; i < count; ++i)
        if (!pdfread::IsNumeric(m_items[first + i]))
            return false;
    for (size_t i = 0; i < count; ++i)
        out[i] = pdfread::NumberOf(m_items[first + i]);
    m_items.resize(first);
    return true;
}

bool CZR_PDFOperandStack::TakeName(std::string& out)
{
    if (!TopIsName())
        return false;
    out = m_items.back().GetName().GetName();
    m_items.pop_back();
    return true;
}

bool CZR_PDFOperandStack::TopIsName() const
{
    return !m_items.empty() && m_items.back().IsName();
}

bool CZR_PDFOperandStack::TopIsNumber() const
{
    return !m_items.empty() && pdfread::IsNumeric(m_items.back());
}

namespace pdfread {

bool IsNumeric(const PdfVariant& value)
{
    return value.IsNumber() || value.IsReal();
}

double NumberOf(const PdfVariant& value)
{
    if (value.IsReal())
        return value.GetReal();
    if (value.IsNumber())
        return static_cast<double>(value.GetNumber());
    return 0.0;
}

PdfObject* Key(const PdfObject* dictionary, const char* key)
{
    if (!dictionary || !dictionary->IsDictionary())
        return nullptr;
    return const_cast<PdfObject*>(dictionary)->GetDictionary().GetKey(PdfName(key));
}

PdfObject* Resolve(PdfDocument* document, PdfObject* object)
{
    // A chain of references longer than this is taken for a loop.
    constexpr int kMaxHops = 32;
    for (int hop = 0; object && object->IsReference(); ++hop) {
        if (hop >= kMaxHops || !document)
            return nullptr;
        object = document->GetObjects()->GetObject(object->GetReference());
    }
    return object;
}

PdfObject* ResolvedKey(PdfDocument* document, const PdfObject* dictionary, const char* key)
{
    return Resolve(document, Key(dictionary, key));
}

bool NumbersOf(PdfDocument* document, const PdfObject* array, std::vector<double>& out)
{
    out.clear();
    if (!array || !array->IsArray())
        return false;
    for (const PdfObject& item : array->GetArray()) {
        const PdfObject* value = Resolve(document, const_cast<PdfObject*>(&item));
        if (!value || !IsNumeric(*value))
            return false;
        out.push_back(NumberOf(*value));
    }
    return true;
}

namespace {

struct PodofoBuffer {
    char* bytes = nullptr;
    pdf_long length = 0;
    ~PodofoBuffer() { podofo_free(bytes); }
};

} // namespace

bool DecodedStream(PdfObject* object, std::string& out)
{
    out.clear();
    if (!object || !object->HasStream())
        return false;
    PodofoBuffer buffer;
    object->GetStream()->GetFilteredCopy(&buffer.bytes, &buffer.length);
    if (!buffer.bytes || buffer.length <= 0)
        return false;
    out.assign(buffer.bytes, static_cast<size_t>(buffer.length));
    return true;
}

bool RawStream(PdfObject* object, std::string& out)
{
    out.clear();
    if (!object || !object->HasStream())
        return false;
    PodofoBuffer buffer;
    object->GetStream()->GetCopy(&buffer.bytes, &buffer.length);
    if (!buffer.bytes || buffer.length <= 0)
        return false;
    out.assign(buffer.bytes, static_cast<size_t>(buffer.length));
    return true;
}

} // namespace pdfread
