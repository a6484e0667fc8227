/*
 * Keeps a one-bit picture in potrace's own layout and runs the tracer on it. Allocate has to
 * succeed before pixels can be set; Set and SetRowBits then add foreground, and Trace reads the
 * finished bitmap. Rows are dy words long, with the leftmost pixel in the top bit of a word. The
 * bitmap and the trace state are each owned by their wrapper and freed with it.
 */
#include "imaging/trace/PotraceBitmap.h"

#include <bit>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <potracelib.h>

namespace {
constexpr int kBitsPerWord = int(sizeof(potrace_word) * CHAR_BIT);
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 31;

potrace_word ByteSwapped(potrace_word word)
{
    if constexpr (sizeof(potrace_word) == 8)
        return potrace_word(__builtin_bswap64(uint64_t(word)));
    else
        return potrace_word(__builtin_bswap32(uint32_t(word)));
}
} // namespace

PotraceBitmap::~PotraceBitmap()
{
    if (m_bitmap) {
        std::free(m_bitmap->map);
        delete m_bitmap;
    }
}

bool PotraceBitmap::Allocate(int width, int height)
{
    if (width < 0 || height < 0 || int64_t(width) * height > kMaxBitmapPixels)
        return false;
    // Rounds up to whole words: with 64-bit words, a width of 65 takes two.
    const int dy = (width + kBitsPerWord - 1) / kBitsPerWord;
    const size_t words = size_t(dy) * size_t(height);
    // calloc clears the picture to background. At least one word is requested, so null can only
    // mean failure, even for an empty picture.
    potrace_word* map = static_cast<potrace_word*>(std::calloc(words ? words : 1, sizeof(potrace_word)));
    if (!map)
        return false;
    // The old map is released only once the new one exists, so a failed call leaves the earlier
    // bitmap usable.
    if (m_bitmap)
        std::free(m_bitmap->map);
    else
        m_bitmap = new potrace_bitmap_t;
    m_bitmap->w = width;
    m_bitmap->h = height;
    m_bitmap->dy = dy;
    m_bitmap->map = map;
    return true;
}

void PotraceBitmap::Set(int x, int y)
{
    if (!m_bitmap || x < 0 || y < 0 || x >= m_bitmap->w || y >= m_bitmap->h)
        return;
    // With 64-bit words, x = 10 lands in word 0 at bit 53.
    m_bitmap->map[size_t(y) * size_t(m_bitmap->dy) + size_t(x / kBitsPerWord)] |=
        potrace_word(1) << (kBitsPerWord - 1 - x % kBitsPerWord);
}

void PotraceBitmap::SetRowBits(int y, const uint8_t* packed)
{
    if (!m_bitmap || !packed || y < 0 || y >= m_bitmap->h || m_bitmap->w == 0)
        return;
    constexpr int kBytesPerWord = kBitsPerWord / CHAR_BIT;
    const size_t bytes = (size_t(m_bitmap->w) + 7) / 8;
    potrace_word* row = m_bitmap->map + size_t(y) * size_t(m_bitmap->dy);
    // A word's first pixel is its top bit, so a whole word of packed bytes is the word read
    // big-endian.
    const size_t wholeWords = bytes / kBytesPerWord;
    for (size_t word = 0; word < wholeWords; ++word) {
        potrace_word bits;
        std::memcpy(&bits, packed + word * kBytesPerWord, sizeof bits);
        if constexpr (std::endian::native == std::endian::little)
            bits = ByteSwapped(bits);
        // Bits are merged, so foreground set earlier in the row stays.
        row[word] |= bits;
    }
    // Fills the last, partial word byte by byte from the top, without reading past the packed row.
    // At width 100 with 64-bit words, 13 bytes make one whole word and five bytes here.
    for (size_t word = wholeWords, index = wholeWords * kBytesPerWord; word < size_t(m_bitmap->dy); ++word) {
        potrace_word bits = 0;
        for (int b = 0; b < kBytesPerWord; ++b, ++index)
            if (index < bytes)
                bits |= potrace_word(packed[index]) << (kBitsPerWord - CHAR_BIT * (b + 1));
        row[word] |= bits;
    }
    // potrace expects the bits past the last column to stay clear.
    const int excess = m_bitmap->dy * kBitsPerWord - m_bitmap->w;
    // At width 100 the excess is 128 - 100 = 28, so the low 28 bits are cleared. It is always less
    // than a word, which keeps the shift defined.
    if (excess > 0)
        row[m_bitmap->dy - 1] &= ~potrace_word(0) << excess;
}

bool PotraceBitmap::Get(int x, int y) const
{
    if (!m_bitmap || x < 0 || y < 0 || x >= m_bitmap->w || y >= m_bitmap->h)
        return false;
    return (m_bitmap->map[size_t(y) * size_t(m_bitmap->dy) + size_t(x / kBitsPerWord)] >>
            (kBitsPerWord - 1 - x % kBitsPerWord)) &
           1;
}

int PotraceBitmap::Width() const
{
    return m_bitmap ? m_bitmap->w : 0;
}

int PotraceBitmap::Height() const
{
    return m_bitmap ? m_bitmap->h : 0;
}

PotraceResult::~PotraceResult()
{
    if (m_state)
        potrace_state_free(m_state);
}

bool PotraceResult::Trace(const PotraceBitmap& bitmap, const PotraceSettings& settings)
{
    // The previous result goes first, so after a failure Tree returns null and not an older
    // outline.
    if (m_state) {
        potrace_state_free(m_state);
        m_state = nullptr;
    }
    if (!bitmap.Bitmap())
        return false;
    // Starting from potrace's defaults gives the fields not set below valid values.
    potrace_param_t* param = potrace_param_default();
    if (!param)
        return false;
    param->turdsize = settings.turdSize;
    param->turnpolicy = settings.turnPolicy;
    param->alphamax = settings.alphaMax;
    param->opticurve = settings.optiCurve;
    param->opttolerance = settings.optTolerance;
    potrace_state_t* state = potrace_trace(param, bitmap.Bitmap());
    potrace_param_free(param);
    if (!state)
        return false;
    // potrace can return a state for an incomplete trace; it still has to be freed.
    if (state->status != POTRACE_STATUS_OK) {
        potrace_state_free(state);
        return false;
    }
    m_state = state;
    return true;
}

const potrace_path_s* PotraceResult::Tree() const
{
    // The paths belong to the state, so the pointer is valid only until the next Trace or the
    // destructor.
    return m_state ? m_state->plist : nullptr;
}
