#include "framework/foundation/XMLParser.h"

#include <cwctype>

namespace Vilo {

static bool EndsWith(const ViloString& text, const wchar_t* tail)
{
    const ViloString end(tail);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

XMLElement::XMLElement()
    : type(None)
{
}

XMLElement::~XMLElement() = default;

bool XMLElement::GetAttributeBool(const ViloString& name, bool defaultValue)
{
    auto it = attributes.find(name);
    if (it == attributes.end())
        return defaultValue;
    const ViloString upper = StringToUpper(it->second);
    if (upper.empty() || upper == L"TRUE" || upper == L"1")
        return true;
    if (upper == L"FALSE" || upper == L"0")
        return false;
    return defaultValue;
}

XMLParser::XMLParser()
    : hasFailed(false)
{
}

XMLParser::~XMLParser() = default;

bool XMLParser::OpenFile(const std::string& path)
{
    if (!EncodingParser::OpenFile(path)) {
        Fail(StringToViloString("Unable to open file " + path));
        return false;
    }
    Init();
    return true;
}

void XMLParser::SetStringSource(const std::wstring& text)
{
    Init();
    EncodingParser::SetStringSource(text);
}

bool XMLParser::HasFailed()
{
    return hasFailed;
}

ViloString XMLParser::GetErrorText()
{
    return errorText;
}

void XMLParser::Init()
{
    section.clear();
    hasFailed = false;
    errorText.clear();
}

void XMLParser::Fail(const ViloString& text)
{
    hasFailed = true;
    errorText = text;
}

bool XMLParser::Failed(const ViloString& text)
{
    Fail(text);
    return false;
}

bool XMLParser::Insert(XMLElement::AttributeMap& map, std::list<XMLElement::AttributeMap::iterator>& order,
    const ViloString& name, const ViloString& value)
{
    auto [it, added] = map.insert_or_assign(name, value);
    if (added && name != L"/")
        order.push_back(it);
    return added;
}

bool XMLParser::AddAttribute(XMLElement* element, const ViloString& name, const ViloString& value)
{
    return Insert(element->attributes, element->attributeOrder, name, value);
}

bool XMLParser::AddAttributeEncoded(XMLElement* element, const ViloString& name, const ViloString& value)
{
    return Insert(element->encodedAttributes, element->encodedAttributeOrder, name, value);
}

bool XMLParser::NextElement(XMLElement* element)
{
    for (;;) {
        element->type = XMLElement::None;
        element->section = section;
        element->value.clear();
        element->encodedValue.clear();
        element->instruction.clear();
        element->attributeOrder.clear();
        element->encodedAttributeOrder.clear();
        element->attributes.clear();
        element->encodedAttributes.clear();

        ViloString pendingName;
        ViloString pendingValue;
        bool sawSpace = false, inQuote = false, quoteClosed = false, inAttributes = false, afterEquals = false;
        // The string that received an unquoted '/' as the last stored
        // character of a start tag: such a '/' before '>' marks an empty
        // element. A '/' or '=' inside quotes is ordinary text.
        ViloString* slashTarget = nullptr;
        auto completeAttribute = [&]() {
            AddAttribute(element, XMLDecodeString(pendingName), XMLDecodeString(pendingValue));
            AddAttributeEncoded(element, pendingName, pendingValue);
            pendingName.clear();
            pendingValue.clear();
            afterEquals = false;
        };

        bool finished = false;
        while (!finished) {
            wchar_t ch = 0;
            const int read = GetChar(&ch);
            if (read == CharInvalid)
                return Failed(L"Illegal Character");
            if (read == CharNoTarget)
                return Failed(L"Internal Error");
            if (read == CharEndOfInput) {
                if (element->type != XMLElement::None)
                    Fail(L"Unexpected End of File");
                return false;
            }

            if (element->type == XMLElement::Comment) {
                element->instruction += ch;
                if (ch == L'>' && EndsWith(element->instruction, L"-->")) {
                    element->instruction.resize(element->instruction.size() - 3);
                    finished = true;
                }
                continue;
            }
            if (element->type == XMLElement::Instruction) {
                ViloString& target = element->instruction.empty() && !std::iswspace(static_cast<wint_t>(ch))
                    ? element->value : element->instruction;
                target += ch;
                if (ch == L'>' && EndsWith(target, L"?>")) {
                    target.resize(target.size() - 2);
                    finished = true;
                }
                continue;
            }

            bool keep = false;
            bool quoted = false;
            if (ch == L'"') {
                inQuote = !inQuote;
                if (!inQuote)
                    quoteClosed = true;
                keep = element->type == XMLElement::None || element->type == XMLElement::Text;
            } else if (inQuote) {
                keep = true;
                quoted = true;
            } else if (ch == L'<') {
                if (element->type == XMLElement::Text) {
                    PutChar(ch);
                    finished = true;
                } else if (element->type == XMLElement::None) {
                    element->type = XMLElement::StartTag;
                } else {
                    return Failed(L"Unexpected '<'");
                }
            } else if (ch == L'>') {
                if (element->type == XMLElement::StartTag) {
                    bool emptyElement = false;
                    if (slashTarget != nullptr) {
                        slashTarget->pop_back();
                        emptyElement = true;
                    }
                    if (!pendingName.empty())
                        completeAttribute();
                    if (emptyElement)
                        PutString(L"</" + element->value + L">");
                    if (!section.empty())
                        section += L'/';
                    section += element->value;
                    finished = true;
                } else if (element->type == XMLElement::EndTag) {
                    const size_t slash = section.rfind(L'/');
                    if (section.empty())
                        return Failed(L"Unexpected End");
                    const ViloString open = slash == ViloString::npos ? section : section.substr(slash + 1);
                    if (open != element->value)
                        return Failed(L"End '" + element->value + L"' Doesn't Match Start '" + open + L"'");
                    section.resize(slash == ViloString::npos ? 0 : slash);
                    finished = true;
                } else {
                    return Failed(L"Unexpected '>'");
                }
            } else if (ch == L'/' && element->type == XMLElement::StartTag && element->value.empty()) {
                element->type = XMLElement::EndTag;
            } else if (ch == L'?' && element->type == XMLElement::StartTag && element->value.empty()) {
                element->type = XMLElement::Instruction;
            } else if (std::iswspace(static_cast<wint_t>(ch))) {
                if (!element->value.empty())
                    sawSpace = true;
                if (element->type == XMLElement::StartTag && element->value == L"!--")
                    element->type = XMLElement::Comment;
            } else if (ch <= 32) {
                return Failed(L"Illegal Character");
            } else {
                keep = true;
            }
            if (!keep)
                continue;

            if (element->type == XMLElement::None)
                element->type = XMLElement::Text;
            if (element->type != XMLElement::StartTag) {
                if (sawSpace) {
                    element->value += L' ';
                    sawSpace = false;
                }
                element->value += ch;
                continue;
            }

            const bool isEquals = ch == L'=' && !quoted;
            if (sawSpace) {
                if (!inAttributes) {
                    inAttributes = true;
                    afterEquals = false;
                } else if ((!afterEquals && !isEquals) || (afterEquals && (!pendingValue.empty() || quoteClosed))) {
                    completeAttribute();
                }
                sawSpace = false;
            }
            ViloString* target = &element->value;
            if (inAttributes) {
                if (isEquals) {
                    afterEquals = true;
                    quoteClosed = false;
                    slashTarget = nullptr;
                    continue;
                }
                target = afterEquals ? &pendingValue : &pendingName;
            }
            *target += ch;
            slashTarget = ch == L'/' && !quoted ? target : nullptr;
        }

        if (element->type == XMLElement::Comment)
            continue;
        element->encodedValue = element->value;
        element->value = XMLDecodeString(element->value);
        return true;
    }
}

} // namespace Vilo
