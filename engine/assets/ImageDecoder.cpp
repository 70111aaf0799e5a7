#include "engine/assets/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace engine {
namespace {

bool IsPng(std::span<const uint8_t> b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }
bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::string SizeError(uint64_t w, uint64_t h) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels, above the limit of " +
           std::to_string(ImageDecoder::kMaxSide) + " a side";
}

// libpng's simplified reader keeps its setjmp inside libpng: an error unwinds only its own
// frames and comes back here as a false result with a message.
std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width > ImageDecoder::kMaxSide || image.height > ImageDecoder::kMaxSide) {
        error = SizeError(image.width, image.height);
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // Finishing frees libpng's state on success and on failure alike.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = image.message;
        return std::nullopt;
    }
    return out;
}

// libjpeg reports errors through error_exit, which must not return. It jumps back to the
// setjmp in DecodeJpegRaw; the frames it skips are libjpeg's own C frames. The decoder's state
// lives in the caller's frame, not in the frame of the setjmp, so nothing it holds is left
// indeterminate by the jump, and the pixel buffer is malloc'ed and freed on both roads.
struct JpegState {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    uint8_t* pixels;
    uint32_t width;
    uint32_t height;
};

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    auto* state = static_cast<JpegState*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings about corrupt data would go to standard error once each; the decode goes on and the
// pixels stay whatever the data gave.
extern "C" void JpegQuiet(j_common_ptr) {}

enum class JpegResult { Ok, Failed, TooLarge };

JpegResult DecodeJpegRaw(const uint8_t* data, size_t size, JpegState* s) {
    s->cinfo.err = jpeg_std_error(&s->manager);
    s->manager.error_exit = JpegErrorExit;
    s->manager.output_message = JpegQuiet;
    s->cinfo.client_data = s;  // kept by jpeg_create_decompress, which may fail already
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        std::free(s->pixels);
        s->pixels = nullptr;
        return JpegResult::Failed;
    }
    jpeg_create_decompress(&s->cinfo);
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    s->width = s->cinfo.image_width;
    s->height = s->cinfo.image_height;
    if (s->width > ImageDecoder::kMaxSide || s->height > ImageDecoder::kMaxSide) {
        jpeg_destroy_decompress(&s->cinfo);
        return JpegResult::TooLarge;
    }
    s->cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s->cinfo);
    s->width = s->cinfo.output_width;
    s->height = s->cinfo.output_height;
    const size_t stride = static_cast<size_t>(s->width) * 4;
    s->pixels = static_cast<uint8_t*>(std::malloc(stride * s->height + 1));
    if (!s->pixels) {
        jpeg_destroy_decompress(&s->cinfo);
        std::snprintf(s->message, sizeof s->message, "out of memory");
        return JpegResult::Failed;
    }
    while (s->cinfo.output_scanline < s->height) {
        JSAMPROW row = s->pixels + stride * s->cinfo.output_scanline;
        jpeg_read_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    return JpegResult::Ok;
}

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error) {
    JpegState state;
    std::memset(&state, 0, sizeof state);
    switch (DecodeJpegRaw(bytes.data(), bytes.size(), &state)) {
        case JpegResult::Failed:
            error = state.message;
            return std::nullopt;
        case JpegResult::TooLarge:
            error = SizeError(state.width, state.height);
            return std::nullopt;
        case JpegResult::Ok:
            break;
    }
    DecodedImage out{static_cast<int>(state.width), static_cast<int>(state.height), {}};
    out.rgba.assign(state.pixels, state.pixels + static_cast<size_t>(state.width) * state.height * 4);
    std::free(state.pixels);
    return out;
}

}  // namespace

std::optional<DecodedImage> ImageDecoder::Decode(std::span<const uint8_t> bytes, std::string& error) {
    if (IsPng(bytes)) return DecodePng(bytes, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, error);
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

}  // namespace engine
