/*
 * Feeds short descriptor texts to a DescParser subclass that writes down what it is told, then
 * compares that record with the expected commands, line numbers and errors. Load writes the text
 * to desc.txt, sets the separators and runs the direct or the buffered loader, which calls back
 * into HandleCommand and Error. The conversion tests skip the file: Define fills the parser's
 * defines, Arg tokenizes one line, and the DataTo methods resolve the result. One parser serves a
 * whole test, so its records pile up until the test clears them.
 */
#include "framework/foundation/DescParser.h"

#include "framework/app/ViloAppBase.h"

#include <string>
#include <vector>

#include "hostkit/testing/Testing.h"

namespace {

using Vilo::DataElement;
using Vilo::ListDataElement;
using Vilo::SingleDataElement;

// Records every command as descriptor text, with its line, and every error.
class RecordingParser : public Vilo::DescParser {
public:
    bool HandleCommand(const ListDataElement& params) override
    {
        commands.push_back(DataElementToString(&params, false));
        lines.push_back(commandLine);
        // False is returned for the command whose whole text is "Stop", which lets a test end a
        // load from inside the handler.
        return commands.back() != L"Stop";
    }

    bool Error(const std::wstring& message) override
    {
        errors.push_back(message);
        return false;
    }

    void Define(const std::wstring& name, const std::wstring& text)
    {
        // The value goes through the real tokenizer, so "(5 6)" becomes a list element and "12" a
        // single one. Text that gives more than one argument fails the assertion and defines
        // nothing.
        ListDataElement list;
        ASSERT_TRUE(ParseToList(text, &list, false, nullptr));
        ASSERT_EQ(list.elements.size(), 1u);
        Undefine(name);
        // The tokenized element goes away with the local list, so a copy is stored. The map holds
        // raw pointers that this class deletes, which is why an older value is dropped first.
        defines[name] = list.elements[0]->Duplicate();
    }

    void Undefine(const std::wstring& name)
    {
        auto it = defines.find(name);
        if (it != defines.end()) {
            delete it->second;
            defines.erase(it);
        }
    }

    ~RecordingParser() override
    {
        for (auto& entry : defines)
            delete entry.second;
    }

    // The first argument of a command line, tokenized.
    DataElement* Arg(const std::wstring& line)
    {
        // The result points into args, which the next call clears, so use it before calling Arg
        // again. A line without arguments gives null.
        args.Clear();
        EXPECT_TRUE(ParseToList(line, &args, false, nullptr));
        return args.elements.empty() ? nullptr : args.elements[0];
    }

    std::vector<std::wstring> commands;
    std::vector<int> lines;
    std::vector<std::wstring> errors;
    ListDataElement args;
};

class DescParserTest : public hostkit::testing::HostTest {
protected:
    bool Load(const std::string& text, bool buffered = false, int separators = Vilo::DescParser::SeparatorSemicolon)
    {
        roots.WriteContent("desc.txt", text);
        // Set on every load, so a case never inherits the separators of the one before it.
        parser.separators = separators;
        return buffered ? parser.LoadDescriptorBuffered("desc.txt") : parser.LoadDescriptor("desc.txt");
    }

    Vilo::ViloAppBase app; // initialises the file driver's folders
    RecordingParser parser;
};

TEST_F(DescParserTest, CollectsCommands)
{
    // With separators 1 a semicolon ends a command and a line break is mere space. With 2 the line
    // end does, unless the next line is indented, and "Next;x" stays whole. A # inside a command
    // is ordinary text, but a # line between "Cmd a" and an indented "b" closes the first command,
    // so "b" becomes a command of its own.
    const struct {
        std::string text;
        int separators;
        std::vector<std::wstring> commands;
    } cases[] = {
        { "\n\n# only a comment;\n   # another\n", 1, {} },
        { "Cmd a # b;", 1, { L"Cmd a # b" } },
        { "Cmd a;b", 1, { L"Cmd a", L"b" } },
        { "Cmd 'a;b';", 1, { L"Cmd 'a;b'" } },
        { "Cmd a\n  b\n c;", 1, { L"Cmd a b c" } },
        { "Cmd a\r\n b;\r\n", 1, { L"Cmd a b" } },
        { "Cmd a\n  b\nNext;x\n", 2, { L"Cmd a b", L"Next;x" } },
        { "Cmd a\n   \nNext\n", 2, { L"Cmd a", L"Next" } },
        { "Cmd a\n#  note\n  b\n", 2, { L"Cmd a", L"b" } },
        { "Cmd (1, 2, (3 4)) k=v;", 1, { L"Cmd (1, 2, (3, 4)) k=v" } },
        { "Cmd x (1);", 1, { L"Cmd x (1)" } },
        { "Cmd a=b=c k = (1 2);", 1, { L"Cmd a=b=c k=(1, 2)" } },
        { "Cmd a \\b \"q\\\"x\";", 1, { L"Cmd a\\b \"q\\\"x\"" } },
    };
    for (const auto& c : cases) {
        parser.commands.clear();
        EXPECT_TRUE(Load(c.text, false, c.separators)) << c.text;
        EXPECT_EQ(parser.commands, c.commands) << c.text;
        EXPECT_TRUE(parser.errors.empty()) << c.text;
    }
}

TEST_F(DescParserTest, ReportsEachFailure)
{
    const struct {
        std::string text;
        std::wstring error;
    } cases[] = {
        { "Cmd x(1);", L"Unexpected List Start" },
        { "Cmd );", L"Unexpected List End" },
        { "Cmd (1 2;", L"Unterminated List" },
        { "Cmd 'abc", L"Unterminated Single Quotes" },
        { "Cmd \"abc", L"Unterminated Double Quotes" },
        { "(1 2) x;", L"Missing Command" },
        { "Cmd \xC0\x80;", L"Invalid Character" },
        { "Cmd " + std::string(100000, '(') + std::string(100000, ')') + ";", L"Lists Nested Too Deeply" },
    };
    for (const auto& c : cases) {
        parser.errors.clear();
        parser.commands.clear();
        // The UTF-8 mark makes C0 80 a malformed sequence; without a mark the bytes would be read
        // as two characters. The literal is split after the mark because the F of "First" would
        // otherwise continue the hex escape. Messages show 40 characters, since one case is over
        // 200,000 long.
        EXPECT_FALSE(Load("\xEF\xBB\xBF" "First;\n" + c.text + "\nLast;")) << c.text.substr(0, 40);
        EXPECT_EQ(parser.errors, std::vector<std::wstring> { c.error }) << c.text.substr(0, 40);
        EXPECT_EQ(parser.commands, std::vector<std::wstring> { L"First" }) << "the load stops at the failure";
    }

    parser.errors.clear();
    EXPECT_FALSE(parser.LoadDescriptor("missing.txt"));
    EXPECT_EQ(parser.errors, std::vector<std::wstring> { L"Unable to open file: missing.txt" });

    parser.commands.clear();
    EXPECT_FALSE(Load("A;Stop;B;"));
    EXPECT_EQ(parser.commands, (std::vector<std::wstring> { L"A", L"Stop" })) << "a failing handler stops the load";
}

TEST_F(DescParserTest, ListsUpToTheLimitAreAccepted)
{
    // The exact limit must still pass; a check that refuses one level too early fails here.
    const int depth = Vilo::DescParser::kMaxListDepth;
    EXPECT_TRUE(Load("Cmd " + std::string(depth, '(') + "x" + std::string(depth, ')') + ";"));
    ASSERT_EQ(parser.commands.size(), 1u);
    EXPECT_TRUE(parser.errors.empty());
}

TEST_F(DescParserTest, TracksTheLineOfEachCommand)
{
    EXPECT_TRUE(Load("A;\n\nB\n;C;"));
    EXPECT_EQ(parser.commands, (std::vector<std::wstring> { L"A", L"B", L"C" }));
    EXPECT_EQ(parser.lines, (std::vector<int> { 1, 3, 4 }));
    // Both fields are reset once the load is over, so a handler has to read them during its call.
    EXPECT_EQ(parser.commandLine, 0);
    EXPECT_TRUE(parser.command.empty());
}

TEST_F(DescParserTest, BufferedLoadHandlesCommandsAfterReading)
{
    EXPECT_TRUE(Load("A 1;\nB 2;", true));
    EXPECT_EQ(parser.commands, (std::vector<std::wstring> { L"A 1", L"B 2" }));
    EXPECT_EQ(parser.lines, (std::vector<int> { 1, 2 }));

    parser.commands.clear();
    // "A;" is complete before the bad byte FF. The direct loader would already have handled it, as
    // it does "First" in the failure test.
    EXPECT_FALSE(Load("\xEF\xBB\xBF" "A;\xFF;", true));
    EXPECT_TRUE(parser.commands.empty()) << "a read failure handles no command";
}

TEST_F(DescParserTest, OddLengthUtf16FileEnds)
{
    // The length is given because the text holds zero bytes, and "d" starts a new literal so that
    // it is not read as a hex digit. The final X is half a unit: it ends the input, which
    // completes Cmd without a separator.
    EXPECT_TRUE(Load(std::string("\xFF\xFE" "C\x00m\x00" "d\x00" "X", 9)));
    EXPECT_EQ(parser.commands, std::vector<std::wstring> { L"Cmd" });
}

TEST_F(DescParserTest, Unquotes)
{
    // The last character goes together with the opening quote, whatever it is: 'open gives ope.
    // Inside, \' and a doubled quote between letters both give one quote, and text without an
    // opening quote is returned as it is.
    const struct {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        { L"plain", L"plain" },
        { L"'a\\'b'", L"a'b" },
        { L"'x\\ny\\tz'", L"x\ny\tz" },
        { L"'it''s'", L"it's" },
        { L"''''", L"''" },
        { L"\"a'b\"", L"a'b" },
        { L"'", L"" },
        { L"'open", L"ope" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parser.Unquote(c.in), c.out) << c.in;
}

TEST_F(DescParserTest, ConvertsArguments)
{
    // The names are defined in upper case and looked up below as "twelve", "a" and "Pair", so
    // resolution has to ignore case.
    parser.Define(L"TWELVE", L"12");
    parser.Define(L"A", L"q");
    parser.Define(L"PAIR", L"(5 6)");

    int n = -1;
    EXPECT_TRUE(parser.DataToInt(parser.Arg(L"\"12\""), &n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(parser.DataToInt(parser.Arg(L"twelve"), &n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(parser.DataToInt(parser.Arg(L"12x"), &n));
    EXPECT_FALSE(parser.DataToInt(parser.Arg(L"(1)"), &n));
    EXPECT_FALSE(parser.DataToInt(parser.Arg(L"k=1"), &n));

    std::wstring text;
    EXPECT_FALSE(parser.DataToString(parser.Arg(L"pair"), &text)) << "a defined list is no string";

    std::vector<std::wstring> strings;
    // The bare a resolves to q, the quoted text loses its quotes, and the number is kept as text.
    EXPECT_TRUE(parser.DataToStringVector(parser.Arg(L"(a 'b c' 3)"), &strings));
    EXPECT_EQ(strings, (std::vector<std::wstring> { L"q", L"b c", L"3" }));
    EXPECT_TRUE(parser.DataToStringVector(parser.Arg(L"Pair"), &strings));
    EXPECT_EQ(strings, (std::vector<std::wstring> { L"5", L"6" }));
    // The nested list makes the whole conversion fail, and the 1 before it is not kept.
    EXPECT_FALSE(parser.DataToStringVector(parser.Arg(L"(1 (2))"), &strings));
    EXPECT_TRUE(strings.empty());
    // The conversions refused so far leave no error behind; the undefined bare name that follows
    // does.
    EXPECT_TRUE(parser.errors.empty());
    EXPECT_FALSE(parser.DataToStringVector(parser.Arg(L"(b)"), &strings));
    EXPECT_EQ(parser.errors, std::vector<std::wstring> { L"Unable to Dereference \"b\"" });

    std::vector<int> ints;
    // Unlike the string version, this one keeps what it converted before the failure: 'x' stops
    // it, and 4 is not reached.
    EXPECT_FALSE(parser.DataToIntVector(parser.Arg(L"(1 2 'x' 4)"), &ints));
    EXPECT_EQ(ints, (std::vector<int> { 1, 2 }));
    std::vector<double> doubles;
    EXPECT_TRUE(parser.DataToDoubleVector(parser.Arg(L"(1.5 -2)"), &doubles));
    EXPECT_EQ(doubles, (std::vector<double> { 1.5, -2 }));

    ListDataElement list;
    EXPECT_TRUE(parser.DataToList(parser.Arg(L"pair"), &list));
    EXPECT_EQ(parser.DataElementToString(&list, true), L"(5, 6)");
    // Names are resolved inside nested lists too.
    EXPECT_TRUE(parser.DataToList(parser.Arg(L"(twelve (a))"), &list));
    EXPECT_EQ(parser.DataElementToString(&list, true), L"(12, (q))");
    EXPECT_FALSE(parser.DataToList(parser.Arg(L"a"), &list));
}

TEST_F(DescParserTest, NestedDefinesStayWithinTheDepthLimit)
{
    // Each round wraps the previous value in one more list: (l0) resolves to ((x)), which becomes
    // L1, and (l1) then gives (((x))). The text handed to the tokenizer stays one level deep, so
    // the limit must be enforced while names are resolved. The 200 merely bounds the loop.
    parser.Define(L"L0", L"(x)");
    ListDataElement resolved;
    int level = 0;
    for (; level < 200; ++level) {
        if (!parser.DataToList(parser.Arg(L"(l" + std::to_wstring(level) + L")"), &resolved))
            break;
        parser.Undefine(L"L" + std::to_wstring(level + 1));
        // A copy is stored because resolved is filled again in the next round; the parser's
        // destructor deletes it.
        parser.defines[L"L" + std::to_wstring(level + 1)] = resolved.Duplicate();
    }
    EXPECT_LT(level, Vilo::DescParser::kMaxListDepth);
    EXPECT_EQ(parser.errors, std::vector<std::wstring> { L"Lists Nested Too Deeply" });
}

TEST(DescParserCompare, ComparesWithoutCase)
{
    EXPECT_EQ(Vilo::wcscasecmp_prime(L"SetCharMap", L"setcharmap"), 0);
    EXPECT_LT(Vilo::wcscasecmp_prime(L"abc", L"ABD"), 0);
    // At the first difference the result is the character distance: b against the terminating zero
    // leaves the value of b itself.
    EXPECT_EQ(Vilo::wcscasecmp_prime(L"ab", L"a"), 'b');
    EXPECT_EQ(Vilo::wcscasecmp_prime(L"", L""), 0);
}

} // namespace
