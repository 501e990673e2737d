// A check of a PNG file's chunk layout before it reaches the decoder.
//
// The decoder the game uses (SDL_image on libpng) can loop for ever on a
// file that ends before its IEND chunk or has a chunk that claims more bytes
// than the file holds (a damaged or cut download), so such files are
// refused by walking the chunk headers first. Nothing else of the picture is
// judged here; the decoder does that.
#pragma once

#include <string>

namespace eng {

// Why the PNG file at `path` cannot be decoded safely, or "" when its
// chunks fit the file and end with IEND. Reads only the chunk headers. Also "" for a file
// that is no PNG or cannot be read: the decoder reports those.
std::string PngChunkFault(const std::string& path);

}  // namespace eng
