/*
 * Reads a descriptor text as a series of commands and turns each into a tree of tokens and lists.
 * Load opens the source and calls CollectCommand until the input ends; ParseDescriptorLine builds
 * the tree through ParseList and hands it to HandleCommand. Tokens keep their quotes and
 * backslashes through that stage, while GetValues and DataToString later strip them and look names
 * up in defines. Lists own their elements and tokens own their '=' value, so resolved results are
 * deep copies. Nesting is limited in both parsing and resolving, because the trees are walked
 * recursively.
 */
#include "framework/foundation/DescParser.h"

#include <algorithm>
#include <cwctype>

#include "framework/foundation/Common.h"

namespace Vilo {

static const wchar_t* const kTooDeep = L"Lists Nested Too Deeply";

DataElement::~DataElement() = default;

SingleDataElement::SingleDataElement()
    : value(nullptr)
{
}

SingleDataElement::SingleDataElement(const std::wstring& text)
    : text(text)
    , value(nullptr)
{
}

SingleDataElement::~SingleDataElement()
{
    delete value;
}

// Copies the '=' value as well, since each token deletes its own.
DataElement* SingleDataElement::Duplicate() const
{
    SingleDataElement* copy = new SingleDataElement(text);
    if (value != nullptr)
        copy->value = value->Duplicate();
    return copy;
}

ListDataElement::ListDataElement()
{
    isList = true;
}

ListDataElement::ListDataElement(const ListDataElement& other)
    : DataElement(other)
{
    elements.reserve(other.elements.size());
    for (const DataElement* element : other.elements)
        elements.push_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    if (this != &other) {
        // The copy is made before Clear because other may sit inside this very list and would be
        // freed with it. The swap then hands the new elements over without another copy.
        ListDataElement copy(other);
        Clear();
        elements.swap(copy.elements);
    }
    return *this;
}

ListDataElement::~ListDataElement()
{
    Clear();
}

DataElement* ListDataElement::Duplicate() const
{
    return new ListDataElement(*this);
}

void ListDataElement::Clear()
{
    for (DataElement* element : elements)
        delete element;
    elements.clear();
}

// The list nesting of an element (a token counts 0, a token's '=' value
// included), counted no further than limit + 1.
static int NestingDepth(const DataElement* element, int limit)
{
    // Stops the recursion just past the limit, which is enough to tell that the depth is too
    // great. "(1, (2, 3))" counts 2.
    if (limit < 0)
        return 0;
    if (!element->isList) {
        const DataElement* value = static_cast<const SingleDataElement*>(element)->value;
        return value != nullptr ? NestingDepth(value, limit) : 0;
    }
    int deepest = 0;
    for (const DataElement* child : static_cast<const ListDataElement*>(element)->elements)
        deepest = std::max(deepest, NestingDepth(child, limit - 1));
    return deepest + 1;
}

// An unchecked cast: the caller must have seen that isList is false.
static const SingleDataElement* AsSingle(const DataElement* element)
{
    return static_cast<const SingleDataElement*>(element);
}

static std::wstring DereferenceMessage(const std::wstring& name)
{
    return L"Unable to Dereference \"" + name + L"\"";
}

DescParser::DescParser()
    : separators(SeparatorSemicolon)
    , commandLine(0)
{
}

DescParser::~DescParser() = default;

// Load and CollectCommand pass this result on as the outcome of a failed open or read, whereas the
// parsing and resolving functions ignore it and return false themselves.
bool DescParser::Error(const std::wstring&)
{
    return false;
}

DataElement* DescParser::Dereference(const std::wstring& name)
{
    // Names match in any case because the lookup key is upper case, so defines have to be stored
    // under upper-case keys. The element returned still belongs to the map.
    auto it = defines.find(StringToUpper(name));
    return it != defines.end() ? it->second : nullptr;
}

bool DescParser::LoadDescriptor(const std::string& path)
{
    return Load(path, false);
}

bool DescParser::LoadDescriptorBuffered(const std::string& path)
{
    return Load(path, true);
}

// Unbuffered, a command runs as soon as it is read, so those before an error have already taken
// effect. Buffered, all are collected first and a read failure runs none of them. Either way the
// first command that fails ends the run.
bool DescParser::Load(const std::string& path, bool buffered)
{
    commandLine = 0;
    int lineCounter = 0;
    errorText.clear();
    command.clear();
    if (!OpenFile(path))
        return Error(L"Unable to open file: " + StringToWString(path));

    std::vector<std::wstring> commands;
    std::vector<int> commandLines;
    bool result = true;
    bool readFailed = false;
    while (!EndOfFile()) {
        const CollectResult collected = CollectCommand(&lineCounter, &result);
        if (collected == ReadFailed) {
            readFailed = true;
            break;
        }
        // Checked even when the input has ended, so a last command without a separator still runs.
        // Empty ones, as between two semicolons, are skipped.
        if (!command.empty()) {
            if (buffered) {
                commands.push_back(command);
                commandLines.push_back(commandLine);
            } else if (!ParseDescriptorLine(command)) {
                result = false;
                break;
            }
            command.clear();
        }
        // The reader has nothing more even if the file layer disagrees.
        if (collected == InputEnded)
            break;
    }
    command.clear();
    commandLine = 0;
    CloseFile();

    if (buffered && !readFailed) {
        // The saved line and text are put back before each command, so the members describe the
        // one being parsed, just as in the unbuffered run.
        for (size_t i = 0; i < commands.size() && result; ++i) {
            commandLine = commandLines[i];
            command = commands[i];
            result = ParseDescriptorLine(command);
        }
        command.clear();
        commandLine = 0;
    }
    return result;
}

DescParser::CollectResult DescParser::CollectCommand(int* lineCounter, bool* result)
{
    bool inComment = false, inSingle = false, inDouble = false, escaped = false, indented = false;
    // Each call begins as if at a line start, so blanks after a semicolon are dropped and a '#'
    // there opens a comment.
    bool atLineStart = true;
    for (;;) {
        wchar_t ch = 0;
        const int read = GetChar(&ch);
        if (read == CharEndOfInput)
            return InputEnded;
        if (read != CharRead) {
            *result = Error(read == CharInvalid ? L"Invalid Character" : L"Internal Error");
            return ReadFailed;
        }
        if (ch == L'\r')
            continue;
        // Counted before any filtering, so blank and comment lines keep the line numbers right.
        if (ch == L'\n')
            ++*lineCounter;
        if (atLineStart) {
            if (ch == L' ' || ch == L'\t') {
                indented = true;
                continue;
            }
            if (ch == L'\n') {
                indented = false; // a blank line says nothing about the next one
                continue;
            }
            // An unindented character starts the next command. It is pushed back for the following
            // call to read; indented lines continue the current command.
            if ((separators & SeparatorUnindented) && !indented && !command.empty()) {
                PutChar(ch);
                return CommandEnded;
            }
            if (ch == L'#')
                inComment = true;
            atLineStart = false;
        }
        // Has to come before the comment test, which skips the rest of the loop; otherwise the
        // line after a comment would not be seen as a new line.
        if (ch == L'\n') {
            atLineStart = true;
            indented = false;
        }
        if (inComment) {
            if (ch == L'\n')
                inComment = false;
            continue;
        }
        // The backslash is held back until the next character arrives, so that an escaped quote
        // does not close the string. Both are then added, leaving the escape for Unquote to
        // resolve.
        if (ch == L'\\' && (inSingle || inDouble) && !escaped) {
            escaped = true;
            continue;
        }
        if (ch == L'\'' && !escaped && !inDouble) {
            inSingle = !inSingle;
        } else if (ch == L'"' && !escaped && !inSingle) {
            inDouble = !inDouble;
        } else if (ch == L';' && !inSingle && !inDouble && (separators & SeparatorSemicolon)) {
            return CommandEnded;
        }
        if (escaped) {
            command += L'\\';
            escaped = false;
        }
        // Marks the line of the command's first character: after two newlines this gives 3.
        if (command.empty())
            commandLine = *lineCounter + 1;
        command += ch;
    }
}

bool DescParser::ParseDescriptorLine(const std::wstring& line)
{
    // The tree is freed on return, so a handler that wants to keep part of it must duplicate that
    // part.
    ListDataElement list;
    if (!ParseToList(line, &list, false, nullptr))
        return false;
    if (list.elements.empty())
        return true;
    if (list.elements[0]->isList) {
        Error(L"Missing Command");
        return false;
    }
    return HandleCommand(list);
}

// Parsing starts at *position, with null or a negative value meaning the beginning. The place
// reached is written back on failure too.
bool DescParser::ParseToList(const std::wstring& line, ListDataElement* list, bool insideList, int* position)
{
    size_t pos = position != nullptr && *position > 0 ? static_cast<size_t>(*position) : 0;
    const bool ok = ParseList(line, list, insideList, &pos, 0);
    if (position != nullptr)
        *position = static_cast<int>(pos);
    return ok;
}

// Builds tokens character by character. current is the token being extended, tokenDone says that
// the next character starts another, and pending is a token whose '=' still waits for its value.
// For "a=(1, 2) b" the list becomes the value of a, and b is a second element.
bool DescParser::ParseList(const std::wstring& line, ListDataElement* list, bool insideList, size_t* pos, int depth)
{
    if (depth > kMaxListDepth) {
        Error(kTooDeep);
        return false;
    }
    bool inSingle = false, inDouble = false, escaped = false, tokenDone = false;
    SingleDataElement* current = nullptr;
    SingleDataElement* pending = nullptr;
    auto attach = [&](DataElement* element) {
        if (pending != nullptr) {
            delete pending->value;
            pending->value = element;
            pending = nullptr;
        } else {
            list->elements.push_back(element);
        }
    };

    while (*pos < line.size()) {
        const wchar_t ch = line[(*pos)++];
        if (!escaped) {
            // Quotes switch the state but also stay in the token text, which is how IsImmediate
            // and ResolveValues later tell a string from a name.
            if (ch == L'\'' && !inDouble)
                inSingle = !inSingle;
            else if (ch == L'"' && !inSingle)
                inDouble = !inDouble;

            // Here a backslash also works outside quotes: "\(" joins the token as two characters
            // instead of opening a list.
            if (ch == L'\\') {
                escaped = true;
                continue;
            }
            const bool quoted = inSingle || inDouble;
            if (!quoted && ch == L')') {
                if (insideList)
                    return true;
                Error(L"Unexpected List End");
                return false;
            }
            if (!quoted && ch == L'(') {
                // A parenthesis after a blank or '=' starts a new element, but one directly
                // against a token, as in "a(", is an error.
                if (tokenDone) {
                    current = nullptr;
                    tokenDone = false;
                }
                if (current != nullptr) {
                    Error(L"Unexpected List Start");
                    return false;
                }
                ListDataElement* nested = new ListDataElement();
                if (!ParseList(line, nested, true, pos, depth + 1)) {
                    // The nested list belongs to nobody until attach, so it is freed here on
                    // failure.
                    delete nested;
                    return false;
                }
                attach(nested);
                continue;
            }
            if (!quoted && ch == L'=') {
                pending = current;
                tokenDone = true;
                continue;
            }
            if (!quoted && (ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L',')) {
                // The token is only marked as done, not dropped, so that an '=' after the blank
                // still finds it: "a = b" reads like "a=b".
                if (current != nullptr && !current->text.empty())
                    tokenDone = true;
                continue;
            }
            if (tokenDone) {
                current = nullptr;
                tokenDone = false;
            }
        }
        if (current == nullptr) {
            current = new SingleDataElement();
            // Attached while still empty, so the tree owns the token from the start and nothing
            // leaks when a later character fails the parse.
            attach(current);
        }
        if (escaped) {
            current->text += L'\\';
            escaped = false;
        }
        current->text += ch;
    }

    // Open quotes are reported ahead of an open list, since they also hide the closing
    // parenthesis.
    if (inSingle) {
        Error(L"Unterminated Single Quotes");
        return false;
    }
    if (inDouble) {
        Error(L"Unterminated Double Quotes");
        return false;
    }
    if (insideList) {
        Error(L"Unterminated List");
        return false;
    }
    return true;
}

// Judges by the first character alone, so "3abc" counts as a literal too. Other tokens are taken
// as names of defines.
bool DescParser::IsImmediate(const std::wstring& token)
{
    if (token.empty())
        return false;
    const wchar_t c = token[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

// Drops the first and last characters, then resolves doubled quotes and backslash escapes: 'it''s'
// becomes it's, and a backslash before n or t gives a newline or tab. Text without an opening
// quote is returned unchanged.
std::wstring DescParser::Unquote(const std::wstring& token)
{
    if (token.empty() || (token[0] != L'\'' && token[0] != L'"'))
        return token;
    const wchar_t quote = token[0];
    std::wstring out;
    bool lastWasQuote = true;
    bool lastWasSlash = false;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        const wchar_t c = token[i];
        if (lastWasSlash) {
            out += c == L'n' ? L'\n' : c == L't' ? L'\t' : c;
            lastWasSlash = false;
        } else if (c == quote) {
            if (lastWasQuote)
                out += c;
            lastWasQuote = true;
        } else if (c == L'\\') {
            lastWasSlash = true;
            lastWasQuote = false;
        } else {
            out += c;
            lastWasQuote = false;
        }
    }
    return out;
}

bool DescParser::GetValues(ListDataElement* source, ListDataElement* result)
{
    // The result is itself a list, so counting starts at 1.
    return ResolveValues(source, result, 1);
}

// Resolves source into result, which is nested `depth` lists deep. Defines
// may hold earlier defines, so the depth is checked here too: every tree
// stays shallow enough to copy, write and free without exhausting the stack.
bool DescParser::ResolveValues(const ListDataElement* source, ListDataElement* result, int depth)
{
    // source and result must be different lists, as clearing would empty the input before it is
    // read.
    result->Clear();
    for (const DataElement* element : source->elements) {
        if (element->isList) {
            if (depth + 1 > kMaxListDepth) {
                Error(kTooDeep);
                return false;
            }
            ListDataElement* nested = new ListDataElement();
            // Handed to the result before it is filled, so a failure further down leaves it owned
            // and freed with the result.
            result->elements.push_back(nested);
            if (!ResolveValues(static_cast<const ListDataElement*>(element), nested, depth + 1))
                return false;
            continue;
        }
        const std::wstring& text = AsSingle(element)->text;
        if (text.empty())
            continue;
        // Tested before IsImmediate, which accepts quotes as well and would let them stay in the
        // text.
        if (text[0] == L'\'' || text[0] == L'"') {
            result->elements.push_back(new SingleDataElement(Unquote(text)));
        } else if (IsImmediate(text)) {
            result->elements.push_back(new SingleDataElement(text));
        } else {
            const DataElement* defined = Dereference(text);
            if (defined == nullptr) {
                Error(DereferenceMessage(text));
                return false;
            }
            // Adds the define's own nesting to the current depth: at depth 3, a define two lists
            // deep needs 5.
            if (depth + NestingDepth(defined, kMaxListDepth) > kMaxListDepth) {
                Error(kTooDeep);
                return false;
            }
            result->elements.push_back(defined->Duplicate());
        }
    }
    return true;
}

// The outermost list is written as a command, separated by spaces, and inner ones in parentheses
// with commas: foo (1, 2).
std::wstring DescParser::DataElementToString(const DataElement* element, bool nested)
{
    if (!element->isList) {
        const SingleDataElement* single = AsSingle(element);
        std::wstring out = single->text;
        if (single->value != nullptr)
            out += L"=" + DataElementToString(single->value, true);
        return out;
    }
    std::wstring out = nested ? L"(" : L"";
    const std::vector<DataElement*>& elements = static_cast<const ListDataElement*>(element)->elements;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += nested ? L", " : L" ";
        out += DataElementToString(elements[i], true);
    }
    if (nested)
        out += L")";
    return out;
}

// A token that names no define stands for itself here, whereas GetValues reports it as an error.
// Lists and tokens with an '=' value are refused, as is a name defined as a list.
bool DescParser::DataToString(DataElement* element, std::wstring* out)
{
    out->clear();
    if (element->isList || AsSingle(element)->value != nullptr)
        return false;
    const std::wstring& text = AsSingle(element)->text;
    const DataElement* defined = Dereference(text);
    if (defined == nullptr) {
        *out = Unquote(text);
        return true;
    }
    if (defined->isList)
        return false;
    *out = Unquote(AsSingle(defined)->text);
    return true;
}

bool DescParser::DataToInt(DataElement* element, int* out)
{
    *out = 0;
    std::wstring text;
    if (!DataToString(element, &text))
        return false;
    return StringToInt(text, out);
}

// A literal list is resolved into values first. A token must name a defined list, which is read in
// place, its texts taken as they are. On failure out is left empty.
bool DescParser::DataToStringVector(DataElement* element, std::vector<std::wstring>* out)
{
    out->clear();
    ListDataElement values;
    const ListDataElement* source = &values;
    if (element->isList) {
        if (!GetValues(static_cast<ListDataElement*>(element), &values))
            return false;
    } else {
        // An unknown name is reported through Error, but a name defined as something other than a
        // list fails silently.
        const std::wstring& name = AsSingle(element)->text;
        const DataElement* defined = Dereference(name);
        if (defined == nullptr) {
            Error(DereferenceMessage(name));
            return false;
        }
        if (!defined->isList)
            return false;
        source = static_cast<const ListDataElement*>(defined);
    }
    for (const DataElement* value : source->elements) {
        if (value->isList) {
            out->clear();
            return false;
        }
        out->push_back(AsSingle(value)->text);
    }
    return true;
}

// Stops at the first text that does not convert, leaving the values before it in out.
template <typename T, typename Convert>
bool DescParser::DataToVector(DataElement* element, std::vector<T>* out, Convert convert)
{
    out->clear();
    std::vector<std::wstring> texts;
    if (!DataToStringVector(element, &texts))
        return false;
    for (const std::wstring& text : texts) {
        T value{};
        if (!convert(text, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

bool DescParser::DataToIntVector(DataElement* element, std::vector<int>* out)
{
    return DataToVector(element, out, [](const std::wstring& text, int* value) { return StringToInt(text, value); });
}

bool DescParser::DataToDoubleVector(DataElement* element, std::vector<double>* out)
{
    return DataToVector(element, out, [](const std::wstring& text, double* value) { return StringToDouble(text, value); });
}

// An unknown name or one that is no list fails without a call to Error. For a define, out receives
// a deep copy.
bool DescParser::DataToList(DataElement* element, ListDataElement* out)
{
    if (element->isList)
        return GetValues(static_cast<ListDataElement*>(element), out);
    const DataElement* defined = Dereference(AsSingle(element)->text);
    if (defined == nullptr || !defined->isList)
        return false;
    *out = *static_cast<const ListDataElement*>(defined);
    return true;
}

int wcscasecmp_prime(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        const int la = static_cast<int>(std::towlower(static_cast<wint_t>(*a)));
        const int lb = static_cast<int>(std::towlower(static_cast<wint_t>(*b)));
        if (la != lb)
            return la - lb;
        // Reached only when both characters agree, so one test ends both strings. With "ab"
        // against "abc" the loop has already returned 0 - 'c', a negative number.
        if (*a == 0)
            return 0;
    }
}

} // namespace Vilo
