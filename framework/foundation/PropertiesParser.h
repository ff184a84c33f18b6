#pragma once

#include <string>
#include <vector>

#include "framework/foundation/Common.h"

namespace Vilo {

class Buffer;
class ViloAppBase;
class XMLParser;

// Reads a property file, an XML document of typed named values, and hands
// each value to the application base:
//   <Properties>
//     <String id="name">text</String>
//     <StringArray id="list"><String>a</String><String>b</String></StringArray>
//     <Boolean id="flag">yes</Boolean> <Integer id="n">0x1F</Integer> <Double id="d">0.5</Double>
//   </Properties>
class PropertiesParser {
public:
    explicit PropertiesParser(ViloAppBase* app);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // Parses UTF-8 text; false on the first error, whose text GetErrorText
    // gives. Values handed over before the error stay set.
    bool ParsePropertiesBuffer(const Buffer& buffer);
    ViloString GetErrorText();

protected:
    // Keeps the first failure's text.
    void Fail(const ViloString& text);
    bool DoParseProperties();
    bool ParseProperties();
    bool ParseSingleElement(ViloString* text);
    bool ParseStringArray(std::vector<std::string>* array);

    ViloAppBase* app;
    XMLParser* xmlParser;
    ViloString errorText;
    bool hasFailed;

private:
    bool FailWith(const wchar_t* prefix, const ViloString& text);
};

} // namespace Vilo
