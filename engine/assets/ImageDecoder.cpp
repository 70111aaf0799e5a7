#include "engine/assets/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace engine {
namespace {

bool IsPng(std::span<const uint8_t> b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }
bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// The caps and the caller's word on a declared size; false with the reason in `error`.
bool SizeAllowed(uint64_t w, uint64_t h, const ImageDecoder::Admit& admit, std::string& error) {
    if (w > ImageDecoder::kMaxSide || h > ImageDecoder::kMaxSide) {
        error = std::to_string(w) + " x " + std::to_string(h) + " pixels, above the limit of " +
                std::to_string(ImageDecoder::kMaxSide) + " a side";
        return false;
    }
    if (w * h > ImageDecoder::kMaxPixels) {
        error = std::to_string(w) + " x " + std::to_string(h) + " pixels, above the limit of " +
                std::to_string(ImageDecoder::kMaxPixels) + " pixels";
        return false;
    }
    return !admit || admit(static_cast<uint32_t>(w), static_cast<uint32_t>(h), error);
}

// The pixel buffer of a decode, sized once the size is allowed; false when memory runs out.
bool SizeBuffer(DecodedImage& out, uint32_t w, uint32_t h, std::string& error) {
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    try {
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
    } catch (const std::bad_alloc&) {
        error = "out of memory for " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
    }
    return true;
}

// libpng's simplified reader keeps its setjmp inside libpng: an error unwinds only its own
// frames and comes back here as a false result with a message. A row that is missing fails it.
std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string& error,
                                      const ImageDecoder::Admit& admit) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    DecodedImage out;
    if (!SizeAllowed(image.width, image.height, admit, error) || !SizeBuffer(out, image.width, image.height, error)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    // Finishing frees libpng's state on success and on failure alike.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = image.message;
        return std::nullopt;
    }
    return out;
}

// libjpeg reports errors through error_exit, which must not return, and damaged or missing data
// through warnings, after which it goes on with made-up pixels: both jump back to the setjmp of
// the phase that is running (JpegStart, JpegRead), skipping only libjpeg's own C frames. The
// decoder's state and the pixel buffer live in the caller's frame, not in the frame of the
// setjmp, so nothing they hold is left indeterminate by the jump.
struct JpegState {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    auto* state = static_cast<JpegState*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings that the data ran out or is damaged end the decode; the others (an unknown JFIF
// revision or colour transform code) and trace messages are dropped.
extern "C" void JpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* state = static_cast<JpegState*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, state->message);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || std::strncmp(state->message, "Corrupt JPEG data", 17) == 0)
        std::longjmp(state->jump, 1);
}

// Reads the header; false (destroyed, the reason in `message`) when it fails.
bool JpegStart(const uint8_t* data, size_t size, JpegState* s) {
    s->cinfo.err = jpeg_std_error(&s->manager);
    s->manager.error_exit = JpegErrorExit;
    s->manager.emit_message = JpegMessage;
    s->cinfo.client_data = s;  // kept by jpeg_create_decompress, which may fail already
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }
    jpeg_create_decompress(&s->cinfo);
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    return true;
}

// Decodes every row into `pixels` (width x height x 4 bytes) and destroys the decompressor on
// both roads; false with the reason in `message`.
bool JpegRead(JpegState* s, uint8_t* pixels) {
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }
    s->cinfo.out_color_space = JCS_EXT_RGBA;
    // Any memory the decode takes beyond the pixels (a progressive picture keeps its
    // coefficients whole) is taken here, after the size was allowed.
    jpeg_start_decompress(&s->cinfo);
    if (s->cinfo.output_width != s->cinfo.image_width || s->cinfo.output_height != s->cinfo.image_height) {
        std::snprintf(s->message, sizeof s->message, "output size differs from the declared size");
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }
    const size_t stride = static_cast<size_t>(s->cinfo.output_width) * 4;
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        JSAMPROW row = pixels + stride * s->cinfo.output_scanline;
        jpeg_read_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    return true;
}

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error,
                                       const ImageDecoder::Admit& admit) {
    JpegState state;
    std::memset(&state, 0, sizeof state);
    if (!JpegStart(bytes.data(), bytes.size(), &state)) {
        error = state.message;
        return std::nullopt;
    }
    DecodedImage out;
    const uint32_t w = state.cinfo.image_width, h = state.cinfo.image_height;
    if (!SizeAllowed(w, h, admit, error) || !SizeBuffer(out, w, h, error)) {
        jpeg_destroy_decompress(&state.cinfo);
        return std::nullopt;
    }
    if (!JpegRead(&state, out.rgba.data())) {
        error = state.message;
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<DecodedImage> ImageDecoder::Decode(std::span<const uint8_t> bytes, std::string& error,
                                                 const Admit& admit) {
    if (IsPng(bytes)) return DecodePng(bytes, error, admit);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, error, admit);
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

}  // namespace engine
