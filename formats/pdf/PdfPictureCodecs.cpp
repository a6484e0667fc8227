// JBIG2 and JPEG 2000 pictures of PDF files, through jbig2dec and OpenJPEG.

#include "formats/pdf/PdfPictureCodecs.h"

#include <cstdlib>
#include <cstring>
#include <limits>

extern "C" {
#include <jbig2.h>
}
#include <openjpeg.h>

namespace pdfpicture {

namespace {

// jbig2dec's allocations, counted against the budget: each block carries its size before it.
struct CountingAllocator {
    // The casts in the callbacks below rely on this order, because jbig2dec passes back only the
    // address of this member.
    Jbig2Allocator base; // first, so jbig2dec's pointer is this object's
    // Sum of the sizes jbig2dec asked for and has not freed; the headers are not counted.
    size_t used = 0;
};

// One alignment unit, so the address behind the header stays as aligned as malloc's own result. On
// usual 64-bit platforms that is 16 bytes, of which the stored size takes 8.
constexpr size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(Jbig2Allocator* allocator, size_t size)
{
    auto* self = reinterpret_cast<CountingAllocator*>(allocator);
    // Taking the minimum first keeps the subtraction from wrapping. With 500 MiB in use, a request
    // for 12 MiB passes and one byte more is refused. It also bounds size, so adding the header
    // below cannot overflow.
    if (size > kMaxDecoderBytes - std::min(kMaxDecoderBytes, self->used))
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    self->used += size;
    return block + kHeader;
}

void CountedFree(Jbig2Allocator* allocator, void* pointer)
{
    if (!pointer)
        return;
    auto* self = reinterpret_cast<CountingAllocator*>(allocator);
    // Steps back to the address malloc returned, so only pointers handed out by CountedAlloc or
    // CountedRealloc may come here.
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    self->used -= std::min(self->used, size);
    std::free(block);
}

// Always moves to a new block instead of resizing in place, so old and new both count against the
// budget during the copy. When the new block is refused, the old one stays valid and counted, as
// with the standard realloc.
void* CountedRealloc(Jbig2Allocator* allocator, void* pointer, size_t size)
{
    if (!pointer)
        return CountedAlloc(allocator, size);
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    void* grown = CountedAlloc(allocator, size);
    if (!grown)
        return nullptr;
    // The smaller of the two sizes, since the block may shrink as well as grow.
    std::memcpy(grown, pointer, std::min(old, size));
    CountedFree(allocator, pointer);
    return grown;
}

// Drops the decoder's messages; failure is judged from return values alone.
void QuietJbig2(void*, const char*, Jbig2Severity, uint32_t) {}

// OpenJPEG reads the stream through these, from memory.
struct MemoryStream {
    const std::string* data = nullptr;
    // Next byte to read. It never passes data->size(), which the subtractions in the callbacks
    // depend on: reads and skips are clamped and seeks are checked.
    size_t at = 0;
};

OPJ_SIZE_T ReadMemory(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    const size_t left = stream->data->size() - stream->at;
    // OpenJPEG takes -1, not 0, as the end of the stream.
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const size_t n = std::min<size_t>(count, left);
    std::memcpy(buffer, stream->data->data() + stream->at, n);
    stream->at += n;
    return n;
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T count, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    if (count < 0) {
        const size_t back = std::min<size_t>(static_cast<size_t>(-count), stream->at);
        stream->at -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(count), stream->data->size() - stream->at);
    stream->at += n;
    return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL SeekMemory(OPJ_OFF_T offset, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    // An offset equal to the size is allowed; the next read then reports the end.
    if (offset < 0 || static_cast<uint64_t>(offset) > stream->data->size())
        return OPJ_FALSE;
    stream->at = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

void QuietOpenJpeg(const char*, void*) {}

} // namespace

// The output must be a different string from both inputs, because it is cleared before they are
// read.
bool DecodeJbig2(const std::string& data, const std::string& globals, int32_t width, int32_t height,
                 std::string& samples)
{
    samples.clear();
    if (data.empty() || width <= 0 || height <= 0)
        return false;
    // Lives on the stack and is shared by both contexts, so both must be freed before this
    // function returns. The globals and the page draw on one budget.
    CountingAllocator allocator;
    allocator.base.alloc = CountedAlloc;
    allocator.base.free = CountedFree;
    allocator.base.realloc = CountedRealloc;
    Jbig2GlobalCtx* global = nullptr;
    if (!globals.empty()) {
        Jbig2Ctx* globalContext =
            jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, QuietJbig2, nullptr);
        if (!globalContext)
            return false;
        if (jbig2_data_in(globalContext, reinterpret_cast<const unsigned char*>(globals.data()), globals.size()) < 0) {
            jbig2_ctx_free(globalContext);
            return false;
        }
        // The global context takes over globalContext, so from here on only global is freed.
        global = jbig2_make_global_ctx(globalContext);
    }
    Jbig2Ctx* context = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, global, QuietJbig2, nullptr);
    bool ok = false;
    if (context) {
        if (jbig2_data_in(context, reinterpret_cast<const unsigned char*>(data.data()), data.size()) >= 0) {
            // A stream that ends without its end-of-page segment still shows what it has.
            (void)jbig2_complete_page(context);
            if (Jbig2Image* page = jbig2_page_out(context)) {
                // A larger page is accepted and its top left part is used. This check also keeps
                // the copy inside the page's rows.
                if (page->width >= static_cast<uint32_t>(width) && page->height >= static_cast<uint32_t>(height) &&
                    page->data) {
                    // Rounds up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes a row.
                    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
                    samples.resize(rowBytes * static_cast<size_t>(height));
                    for (int32_t y = 0; y < height; ++y) {
                        // Rows of the page lie stride bytes apart, which can be more than
                        // rowBytes, so each row start is computed afresh.
                        const uint8_t* from = page->data + static_cast<size_t>(y) * page->stride;
                        // JBIG2 marks black with 1, a PDF one-bit grey picture with 0.
                        for (size_t x = 0; x < rowBytes; ++x)
                            samples[static_cast<size_t>(y) * rowBytes + x] = static_cast<char>(~from[x]);
                    }
                    ok = true;
                }
                jbig2_release_page(context, page);
            }
        }
        jbig2_ctx_free(context);
    }
    // Freed after the page context, which refers to the global segments while it decodes.
    if (global)
        jbig2_global_ctx_free(global);
    if (!ok)
        samples.clear();
    return ok;
}

// Width, height and components stay 0 on failure, as they are set only once every check has
// passed.
bool DecodeJpx(const std::string& data, uint64_t maxPixels, int32_t& width, int32_t& height, int32_t& components,
               std::string& samples)
{
    samples.clear();
    width = height = components = 0;
    // Also guarantees that the signature comparison below has its 8 bytes to read.
    if (data.size() < 12)
        return false;
    // A JP2 file begins with its signature box; anything else is read as a bare codestream.
    static const unsigned char kJp2[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
    const bool file = std::memcmp(data.data(), kJp2, sizeof kJp2) == 0;
    opj_codec_t* codec = opj_create_decompress(file ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!codec)
        return false;
    opj_set_error_handler(codec, QuietOpenJpeg, nullptr);
    opj_set_warning_handler(codec, QuietOpenJpeg, nullptr);
    opj_set_info_handler(codec, QuietOpenJpeg, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // The stream keeps a pointer to this object, so it must outlive the stream. It is registered
    // without a free function, and the stream does not own it.
    MemoryStream memory{&data, 0};
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_image_t* image = nullptr;
    bool ok = false;
    if (stream && opj_setup_decoder(codec, &parameters)) {
        opj_stream_set_read_function(stream, ReadMemory);
        opj_stream_set_skip_function(stream, SkipMemory);
        opj_stream_set_seek_function(stream, SeekMemory);
        opj_stream_set_user_data(stream, &memory, nullptr);
        // OpenJPEG needs the total length to know how many bytes remain.
        opj_stream_set_user_data_length(stream, data.size());
        if (opj_read_header(stream, codec, &image) && image && image->numcomps >= 1 && image->numcomps <= 4) {
            // The edges are unsigned, so a reversed or empty area becomes 0 here instead of
            // wrapping to a huge width.
            const uint64_t w = image->x1 > image->x0 ? image->x1 - image->x0 : 0;
            // The budget test below counts 4 bytes per sample, as OpenJPEG decodes into 32-bit
            // integers. Four components take 16 bytes a pixel, which allows 33,554,432 pixels in
            // 512 MiB.
            const uint64_t h = image->y1 > image->y0 ? image->y1 - image->y0 : 0;
            // The header's size, checked before the picture is decoded and allocated.
            if (w > 0 && h > 0 && w * h <= maxPixels && w * h * image->numcomps * 4 <= kMaxDecoderBytes &&
                opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
                const opj_image_comp_t& first = image->comps[0];
                bool same = true;
                for (uint32_t c = 0; c < image->numcomps; ++c) {
                    const opj_image_comp_t& comp = image->comps[c];
                    // Equal sizes let one index address all planes. A precision of at least 1
                    // keeps the shift by prec - 1 valid and top above 0, so the scaling never
                    // divides by zero.
                    same = same && comp.w == first.w && comp.h == first.h && comp.data && comp.prec >= 1 &&
                           comp.prec <= 31;
                }
                // Component sizes can differ from the image area when components are subsampled,
                // so the limit is tested again on the size actually used.
                if (same && first.w > 0 && first.h > 0 && uint64_t(first.w) * first.h <= maxPixels) {
                    width = static_cast<int32_t>(first.w);
                    height = static_cast<int32_t>(first.h);
                    components = static_cast<int32_t>(image->numcomps);
                    const size_t pixels = size_t(first.w) * first.h;
                    samples.resize(pixels * image->numcomps);
                    for (uint32_t c = 0; c < image->numcomps; ++c) {
                        const opj_image_comp_t& comp = image->comps[c];
                        // Moves signed samples into the unsigned range: at 8 bits, -128 becomes 0
                        // and 127 becomes 255.
                        const int64_t offset = comp.sgnd ? (int64_t{1} << (comp.prec - 1)) : 0;
                        const int64_t top = (int64_t{1} << comp.prec) - 1;
                        for (size_t i = 0; i < pixels; ++i) {
                            int64_t v = int64_t(comp.data[i]) + offset;
                            // Decoded values can overshoot the declared precision, and without the
                            // clamp they would wrap in the cast to a byte.
                            v = v < 0 ? 0 : v > top ? top : v;
                            // Scales to 0..255, with top / 2 added for rounding. A 12-bit 2048
                            // gives (522240 + 2047) / 4095 = 128, and a 1-bit 1 gives 255.
                            samples[i * image->numcomps + c] = static_cast<char>((v * 255 + top / 2) / top);
                        }
                    }
                    ok = true;
                }
            }
        }
    }
    // Refusals after the codec was created all fall through to here, where the image and stream
    // may still be null.
    if (image)
        opj_image_destroy(image);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    if (!ok)
        samples.clear();
    return ok;
}

} // namespace pdfpicture
