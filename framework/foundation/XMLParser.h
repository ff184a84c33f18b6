#pragma once

#include <list>
#include <map>

#include "framework/foundation/Common.h"
#include "framework/foundation/EncodingParser.h"

namespace Vilo {

// One item of an XML document, filled by XMLParser::NextElement. The caller
// owns it and reuses it from call to call.
class XMLElement {
public:
    enum ElementType { None = 0, StartTag = 1, EndTag = 2, Text = 3, Instruction = 4, Comment = 5 };
    typedef std::map<ViloString, ViloString> AttributeMap;

    XMLElement();
    ~XMLElement();
    // The order lists point into the maps, so an element is not copied.
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    // Present and empty, "true" or "1": true; "false" or "0": false (any
    // case); absent or anything else: the default.
    bool GetAttributeBool(const ViloString& name, bool defaultValue);

    ElementType type;
    ViloString section;      // open start tags when the item was read, joined by '/'
    ViloString value;        // tag name, text or instruction target, entities decoded
    ViloString encodedValue; // value as written
    ViloString instruction;  // of a processing instruction: the text after the target
    AttributeMap attributes;
    AttributeMap encodedAttributes;
    std::list<AttributeMap::iterator> attributeOrder;
    std::list<AttributeMap::iterator> encodedAttributeOrder;
};

// Pull reader for the small XML dialect of the framework's data files: start,
// end and empty-element tags with attributes (quoted or not), text with its
// white space collapsed, processing instructions; comments are skipped. It
// checks that every end tag closes the innermost open start tag. There is no
// DTD, CDATA or namespace handling.
class XMLParser : public EncodingParser {
public:
    XMLParser();
    ~XMLParser() override;

    bool OpenFile(const std::string& path) override;
    void SetStringSource(const std::wstring& text) override;
    // The next item: true with the element filled, false at the end of the
    // input or on a failure (HasFailed tells which).
    virtual bool NextElement(XMLElement* element);

    bool HasFailed();
    ViloString GetErrorText();

    void Init();
    void Fail(const ViloString& text);
    bool AddAttribute(XMLElement* element, const ViloString& name, const ViloString& value);
    bool AddAttributeEncoded(XMLElement* element, const ViloString& name, const ViloString& value);

protected:
    ViloString errorText;
    bool hasFailed;
    ViloString section;

private:
    static bool Insert(XMLElement::AttributeMap& map, std::list<XMLElement::AttributeMap::iterator>& order,
        const ViloString& name, const ViloString& value);
    bool Failed(const ViloString& text);
};

} // namespace Vilo
