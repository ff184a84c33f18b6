/*
 * Feeds short XML texts to the properties parser and checks what arrives in the application
 * object, or which error text comes back. The fixture owns the application and its Parse helper
 * makes a new buffer and parser for each text, so values pile up across calls within one test
 * while error state does not. The tests cover value formats, repeated ids, error messages, empty
 * documents and what remains after a failure.
 */
#include "framework/foundation/PropertiesParser.h"

#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "hostkit/testing/Testing.h"

namespace {

using Vilo::ViloString;

class PropertiesParserTest : public hostkit::testing::HostTest {
protected:
    // Parses UTF-8 text; the error text, empty on success.
    ViloString Parse(const std::string& utf8)
    {
        Vilo::Buffer buffer;
        buffer.SetData(std::vector<unsigned char>(utf8.begin(), utf8.end()));
        Vilo::PropertiesParser parser(&app);
        const bool ok = parser.ParsePropertiesBuffer(buffer);
        // The return value and the error text must agree: success means an empty text, failure a
        // filled one. The check sits here so that each parse in this file is covered by it.
        EXPECT_EQ(ok, parser.GetErrorText().empty()) << utf8;
        return parser.GetErrorText();
    }

    Vilo::ViloAppBase app;
};

TEST_F(PropertiesParserTest, StoresEveryKindOfValue)
{
    // One document covers a byte order mark, a declaration, a comment and two Properties elements
    // in a row. The bytes C3 A9 are a two-byte UTF-8 character that must arrive as the single
    // character 00E9. " on " and "False" show that Boolean text is trimmed and read without regard
    // to case, and 0x1F that integers may be hexadecimal.
    EXPECT_EQ(Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                    "<!-- settings -->\n"
                    "<Properties>\n"
                    "  <String id=\"title\">Caf\xC3\xA9 &amp; more</String>\n"
                    "  <String id=\"empty\"/>\n"
                    "  <Boolean id=\"on\"> on </Boolean>\n"
                    "  <Boolean id=\"off\">False</Boolean>\n"
                    "  <Integer id=\"n\">0x1F</Integer>\n"
                    "  <Integer id=\"neg\">-12</Integer>\n"
                    "  <Double id=\"d\">-2.50</Double>\n"
                    "  <StringArray id=\"list\"><String>a</String><String>b c</String><String>d</String></StringArray>\n"
                    "  <StringArray id=\"none\"></StringArray>\n"
                    "</Properties>\n"
                    "<Properties><Integer>5</Integer></Properties>"),
        L"");
    EXPECT_EQ(app.GetString("title"), L"Caf\u00E9 & more");
    EXPECT_EQ(app.GetString("empty", L"default"), L"");
    EXPECT_TRUE(app.GetBoolean("on", false));
    EXPECT_FALSE(app.GetBoolean("off", true));
    EXPECT_EQ(app.GetInteger("n", 0), 31);
    EXPECT_EQ(app.GetInteger("neg", 0), -12);
    EXPECT_EQ(app.GetInteger("", 0), 5) << "an element without id names the empty property";
    EXPECT_EQ(app.mDoubleProperties["d"], -2.5);
    EXPECT_EQ(app.mStringVectorProperties["list"], (std::vector<std::wstring> { L"a", L"b c", L"d" }));
    // The count has to come before the next line, because operator[] would create the empty entry
    // itself and hide a missing one.
    EXPECT_TRUE(app.mStringVectorProperties.count("none"));
    EXPECT_TRUE(app.mStringVectorProperties["none"].empty());
}

TEST_F(PropertiesParserTest, LaterFilesOverrideScalarsOnly)
{
    EXPECT_EQ(Parse("<Properties><String id=\"123\">Hello</String><Integer id=\"n\">1</Integer>"
                    "<StringArray id=\"l\"><String>first</String></StringArray></Properties>"),
        L"");
    EXPECT_EQ(Parse("<Properties><String id=\"123\">Bye</String><Integer id=\"n\">2</Integer>"
                    "<StringArray id=\"l\"><String>second</String></StringArray></Properties>"),
        L"");
    EXPECT_EQ(app.GetString("123"), L"Bye");
    // A string whose id is a number is also found in the localised strings under that number.
    // There the first text stays, while the plain property takes the later one.
    EXPECT_EQ(app.mLocalisedStrings.GetString(123, L""), L"Hello");
    EXPECT_EQ(app.GetInteger("n", 0), 2);
    // The second array neither replaces the first nor adds to it.
    EXPECT_EQ(app.mStringVectorProperties["l"], std::vector<std::wstring> { L"first" });
}

TEST_F(PropertiesParserTest, ReportsTheFirstError)
{
    // Each text is paired with the exact message it must give. Boolean errors quote the value in
    // upper case, integer and double errors quote it as written. A minus sign is accepted for
    // integers but a plus sign is not, and doubles have no exponent form. With two bad values the
    // message names the first. A UTF-8 character cut off after its lead byte counts as an
    // unexpected end.
    const struct {
        std::string text;
        const wchar_t* error;
    } cases[] = {
        { "<Properties><Boolean id=\"x\">maybe</Boolean></Properties>", L"Invalid Boolean Value: 'MAYBE'" },
        { "<Properties><Integer id=\"n\">12a</Integer></Properties>", L"Invalid Integer Value: '12a'" },
        { "<Properties><Integer id=\"n\">+5</Integer></Properties>", L"Invalid Integer Value: '+5'" },
        { "<Properties><Double id=\"d\">1e5</Double></Properties>", L"Invalid Double Value: '1e5'" },
        { "<Properties><Colour id=\"c\">1</Colour></Properties>", L"Invalid Section 'Colour'" },
        { "<Settings/>", L"Invalid Section 'Settings'" },
        { "<Properties>loose text</Properties>", L"Element Not Expected 'loose text'" },
        { "stray<Properties/>", L"Element Not Expected 'stray'" },
        { "<Properties><String id=\"s\"><b/></String></Properties>", L"Unexpected Section: 'b'" },
        { "<Properties><StringArray id=\"l\"><Item/></StringArray></Properties>", L"Invalid Section 'Item'" },
        { "<Properties><StringArray id=\"l\">x</StringArray></Properties>", L"Element Not Expected 'x'" },
        { "<Properties><String id=\"s\">cut", L"Unexpected End of File" },
        { "<Properties><String id=\"s\">x</String>", L"Unexpected End of File" },
        { "<Properties><String id=\"s\">x</Integer></Properties>", L"End 'Integer' Doesn't Match Start 'String'" },
        { "<Properties><Boolean id=\"a\">x</Boolean><Boolean id=\"b\">y</Boolean></Properties>",
            L"Invalid Boolean Value: 'X'" },
        { "<Properties><String id=\"s\">\xC3</String></Properties>", L"Unexpected End of File" },
    };
    // The cases share one application, but an error cannot leak into the next case because Parse
    // uses a new parser.
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.error) << c.text;
}

TEST_F(PropertiesParserTest, EmptyDocumentsSucceed)
{
    // The app driver's start values (the update-check texts) are there before any document.
    const auto startValues = app.mStringProperties;
    EXPECT_EQ(Parse(""), L"");
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n  \n"), L"");
    EXPECT_EQ(Parse("<Properties/>"), L"");
    // startValues is a copy taken before the first parse, so this comparison would show a string
    // property added or changed by any of the three texts.
    EXPECT_EQ(app.mStringProperties, startValues);
}

TEST_F(PropertiesParserTest, ValuesBeforeAnErrorStay)
{
    EXPECT_NE(Parse("<Properties><Integer id=\"kept\">4</Integer><Integer id=\"bad\">x</Integer>"
                    "<Integer id=\"later\">5</Integer></Properties>"),
        L"");
    // Values are stored as they are read and are not rolled back. The element after the bad one is
    // not reached, so its lookup falls back to the default.
    EXPECT_EQ(app.GetInteger("kept", 0), 4);
    EXPECT_EQ(app.GetInteger("later", 0), 0);
}

} // namespace
