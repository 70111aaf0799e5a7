/*
 * Lets libzip write the archive into a memory source and copies the bytes out once zip_close has
 * finished them. If adding an entry or closing fails, the archive is discarded and the result
 * stays empty.
 */
#include "fuzz/MemoryZip.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace qvfuzz {

std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return {};
    // The archive gives up its own reference when closed or discarded; this extra one keeps the
    // buffer readable afterwards, until the zip_source_free at the end.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    bool ok = za != nullptr;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const ZipEntry& e = entries[i];
        // libzip frees the copy it is given; an empty entry gets none.
        void* copy = e.data.empty() ? nullptr : std::malloc(e.data.size());
        if (copy) std::memcpy(copy, e.data.data(), e.data.size());
        zip_source_t* src = zip_source_buffer(za, copy, e.data.size(), copy ? 1 : 0);
        const zip_int64_t index = src ? zip_file_add(za, e.name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A successful zip_file_add takes over the source, so it is freed here only when
            // adding failed.
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    std::vector<uint8_t> out;
    // A failed zip_close leaves the archive open, so that case also goes on to zip_discard.
    if (ok && zip_close(za) == 0) {
        zip_source_open(buffer);
        zip_source_seek(buffer, 0, SEEK_END);
        out.resize(static_cast<size_t>(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, out.data(), out.size());
        zip_source_close(buffer);
    } else if (za) {
        zip_discard(za);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

}  // namespace qvfuzz
