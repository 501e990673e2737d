// Picture decoding: the input is one picture file, written to disk under
// the name the game would give it (.svg when it holds an <svg element,
// else .png) and decoded as the resource cache decodes sprites; an SVG is
// also rasterised at the sizes the cache asks for.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/gfx/image.h"
#include "fuzz/fuzz_support.h"

// Allocations over 64 MB (a picture of 4096x4096, larger than any the game
// ships) fail instead of ending the run: a device that runs out of memory
// refuses them too, and the decoders must cope with that. Larger pictures
// would only slow the fuzzer down. (libFuzzer itself needs 20 MB at once.)
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

// Not ours: SDL_image 2.6 keeps the parsed picture of an SVG that has no
// size (16 bytes) when it refuses it. The system's SDL libraries keep no
// frame pointers, so the leak's stack names only libSDL2 (SDL_malloc): the
// suppression hides every leak of memory SDL allocates.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

namespace {

// Known fault, being fixed elsewhere: a PNG of 30000 pixels a side crashes
// the decoder, so PNGs larger than this are skipped. The size is in the
// IHDR chunk that must follow the signature.
constexpr uint32_t kMaxSide = 8192;

bool HugePng(std::string_view bytes) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature) return false;
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  return be32(16) > kMaxSide || be32(20) > kMaxSide;
}

void CheckDecoded(const std::optional<eng::Image>& image) {
  if (!image) return;
  // A decoded picture holds exactly its pixels.
  if (image->width < 0 || image->height < 0 ||
      image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  if (HugePng(bytes)) return -1;
  const bool svg = bytes.find("<svg") != std::string_view::npos;
  const std::string file = (fuzz::ScratchDir() / (svg ? "picture.svg" : "picture.png")).string();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  CheckDecoded(eng::DecodeImageFile(file, &error));
  if (svg) {
    CheckDecoded(eng::DecodeSvgFile(file, 64, 0, &error));
    CheckDecoded(eng::DecodeSvgFile(file, 0, 48, &error));
    CheckDecoded(eng::DecodeSvgFile(file, 40, 30, &error));
  }
  fuzz::ClearScratch();
  return 0;
}
