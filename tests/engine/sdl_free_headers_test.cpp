// Game code includes engine headers only and never sees SDL: every header
// of the drawing, platform, resource and sound layers must compile without
// pulling SDL in. This file fails to build when one does.
#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image.h"
#include "engine/gfx/letterbox.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/input_event.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_platform.h"
#include "engine/resources/resources.h"

#if defined(SDL_h_) || defined(SDL_TTF_H_) || defined(SDL_MIXER_H_) || defined(SDL_IMAGE_H_)
#error "an engine header includes SDL; forward-declare or hide it behind a pimpl"
#endif

#include <gtest/gtest.h>

TEST(SdlFreeHeaders, EngineHeadersCompileWithoutSdl) { SUCCEED(); }
