/*
 * Parses XML text with pugixml into a tree that element and node handles query. Parse records
 * where each line starts, loads the tree, then looks for structural errors that pugixml accepts; a
 * failure becomes one located message and an empty tree. The handles hold raw pointers to a
 * pugixml node and to the shared document data, so queries read the tree in place and can turn
 * byte offsets back into line numbers. Searches and text collection share one non-recursive walk.
 */
#include "engine/services/xml.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace eng {

struct XmlDocumentData {
  pugi::xml_document doc;
  std::string sourceName;
  // Byte offset where each line starts; line n (1-based) starts at lineStarts[n - 1].
  std::vector<size_t> lineStarts{0};

  // Counts the starts at or before `offset`, which is the 1-based line: with starts {0, 5}, offset
  // 4 gives 1 and offset 5 gives 2. The leading 0 keeps the result at 1 or more.
  int LineAt(size_t offset) const {
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return static_cast<int>(it - lineStarts.begin());
  }
};

namespace {

using pugi::xml_node;
using pugi::xml_node_struct;

// A line ends at "\n", "\r\n" or a lone "\r", as XML counts them.
std::vector<size_t> LineStarts(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps onto the "\n" of a pair, so "\r\n" adds one start after both bytes, not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') starts.push_back(i + 1);
  }
  return starts;
}

// 1-based column in characters: UTF-8 continuation bytes and a leading byte
// order mark do not count.
int ColumnAt(std::string_view text, size_t lineStart, size_t offset) {
  if (lineStart == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") lineStart = std::min<size_t>(3, offset);
  int column = 1;
  // Continuation bytes have the form 10xxxxxx, so a two-byte character adds 1 for its first byte
  // and 0 for its second.
  for (size_t i = lineStart; i < offset && i < text.size(); ++i)
    column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return column;
}

bool IsText(const xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

bool NameMatches(const xml_node& n, std::string_view name) {
  return n.type() == pugi::node_element && (name == "*" || name == n.name());
}

// Visits every node below `root` in document order without recursion, so a
// deeply nested file cannot exhaust the stack.
template <typename Fn>
void ForEachDescendant(const xml_node& root, Fn&& fn) {
  xml_node n = root.first_child();
  while (n) {
    fn(n);
    if (xml_node child = n.first_child()) {
      n = child;
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    // A node without children climbs until an ancestor has a next sibling; arriving at `root` ends
    // the walk before the root's own siblings could be visited.
    if (!n || n == root) break;
    n = n.next_sibling();
  }
}

// XML forbids what pugixml lets through: a second top-level element and a
// repeated attribute. Both usually mean a broken file, so they are errors.
// Returns the offending node and what is wrong with it.
std::pair<xml_node, std::string> FindStructuralError(const pugi::xml_document& doc) {
  xml_node first;
  for (xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (!first) {
      first = n;
      continue;
    }
    return {n, fmt::format("second root element <{}> after <{}>", n.name(), first.name())};
  }
  std::pair<xml_node, std::string> found;
  std::vector<std::string_view> names;
  ForEachDescendant(doc, [&](const xml_node& n) {
    // The walk cannot be stopped from here, so after the first hit the remaining nodes are skipped
    // and the earliest error is kept.
    if (found.first || n.type() != pugi::node_element) return;
    names.clear();
    for (auto a = n.first_attribute(); a; a = a.next_attribute()) names.emplace_back(a.name());
    // Sorting puts equal names side by side, the only place adjacent_find looks.
    std::sort(names.begin(), names.end());
    auto dup = std::adjacent_find(names.begin(), names.end());
    if (dup != names.end())
      found = {n, fmt::format("attribute '{}' repeated on <{}>", *dup, n.name())};
  });
  return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// XmlElement

std::string_view XmlElement::Name() const { return node_ ? xml_node(node_).name() : ""; }

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  for (auto a = xml_node(node_).first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return std::string(a.value());
  return std::nullopt;
}

std::string XmlElement::AttributeOr(std::string_view name, std::string_view fallback) const {
  auto value = Attribute(name);
  return value ? *value : std::string(fallback);
}

bool XmlElement::HasAttribute(std::string_view name) const { return Attribute(name).has_value(); }

// The views point into the document's own strings, unlike the copy Attribute returns, so they must
// not outlive the document.
std::vector<std::pair<std::string_view, std::string_view>> XmlElement::Attributes() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  if (!node_) return out;
  for (auto a = xml_node(node_).first_attribute(); a; a = a.next_attribute())
    out.emplace_back(a.name(), a.value());
  return out;
}

std::vector<XmlElement> XmlElement::Children() const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (xml_node n = xml_node(node_).first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) out.push_back(XmlElement(n.internal_object(), doc_));
  return out;
}

std::vector<XmlNode> XmlElement::ChildNodes() const {
  std::vector<XmlNode> out;
  if (!node_) return out;
  for (xml_node n = xml_node(node_).first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element)
      out.push_back(XmlNode(n.internal_object(), doc_, XmlNodeKind::Element));
    else if (IsText(n))
      out.push_back(XmlNode(n.internal_object(), doc_, XmlNodeKind::Text));
  }
  return out;
}

std::string XmlElement::InnerText() const {
  std::string out;
  if (!node_) return out;
  ForEachDescendant(xml_node(node_), [&out](const xml_node& n) {
    if (IsText(n)) out += n.value();
  });
  return out;
}

std::vector<XmlElement> XmlElement::ElementsByTagName(std::string_view name) const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  ForEachDescendant(xml_node(node_), [&](const xml_node& n) {
    if (NameMatches(n, name)) out.push_back(XmlElement(n.internal_object(), doc_));
  });
  return out;
}

int XmlElement::Line() const {
  if (!node_ || !doc_) return 0;
  ptrdiff_t offset = xml_node(node_).offset_debug();
  return offset < 0 ? 0 : doc_->LineAt(static_cast<size_t>(offset));
}

std::string XmlElement::Location() const {
  return fmt::format("{}:{}", doc_ ? doc_->sourceName : std::string(), Line());
}

// ---------------------------------------------------------------------------
// XmlNode

XmlElement XmlNode::AsElement() const {
  return kind_ == XmlNodeKind::Element ? XmlElement(node_, doc_) : XmlElement();
}

std::string_view XmlNode::Text() const {
  return kind_ == XmlNodeKind::Text ? xml_node(node_).value() : "";
}

// ---------------------------------------------------------------------------
// XmlDocument

XmlDocument::XmlDocument() : data_(std::make_unique<XmlDocumentData>()) {}
// The moves and the destructor are defaulted here because the unique_ptr needs the complete
// XmlDocumentData, which the header only declares. A move hands over the pointer and leaves the
// data at its address, so handles stay valid; the moved-from document has a null `data_`, which
// the accessors check.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::Parse(std::string_view text, std::string sourceName) {
  XmlDocument result;
  XmlDocumentData& d = *result.data_;
  d.sourceName = std::move(sourceName);
  // Built before the load because the error position below needs it, as do later Line calls.
  // load_buffer works on its own copy, so `text` need not outlive Parse.
  d.lineStarts = LineStarts(text);

  // Whitespace-only text is kept so that ChildNodes and InnerText match the
  // DOM; comments, the declaration and the doctype are dropped. The buffer is
  // read as UTF-8 (what our tools write), with or without a byte order mark.
  auto parsed = d.doc.load_buffer(text.data(), text.size(),
                                  pugi::parse_default | pugi::parse_ws_pcdata,
                                  pugi::encoding_utf8);
  // The structural check runs only on a tree that loaded, so at most one branch fills `what`; if
  // it stays empty, the parse succeeded.
  size_t offset = 0;
  std::string what;
  if (!parsed) {
    offset = static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0));
    what = parsed.description();
  } else if (auto [node, problem] = FindStructuralError(d.doc); node) {
    offset = static_cast<size_t>(std::max<ptrdiff_t>(node.offset_debug(), 0));
    what = std::move(problem);
  }
  if (!what.empty()) {
    // Keeps the position within the text. LineAt returns at least 1, so `line - 1` below is a
    // valid index.
    offset = std::min(offset, text.size());
    int line = d.LineAt(offset);
    int column = ColumnAt(text, d.lineStarts[line - 1], offset);
    result.error_ = fmt::format("{}:{}:{}: {}", d.sourceName, line, column, what);
    // A failed load can leave a partial tree; it is dropped, while the source name stays
    // available.
    d.doc.reset();
  }
  return result;
}

const std::string& XmlDocument::sourceName() const {
  static const std::string kNone;
  return data_ ? data_->sourceName : kNone;
}

XmlElement XmlDocument::Root() const {
  if (!data_ || !ok()) return {};
  xml_node root = data_->doc.document_element();
  return root ? XmlElement(root.internal_object(), data_.get()) : XmlElement();
}

std::vector<XmlElement> XmlDocument::ElementsByTagName(std::string_view name) const {
  std::vector<XmlElement> out;
  if (!data_ || !ok()) return out;
  // The walk starts at the document node and visits what is below it, so the root element is
  // included; XmlElement's search starts at an element and leaves that one out.
  ForEachDescendant(data_->doc, [&](const xml_node& n) {
    if (NameMatches(n, name)) out.push_back(XmlElement(n.internal_object(), data_.get()));
  });
  return out;
}

}  // namespace eng
