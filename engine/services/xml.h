// Read-only XML for the game's resource readers (scenes, level lists,
// localisation tables), on pugixml.
//
// The reader models the parts of the DOM those readers use: elements in
// document order, attributes, text. A document that fails to parse never
// throws or crashes. It comes back with ok() false and an error() that names
// the source, line and column, which the caller writes as its one log line.
// Numbers in attributes are read by the caller with eng::ParseFloat, which
// does not depend on the locale.
//
// Elements and nodes are small handles into their document: they stay valid
// while the XmlDocument lives (moving the document is fine) and must not
// outlive it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace eng {

class XmlDocument;
class XmlNode;
struct XmlDocumentData;

enum class XmlNodeKind { Element, Text };

class XmlElement {
 public:
  // A null element: every query answers empty.
  XmlElement() = default;
  explicit operator bool() const { return node_ != nullptr; }

  // The tag name.
  std::string_view Name() const;
  // The attribute's value with entities resolved, or nullopt if absent.
  std::optional<std::string> Attribute(std::string_view name) const;
  std::string AttributeOr(std::string_view name, std::string_view fallback) const;
  bool HasAttribute(std::string_view name) const;
  // Every attribute as (name, value), in document order.
  std::vector<std::pair<std::string_view, std::string_view>> Attributes() const;

  // Child elements in order (text is skipped).
  std::vector<XmlElement> Children() const;
  // Child elements and text nodes in order, whitespace-only text included.
  std::vector<XmlNode> ChildNodes() const;
  // All descendant text concatenated in document order, like the DOM's textContent.
  std::string InnerText() const;
  // Descendant elements called `name` ("*" for all) in document order, this
  // element excluded.
  std::vector<XmlElement> ElementsByTagName(std::string_view name) const;

  // The 1-based line of the start tag; 0 for a null element.
  int Line() const;
  // "<source>:<line>", for the caller's error messages.
  std::string Location() const;

  bool operator==(const XmlElement& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  friend class XmlNode;
  XmlElement(pugi::xml_node_struct* node, const XmlDocumentData* doc) : node_(node), doc_(doc) {}

  pugi::xml_node_struct* node_ = nullptr;
  const XmlDocumentData* doc_ = nullptr;
};

// A child of an element: another element or a run of text (CDATA included).
class XmlNode {
 public:
  XmlNodeKind Kind() const { return kind_; }
  // The element, or a null element for text.
  XmlElement AsElement() const;
  // The text with entities resolved; empty for an element.
  std::string_view Text() const;

 private:
  friend class XmlElement;
  XmlNode(pugi::xml_node_struct* node, const XmlDocumentData* doc, XmlNodeKind kind)
      : node_(node), doc_(doc), kind_(kind) {}

  pugi::xml_node_struct* node_;
  const XmlDocumentData* doc_;
  XmlNodeKind kind_;
};

class XmlDocument {
 public:
  // Parses `text`; `sourceName` (usually the resource path) goes into error
  // messages and locations. Never throws.
  static XmlDocument Parse(std::string_view text, std::string sourceName);

  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  bool ok() const { return error_.empty(); }
  // "<source>:<line>:<column>: <what>", empty when ok(). Columns count
  // characters, not bytes.
  const std::string& error() const { return error_; }
  const std::string& sourceName() const;

  // The document element; null when the parse failed.
  XmlElement Root() const;
  // Every element called `name` ("*" for all) in document order at any
  // depth, the root included.
  std::vector<XmlElement> ElementsByTagName(std::string_view name) const;

 private:
  XmlDocument();

  std::unique_ptr<XmlDocumentData> data_;
  std::string error_;
};

}  // namespace eng
