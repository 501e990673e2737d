// Scenes and templates as data files (XML).
//
// A scene file holds object trees; a template file holds one tree that the
// game instantiates on demand. Objects carry rectangle attributes and
// components with field values; references name other objects by path.
// The format is documented in docs/scene-format.md. A fault in a file writes
// one error line naming the file, the line and the field, skips what it
// could not read, and never stops the load. A file can hang no load: a
// template that uses itself (directly or through others) is refused, a
// load makes at most kMaxSceneObjects objects, and the errors about one
// file stop at kMaxErrorLinesPerFile lines and a count of the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/line_index.h"
#include "engine/core/fields.h"

namespace eng {

class GameObject;
class Scene;
class World;

// The most objects one scene load or template copy may make, templates
// expanded: beyond it the rest is skipped with one error line.
inline constexpr int kMaxSceneObjects = 100'000;
// The most error lines one load writes about one file; then one line counts
// the rest.
inline constexpr int kMaxErrorLinesPerFile = 100;

// A parsed file, kept so a background load can build it later.
struct ParsedScene {
  std::string source;  // file name for messages
  std::string text;
  pugi::xml_document doc;
  bool ok = false;

  // The 1-based line of the byte at `offset` of `text`, from one line index
  // made on the first question and kept with the file.
  int LineOf(std::ptrdiff_t offset) const;

 private:
  mutable std::optional<LineIndex> lines_;
};

// Where scene and template files come from: resource path without
// extension -> file text. Defaults to "<asset dir>/<path>.xml".
using SceneSource = std::function<std::optional<std::string>(const std::string& path)>;
// Replaces the source (nullptr restores the asset directories) and forgets
// parsed templates.
void SetSceneSource(SceneSource source);
// Text of any XML data file (scenes, templates, animations) through the same
// source; nullopt when there is no such file. Logs nothing: callers name
// what they were looking for.
std::optional<std::string> ReadAssetText(const std::string& path);
// Increments whenever the source is replaced, so other caches of parsed
// files know to drop what they hold.
uint64_t AssetSourceVersion();

// Reads and parses a file; errors are logged, and an unreadable or
// malformed file yields an empty scene.
std::unique_ptr<ParsedScene> ParseSceneFile(const std::string& path);
std::unique_ptr<ParsedScene> ParseSceneText(const std::string& text, const std::string& sourceName);
// Builds the parsed trees into `scene` and runs their set-up.
void BuildScene(const ParsedScene& parsed, World& world, Scene& scene);

// Instantiates a template under `parent` (nullptr: a root of the active
// scene). Returns nullptr with a debug line when the template is missing.
GameObject* Instantiate(const TemplateRef& templ, GameObject* parent = nullptr);
// Forgets parsed templates (after assets change on disk).
void ClearTemplateCache();

}  // namespace eng
