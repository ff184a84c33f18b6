/*
 * Feeds small documents to XMLParser and compares the items it returns, and the error it stops
 * with, against expected text. Describe turns an item into one string, ParseAll gathers those
 * strings until NextElement returns false, and Parse does the same for a document held in memory.
 * Tables of cases cover well-formed and malformed input; the remaining tests look at attribute
 * storage, boolean reading and files in different encodings.
 */
#include "framework/foundation/XMLParser.h"

#include "framework/app/ViloAppBase.h"

#include <string>
#include <vector>

#include "hostkit/testing/Testing.h"

namespace {

using Vilo::XMLElement;
using Vilo::XMLParser;

// One item as text: "S a{b=1,c=2}", "E a", "T one two", "I xml| v" with the
// section in front when it is not empty ("a/b: S c").
std::wstring Describe(const XMLElement& element)
{
    // Indexed by element.type, so the letters must stay in the order of that enum, with an entry
    // for each value it can hold.
    static const wchar_t* const kinds[] = { L"N", L"S", L"E", L"T", L"I", L"C" };
    std::wstring out = element.section.empty() ? L"" : element.section + L": ";
    out += kinds[element.type] + std::wstring(L" ") + element.value;
    if (element.type == XMLElement::Instruction)
        out += L"|" + element.instruction;
    if (!element.attributeOrder.empty()) {
        out += L"{";
        // Follows attributeOrder instead of the attributes container, so the text shows the order
        // in the document. A repeated name keeps its first place but takes the last value: k=1 k=2
        // j=3 reads as {k=2,j=3}.
        for (auto it : element.attributeOrder)
            out += (out.back() == L'{' ? L"" : L",") + it->first + L"=" + it->second;
        out += L"}";
    }
    return out;
}

struct Parsed {
    std::vector<std::wstring> items;
    std::wstring error; // empty when the document ended normally
};

Parsed ParseAll(XMLParser& parser)
{
    // Items read before a failure are kept, which lets callers check how far the parser got.
    Parsed parsed;
    XMLElement element;
    // The bound of 1000 ends the test if NextElement never returns false. One element is reused
    // for all calls, so the parser has to clear it each time, or an end item would still show the
    // attributes of its start.
    for (int guard = 0; guard < 1000 && parser.NextElement(&element); ++guard)
        parsed.items.push_back(Describe(element));
    // NextElement returns false both at a normal end and on an error; HasFailed tells the two
    // apart.
    if (parser.HasFailed())
        parsed.error = parser.GetErrorText();
    return parsed;
}

Parsed Parse(const std::wstring& text)
{
    XMLParser parser;
    parser.SetStringSource(text);
    return ParseAll(parser);
}

using Items = std::vector<std::wstring>;

TEST(XMLParserTest, ReadsItems)
{
    // A self-closing tag gives a start and an end item. The section of a start item names only its
    // parents, while that of an end item includes the element itself. Runs of blanks in text
    // shrink to one and the outer ones go, except between quotes. Input that stops after a
    // complete tag is a normal end, even with the element still open.
    const struct {
        std::wstring text;
        Items items;
    } cases[] = {
        { L"<a/>", { L"S a", L"a: E a" } },
        { L"<a />", { L"S a", L"a: E a" } },
        { L"<a b=\"1\"/>", { L"S a{b=1}", L"a: E a" } },
        { L"<a b=\"1\" />", { L"S a{b=1}", L"a: E a" } },
        { L"<a b=1/>", { L"S a{b=1}", L"a: E a" } },
        { L"<a b/>", { L"S a{b=}", L"a: E a" } },
        { L"<a b = \"1\" c=2 d>", { L"S a{b=1,c=2,d=}" } },
        { L"<a b=\"\" c>", { L"S a{b=,c=}" } },
        { L"<a k=1 k=2 j=3>", { L"S a{k=2,j=3}" } },
        { L"<a><b>  one   two  </b></a>", { L"S a", L"a: S b", L"a/b: T one two", L"a/b: E b", L"a: E a" } },
        { L"<t>say \"a  <  b\"</t>", { L"S t", L"t: T say \"a  <  b\"", L"t: E t" } },
        { L"<!-- note --><a/>", { L"S a", L"a: E a" } },
        { L"<!--note-->", { L"S !--note--" } },
        { L"<?xml version=\"1.0\"?>\n<a/>", { L"I xml| version=\"1.0\"", L"S a", L"a: E a" } },
        { L"<?go?>", { L"I go|" } },
        { L"<a\tb\n=\r1>", { L"S a{b=1}" } },
        { L"<t>x &lt;&amp; y</t>", { L"S t", L"t: T x <& y", L"t: E t" } },
        { L"  \n ", {} },
        { L"", {} },
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.items, c.items) << c.text;
        EXPECT_EQ(parsed.error, L"") << c.text;
    }
}

TEST(XMLParserTest, QuotedValuesKeepEqualsAndSlash)
{
    // A slash inside quotes never closes the element, so the first and last cases give no end
    // item. The last also shows that a bare quoted slash is not listed as an attribute.
    const struct {
        std::wstring text;
        Items items;
    } cases[] = {
        { L"<a b=\"x=y\">", { L"S a{b=x=y}" } },
        { L"<a p=\"x/\"></a>", { L"S a{p=x/}", L"a: E a" } },
        { L"<a p=\"x/\"/>", { L"S a{p=x/}", L"a: E a" } },
        { L"<a u=\"http://h/p?q=1&amp;r=2\"/>", { L"S a{u=http://h/p?q=1&r=2}", L"a: E a" } },
        { L"<a \"/\">", { L"S a" } },
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.items, c.items) << c.text;
        EXPECT_EQ(parsed.error, L"") << c.text;
    }
}

TEST(XMLParserTest, KeepsDecodedAndEncodedAttributes)
{
    // Each attribute is stored twice, once with its entities decoded and once as written, and both
    // forms are reached by the same name.
    XMLParser parser;
    parser.SetStringSource(L"<a t=\"&lt;&amp;\" />");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.attributes[L"t"], L"<&");
    EXPECT_EQ(element.encodedAttributes[L"t"], L"&lt;&amp;");
    // An ASSERT, because calling front() on an empty container is undefined.
    ASSERT_EQ(element.encodedAttributeOrder.size(), 1u);
    EXPECT_EQ(element.encodedAttributeOrder.front()->first, L"t");
}

TEST(XMLParserTest, FailsOnMalformedDocuments)
{
    const struct {
        std::wstring text;
        // Items delivered before the error. For <a><b></c></a> these are the two starts; for
        // <a>text it is only the start, as the text itself runs into the end of input.
        size_t itemsBefore;
        std::wstring error;
    } cases[] = {
        { L"<a><b></c></a>", 2, L"End 'c' Doesn't Match Start 'b'" },
        { L"</a>", 0, L"Unexpected End" },
        { L"<a p=\"x/\"/></a>", 2, L"Unexpected End" },
        { L"<a>text", 1, L"Unexpected End of File" },
        { L"<a b=\"1", 0, L"Unexpected End of File" },
        { L"<!-- open", 0, L"Unexpected End of File" },
        { L"<?pi", 0, L"Unexpected End of File" },
        { L"<a <b>", 0, L"Unexpected '<'" },
        { L"<a>1 > 2</a>", 1, L"Unexpected '>'" },
        { L"<a\x01>", 0, L"Illegal Character" },
        { L"text \x02", 0, L"Illegal Character" },
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.items.size(), c.itemsBefore) << c.text;
        EXPECT_EQ(parsed.error, c.error) << c.text;
    }
}

TEST(XMLParserTest, ReadsAttributeBooleans)
{
    XMLParser parser;
    // A name without a value counts as true, letter case is ignored, and a word that is neither
    // true nor false, such as yes, gives the default. The defaults passed for e, k1, k2 and k4 are
    // the opposite of the expected result, so falling back to them would show.
    parser.SetStringSource(L"<a e k1=TRUE k2=0 k3=yes k4=False>");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_TRUE(element.GetAttributeBool(L"e", false));
    EXPECT_TRUE(element.GetAttributeBool(L"k1", false));
    EXPECT_FALSE(element.GetAttributeBool(L"k2", true));
    EXPECT_FALSE(element.GetAttributeBool(L"k3", false));
    EXPECT_TRUE(element.GetAttributeBool(L"k3", true));
    EXPECT_FALSE(element.GetAttributeBool(L"k4", true));
    EXPECT_FALSE(element.GetAttributeBool(L"missing", false));
}

TEST(XMLParserTest, NameSlashIsStoredButNotListed)
{
    XMLParser parser;
    XMLElement element;
    EXPECT_TRUE(parser.AddAttribute(&element, L"/", L""));
    EXPECT_TRUE(parser.AddAttribute(&element, L"a", L"1"));
    // The result tells whether the name was new, not whether the call worked: a repeat returns
    // false but still overwrites the value.
    EXPECT_FALSE(parser.AddAttribute(&element, L"a", L"2"));
    EXPECT_EQ(element.attributes.size(), 2u);
    ASSERT_EQ(element.attributeOrder.size(), 1u);
    EXPECT_EQ(element.attributeOrder.front()->second, L"2");
}

// The app member is built after the HostTest base and destroyed before it, anew for each test.
class XMLParserFileTest : public hostkit::testing::HostTest {
protected:
    Vilo::ViloAppBase app; // initialises the file driver's folders
};

TEST_F(XMLParserFileTest, ReadsFilesOfAnyEncoding)
{
    // The explicit length is needed because the text contains zero bytes, at which a plain C
    // string would end. The 10 bytes are the UTF-16 little-endian mark and two for each character
    // of <a/>.
    roots.WriteContent("p.xml", std::string("\xFF\xFE<\0a\0/\0>\0", 10));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("p.xml"));
    EXPECT_EQ(ParseAll(parser).items, (Items { L"S a", L"a: E a" }));

    // After the UTF-8 mark, \xC3 announces a two-byte character, but < follows, so the sequence is
    // broken.
    roots.WriteContent("bad.xml", "\xEF\xBB\xBF<a>\xC3</a>");
    XMLParser bad;
    ASSERT_TRUE(bad.OpenFile("bad.xml"));
    EXPECT_EQ(ParseAll(bad).error, L"Illegal Character");

    // A failed open returns false and also puts the parser in the failed state, with the file name
    // in the message.
    XMLParser missing;
    EXPECT_FALSE(missing.OpenFile("none.xml"));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file none.xml");
}

} // namespace
