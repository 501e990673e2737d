/*
 * Parses short XML strings with XmlDocument::Parse and checks the tree through XmlElement:
 * searches in document order, text, attributes and source lines. A document that fails to parse
 * reports file, line and column, and its null root still answers queries with empty results.
 * Further tests feed the parser damaged, very deep and non-ASCII input, and move a document while
 * an element still refers to it. Tests check ok() before they rely on the tree.
 */
#include "engine/services/xml.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace eng {
namespace {

// Reduces elements to short labels for comparing lists: the id attribute, or the tag name for an
// element without one.
std::vector<std::string> Ids(const std::vector<XmlElement>& elements) {
  std::vector<std::string> ids;
  for (const auto& e : elements) ids.push_back(e.AttributeOr("id", std::string(e.Name())));
  return ids;
}

using Strings = std::vector<std::string>;

TEST(Xml, ElementsByTagNameFollowsDocumentOrderAcrossDepths) {
  auto doc = XmlDocument::Parse(R"(<scene id="scene">
  <group id="g1">
    <item id="1"><item id="2"/></item>
  </group>
  <item id="3"/>
  <other id="o"><deep id="d"><item id="4"/></deep></other>
  <item id="5"><group id="g2"><item id="6"/></group></item>
</scene>)",
                                "order.xml");
  ASSERT_TRUE(doc.ok()) << doc.error();

  // Document order means by start tag, parents before their children. A search level by level
  // would give 3 and 5 first, since they are direct children of the root.
  EXPECT_EQ(Ids(doc.ElementsByTagName("item")), (Strings{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Ids(doc.ElementsByTagName("group")), (Strings{"g1", "g2"}));
  EXPECT_EQ(Ids(doc.ElementsByTagName("scene")), (Strings{"scene"})) << "the root counts";
  EXPECT_EQ(Ids(doc.ElementsByTagName("*")),
            (Strings{"scene", "g1", "1", "2", "3", "o", "d", "4", "5", "g2", "6"}));
  EXPECT_TRUE(doc.ElementsByTagName("missing").empty());
  EXPECT_TRUE(doc.ElementsByTagName("Item").empty()) << "names are case-sensitive";

  XmlElement first = doc.ElementsByTagName("item")[0];
  EXPECT_EQ(Ids(first.ElementsByTagName("item")), (Strings{"2"})) << "an element excludes itself";
  EXPECT_EQ(Ids(doc.Root().Children()), (Strings{"g1", "3", "o", "5"})) << "children only";

  // Lines of start tags, for readers' error messages.
  EXPECT_EQ(doc.Root().Line(), 1);
  EXPECT_EQ(first.Line(), 3);
  // Index 5 is the item with id 6, nested in item 5 on the seventh line.
  EXPECT_EQ(doc.ElementsByTagName("item")[5].Line(), 7);
  EXPECT_EQ(first.Location(), "order.xml:3");
}

TEST(Xml, LinesCountEveryKindOfLineEnd) {
  auto doc = XmlDocument::Parse("<a>\r\n<b/>\r<c/>\n\n<d/>\r\n</a>", "eol.xml");
  ASSERT_TRUE(doc.ok()) << doc.error();
  std::vector<int> lines;
  for (const auto& e : doc.ElementsByTagName("*")) lines.push_back(e.Line());
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 5}));
}

TEST(Xml, InnerTextJoinsNestedTextWithEntitiesAndCdata) {
  auto doc = XmlDocument::Parse(
      "<p>Find the <b>red &amp; <i>gold</i></b> key&#33; &lt;&gt;&quot;&apos;&#x41;"
      "<![CDATA[<raw & kept>]]>\n  <empty/></p>",
      "text.xml");
  ASSERT_TRUE(doc.ok()) << doc.error();
  XmlElement p = doc.Root();
  // Text is joined depth first, and whitespace between tags is kept, hence the line break and two
  // spaces before the empty element.
  EXPECT_EQ(p.InnerText(), "Find the red & gold key! <>\"'A<raw & kept>\n  ");
  EXPECT_EQ(doc.ElementsByTagName("b")[0].InnerText(), "red & gold");
  EXPECT_EQ(doc.ElementsByTagName("empty")[0].InnerText(), "");

  struct Expected {
    XmlNodeKind kind;
    std::string textOrName;
  };
  // Entities merge into the text around them, while the CDATA section stays a text node of its
  // own, although both kinds of text look alike in InnerText.
  const std::vector<Expected> expected = {
      {XmlNodeKind::Text, "Find the "},
      {XmlNodeKind::Element, "b"},
      {XmlNodeKind::Text, " key! <>\"'A"},
      {XmlNodeKind::Text, "<raw & kept>"},
      {XmlNodeKind::Text, "\n  "},
      {XmlNodeKind::Element, "empty"},
  };
  auto nodes = p.ChildNodes();
  ASSERT_EQ(nodes.size(), expected.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE("child node " + std::to_string(i));
    EXPECT_EQ(nodes[i].Kind(), expected[i].kind);
    if (expected[i].kind == XmlNodeKind::Text) {
      EXPECT_EQ(nodes[i].Text(), expected[i].textOrName);
      // Asking a node for the wrong kind is allowed: a text node gives a null element, and an
      // element node gives empty text.
      EXPECT_FALSE(nodes[i].AsElement());
    } else {
      EXPECT_EQ(nodes[i].AsElement().Name(), expected[i].textOrName);
      EXPECT_EQ(nodes[i].Text(), "");
    }
  }
}

TEST(Xml, AttributesDistinguishMissingFromEmptyAndResolveEntities) {
  auto doc = XmlDocument::Parse(R"(<obj name="Key &amp; Lock" empty="" pos='1.5 2' z="&#x31;"/>)",
                                "attrs.xml");
  ASSERT_TRUE(doc.ok()) << doc.error();
  XmlElement obj = doc.Root();
  EXPECT_EQ(obj.Attribute("name"), "Key & Lock");
  EXPECT_EQ(obj.Attribute("empty"), "") << "present but empty is not missing";
  EXPECT_TRUE(obj.HasAttribute("empty"));
  // A missing attribute is nullopt, not an empty string. AttributeOr follows the same rule and
  // uses its fallback only when the attribute is absent.
  EXPECT_EQ(obj.Attribute("missing"), std::nullopt);
  EXPECT_FALSE(obj.HasAttribute("missing"));
  EXPECT_FALSE(obj.HasAttribute("Name")) << "names are case-sensitive";
  EXPECT_EQ(obj.AttributeOr("missing", "fallback"), "fallback");
  EXPECT_EQ(obj.AttributeOr("empty", "fallback"), "");
  EXPECT_EQ(obj.AttributeOr("z", ""), "1");
  using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;
  // The list keeps source order and holds the values with their entities already resolved.
  EXPECT_EQ(obj.Attributes(),
            (Pairs{{"name", "Key & Lock"}, {"empty", ""}, {"pos", "1.5 2"}, {"z", "1"}}));
}

TEST(Xml, Utf8TextNamesAndValuesSurviveByteForByte) {
  // The leading byte-order mark must not count as content before the root, and names outside ASCII
  // have to work for elements and attributes alike.
  const std::string text = "\xEF\xBB\xBF<стол ключ=\"日本語\">Grüße 😀 ñ<ä/></стол>";
  auto doc = XmlDocument::Parse(text, "utf8.xml");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.Root().Name(), "стол");
  EXPECT_EQ(doc.Root().Attribute("ключ"), "日本語");
  EXPECT_EQ(doc.Root().InnerText(), "Grüße 😀 ñ");
  EXPECT_EQ(Ids(doc.ElementsByTagName("ä")), (Strings{"ä"}));
}

TEST(Xml, MalformedDocumentsReportSourceLineAndColumn) {
  struct Case {
    const char* name;
    // A std::string, so that the garbage case can pass its length: it starts with a NUL byte,
    // which would end a plain C string at once.
    std::string text;
    int line;
    int column;
    const char* what;  // part of the message
  };
  // Positions are where the parser gave up: at or just after the fault.
  const Case cases[] = {
      {"mismatched end tag", "<a>\n  <b>\n  </c>\n</a>", 3, 5, "mismatch"},
      {"unclosed at the end", "<a>\n<b>", 2, 3, "mismatch"},
      {"empty document", "", 1, 1, "No document element"},
      {"only whitespace", "  \n  ", 2, 3, "No document element"},
      {"unquoted attribute", "<a>\n<b x=1/></a>", 2, 6, "attribute"},
      {"stray less-than", "<a>1 < 2</a>", 1, 7, "tag type"},
      {"cut inside a tag", "<a><b", 1, 5, "start element"},
      {"second root", "<a/>\n  <b/>", 2, 4, "second root element <b>"},
      {"repeated attribute", "<a>\n <b x='1' x='2'/></a>", 2, 3, "attribute 'x' repeated"},
      // Columns count characters: three two-byte letters then the error.
      {"column after UTF-8", "<a>\n<ж>жжж</a>", 2, 9, "mismatch"},
      {"column after a byte order mark", "\xEF\xBB\xBF<a></b>", 1, 6, "mismatch"},
      {"CRLF line ends", "<a>\r\n\r\n</b>", 3, 3, "mismatch"},
      {"binary garbage", std::string("\x00\xff\xfe<", 4), 1, 5, ""},
  };
  // Lines and columns both count from 1. In "  </c>" the mismatch is reported at column 5, on the
  // name after "</". A repeated attribute is reported at the name of its element, not at the
  // second attribute. A byte-order mark takes no column: in the marked "<a></b>" the b is at 6.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = XmlDocument::Parse(c.text, "levels/broken.xml");
    ASSERT_FALSE(doc.ok());
    std::string prefix = "levels/broken.xml:" + std::to_string(c.line) + ":" +
                         std::to_string(c.column) + ": ";
    EXPECT_EQ(doc.error().rfind(prefix, 0), 0u)
        << "expected '" << prefix << "...', got '" << doc.error() << "'";
    // An empty c.what is found in any message, so the garbage case checks only the position.
    EXPECT_NE(doc.error().find(c.what), std::string::npos) << doc.error();
    EXPECT_FALSE(doc.Root());
    EXPECT_TRUE(doc.ElementsByTagName("*").empty());
    EXPECT_EQ(doc.Root().InnerText(), "") << "a null element answers empty";
  }
}

TEST(Xml, NoPrefixOrMutationOfADocumentCrashesTheParser) {
  const std::string good = "<?xml version=\"1.0\"?>\n<!-- level -->\n"
                           "<level name=\"Hafen &amp; Kai\">\n"
                           "  <item id=\"1\" pos=\"1.5 -2\"><![CDATA[x]]>Text &#x263A;</item>\n"
                           "  <item id=\"2\"/>\n</level>\n";
  // The whole message has to match, and the dot doesn't match a line break, so an error must fit
  // on one line and carry a position.
  const std::regex error(R"(fuzz\.xml:\d+:\d+: .+)");
  auto check = [&](const std::string& text) {
    auto doc = XmlDocument::Parse(text, "fuzz.xml");
    // Damaged text may still be valid XML, so both outcomes are accepted. A parsed tree is walked
    // so that a badly linked one would show.
    if (doc.ok()) {
      (void)doc.Root().InnerText();
      (void)doc.ElementsByTagName("*").size();
    } else {
      EXPECT_TRUE(std::regex_match(doc.error(), error)) << doc.error();
    }
  };
  // Cuts the document after each byte, from nothing at all to the full text.
  for (size_t n = 0; n <= good.size(); ++n) check(good.substr(0, n));
  // A fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::string text = good;
    // Replaces up to three bytes, as positions may coincide, with values from 0 to 255, so NUL
    // bytes and broken UTF-8 occur too.
    for (int k = 0; k < 3; ++k) text[rng() % text.size()] = static_cast<char>(rng() % 256);
    check(text);
  }
}

// A recursive walk would need a stack frame for each of the 100000 levels. Parsing, searching and
// collecting text all have to cope with that depth, and so does destroying the document at the
// end.
TEST(Xml, DeepNestingParsesWithoutExhaustingTheStack) {
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<n>";
  text += "core";
  for (int i = 0; i < kDepth; ++i) text += "</n>";
  auto doc = XmlDocument::Parse(text, "deep.xml");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.ElementsByTagName("n").size(), static_cast<size_t>(kDepth));
  EXPECT_EQ(doc.Root().InnerText(), "core");
}

TEST(Xml, ElementsStayValidWhenTheDocumentMoves) {
  auto doc = XmlDocument::Parse("<a><b id=\"x\"/></a>", "move.xml");
  XmlElement b = doc.Root().Children().at(0);
  XmlDocument moved = std::move(doc);
  // b was taken before the move. Its location includes the file name, so the name must stay
  // reachable as well as the nodes.
  EXPECT_EQ(b.Attribute("id"), "x");
  EXPECT_EQ(b.Location(), "move.xml:1");
  EXPECT_EQ(moved.Root().Children().at(0), b);
}

}  // namespace
}  // namespace eng
