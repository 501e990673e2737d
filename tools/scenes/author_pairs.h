// Pair levels for the authoring step: a find-pair scene's level
// description lists its hidden items as pairs, and this turns them into
// the items the find scene's reader (GenerationItems) makes.
//
//   <pair name="fish" lists="1"><image path="fish_2.png"/>
//     <rect x="420" y="300" width="60"/><rect x="1880" y="940" width="58" angle="20"/></pair>
//
// A pair is one picture shown at an even number of places (two; four for
// two pairs of one picture): every place becomes an <item> with the pair's
// name (left out: the picture's name), its lists and its picture. Pairs of
// one name are one task ("two pairs of Fish"), so a task may hold pictures
// of two hues whose pairs must not be mixed. Everything else of the
// description (decoys, decorations) is kept as it is.
//
// A pair level is checked whole before anything is made: an element or
// attribute the format does not know (a misspelt "widht" would silently
// give the picture's own size), a pair without exactly one picture, a pair
// with one place or an odd number of them, a plain <item> (it would have
// no twin). Each fault writes one error line naming the file, its line and
// the entry.
#pragma once

#include <optional>
#include <string>

namespace authoring {

// The description `text` (read from `file`, for the error lines) with each
// <pair> written as its items; nullopt after a fault.
std::optional<std::string> ExpandPairs(const std::string& text, const std::string& file);

}  // namespace authoring
