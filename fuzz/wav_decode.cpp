// Decoding of sound clips (WAV files from bundles) into samples. Properties: bytes that are no
// usable WAV file give no clip; a decoded clip has a positive rate and channel count, a sample
// count that matches its data, finite samples within -1..1, reads silence outside its frames,
// and decodes the same way twice.
//
// Input: the file's bytes.
#include <cmath>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    const std::vector<uint8_t> bytes(data, data + size);
    auto clip = engine::AudioClip::FromWav("fuzz", bytes);
    if (!clip) return 0;
    QV_FUZZ_CHECK(clip->frequency() > 0 && clip->channels() > 0, "a decoded clip has no rate or channels");
    QV_FUZZ_CHECK(clip->samples() >= 0, "a decoded clip has a negative length");
    QV_FUZZ_CHECK(clip->data().size() == static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels()),
                  "the sample data does not match the clip's frames");
    QV_FUZZ_CHECK(clip->data().size() <= engine::AudioClip::kMaxDataBytes, "more samples than the data bound allows");
    for (float s : clip->data()) QV_FUZZ_CHECK(std::isfinite(s) && s >= -1.0f && s <= 1.0f, "a sample is out of range");
    QV_FUZZ_CHECK(clip->Sample(clip->samples(), 0) == 0.0f && clip->Sample(-1, 0) == 0.0f,
                  "reading outside the clip is not silence");
    auto again = engine::AudioClip::FromWav("fuzz", bytes);
    QV_FUZZ_CHECK(again && again->data() == clip->data(), "decoding the same bytes twice differs");
    return 0;
}
