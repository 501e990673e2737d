/*
 * Stores a texture's size and the pixels it keeps; the public constructor takes both from one
 * image.
 */
#include "engine/gfx/texture.h"

#include <utility>

namespace eng {

Texture::Texture(Image pixels) : Texture(pixels.width, pixels.height, std::move(pixels)) {}

Texture::Texture(int width, int height, Image keptPixels)
    : width_(width), height_(height), pixels_(std::move(keptPixels)) {}

Texture::~Texture() = default;

}  // namespace eng
