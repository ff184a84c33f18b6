#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/foundation/EncodingParser.h"

namespace Vilo {

// One argument of a parsed command: a token or a parenthesised list.
class DataElement {
public:
    DataElement() = default;
    virtual ~DataElement();
    // A new deep copy that the caller owns.
    virtual DataElement* Duplicate() const = 0;

    bool isList = false;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

// A token as written (quotes and backslashes kept), with the element written
// after '=' when there was one.
class SingleDataElement : public DataElement {
public:
    SingleDataElement();
    explicit SingleDataElement(const std::wstring& text);
    ~SingleDataElement() override;
    SingleDataElement(const SingleDataElement&) = delete;
    SingleDataElement& operator=(const SingleDataElement&) = delete;
    DataElement* Duplicate() const override;

    std::wstring text;
    DataElement* value; // owned, or null
};

// A list of elements, all owned.
class ListDataElement : public DataElement {
public:
    ListDataElement();
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override;

    // Deletes every element and empties the list.
    void Clear();

    std::vector<DataElement*> elements;
};

// Reads descriptor files: commands made of a command word and arguments
// (words, numbers, quoted strings, parenthesised lists, name=value pairs).
// Each command is tokenized into a list and handed to HandleCommand; the
// DataTo* conversions read arguments, resolving names through defines.
class DescParser : public EncodingParser {
public:
    enum { SeparatorSemicolon = 1, SeparatorUnindented = 2 };

    // Lists nested deeper than this fail instead of exhausting the stack.
    static constexpr int kMaxListDepth = 64;

    DescParser();
    ~DescParser() override;

    // The report hook: every failure with a message comes here. The base
    // ignores the message and returns false.
    virtual bool Error(const std::wstring& message);
    // The element defined under the upper-cased name, or null; the table
    // keeps ownership.
    virtual DataElement* Dereference(const std::wstring& name);
    virtual bool HandleCommand(const ListDataElement& params) = 0;
    virtual bool LoadDescriptor(const std::string& path);
    virtual bool LoadDescriptorBuffered(const std::string& path);

    bool ParseDescriptorLine(const std::wstring& line);
    bool ParseToList(const std::wstring& line, ListDataElement* list, bool insideList, int* position);
    bool IsImmediate(const std::wstring& token);
    std::wstring Unquote(const std::wstring& token);
    bool GetValues(ListDataElement* source, ListDataElement* result);
    std::wstring DataElementToString(const DataElement* element, bool nested);
    bool DataToString(DataElement* element, std::wstring* out);
    bool DataToInt(DataElement* element, int* out);
    bool DataToStringVector(DataElement* element, std::vector<std::wstring>* out);
    bool DataToList(DataElement* element, ListDataElement* out);
    bool DataToIntVector(DataElement* element, std::vector<int>* out);
    bool DataToDoubleVector(DataElement* element, std::vector<double>* out);

    int separators;
    std::wstring errorText;
    int commandLine;
    std::wstring command;
    std::map<std::wstring, DataElement*> defines; // owned by the subclass

private:
    enum CollectResult { CommandEnded, InputEnded, ReadFailed };

    // Collects the characters of one command into `command`; lineCounter
    // counts the line feeds read. On ReadFailed, *result holds what Error
    // returned for the read failure.
    CollectResult CollectCommand(int* lineCounter, bool* result);
    bool Load(const std::string& path, bool buffered);
    bool ResolveValues(const ListDataElement* source, ListDataElement* result, int depth);
    bool ParseList(const std::wstring& line, ListDataElement* list, bool insideList, size_t* position, int depth);
    template <typename T, typename Convert>
    bool DataToVector(DataElement* element, std::vector<T>* out, Convert convert);
};

// Compares two wide C strings without regard to case; 0 when equal.
int wcscasecmp_prime(const wchar_t* a, const wchar_t* b);

} // namespace Vilo
