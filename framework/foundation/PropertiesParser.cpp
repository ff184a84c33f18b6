#include "framework/foundation/PropertiesParser.h"

#include <memory>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/XMLParser.h"

namespace Vilo {

PropertiesParser::PropertiesParser(ViloAppBase* app)
    : app(app)
    , xmlParser(nullptr)
    , hasFailed(false)
{
}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParsePropertiesBuffer(const Buffer& buffer)
{
    std::unique_ptr<XMLParser> parser = std::make_unique<XMLParser>();
    xmlParser = parser.get();
    xmlParser->SetStringSource(buffer.UTF8ToWideString());
    const bool ok = DoParseProperties();
    xmlParser = nullptr;
    return ok;
}

ViloString PropertiesParser::GetErrorText()
{
    return errorText;
}

void PropertiesParser::Fail(const ViloString& text)
{
    if (hasFailed)
        return;
    hasFailed = true;
    errorText = text;
}

bool PropertiesParser::FailWith(const wchar_t* prefix, const ViloString& text)
{
    Fail(prefix + text + L"'");
    return false;
}

bool PropertiesParser::DoParseProperties()
{
    XMLElement element;
    while (!hasFailed && xmlParser->NextElement(&element)) {
        if (element.type == XMLElement::StartTag) {
            if (element.value != L"Properties")
                FailWith(L"Invalid Section '", element.value);
            else if (!ParseProperties()) {
                // The input ended inside <Properties>: a truncated file.
                if (!xmlParser->HasFailed())
                    Fail(L"Unexpected End of File");
                break;
            }
        } else if (element.type == XMLElement::Text) {
            FailWith(L"Element Not Expected '", element.value);
        }
    }
    if (xmlParser->HasFailed())
        Fail(xmlParser->GetErrorText());
    return !hasFailed;
}

bool PropertiesParser::ParseProperties()
{
    XMLElement element;
    for (;;) {
        if (!xmlParser->NextElement(&element))
            return false;
        if (element.type == XMLElement::Text)
            return FailWith(L"Element Not Expected '", element.value);
        if (element.type == XMLElement::EndTag)
            return true;
        if (element.type != XMLElement::StartTag)
            continue;

        const ViloString& kind = element.value;
        auto id = [&element]() {
            auto it = element.attributes.find(L"id");
            return it != element.attributes.end() ? WStringToString(it->second) : std::string();
        };
        if (kind == L"StringArray") {
            std::vector<std::string> array;
            if (!ParseStringArray(&array))
                return false;
            std::vector<std::wstring> texts;
            for (const std::string& text : array)
                texts.push_back(StringToWString(text));
            app->mStringVectorProperties.emplace(id(), std::move(texts));
            continue;
        }
        if (kind != L"String" && kind != L"Boolean" && kind != L"Integer" && kind != L"Double")
            return FailWith(L"Invalid Section '", kind);

        ViloString text;
        if (!ParseSingleElement(&text))
            return false;
        if (kind == L"String") {
            app->SetString(id(), text);
        } else if (kind == L"Boolean") {
            const ViloString upper = Upper(text);
            if (upper == L"1" || upper == L"YES" || upper == L"ON" || upper == L"TRUE")
                app->SetBoolean(id(), true);
            else if (upper == L"0" || upper == L"NO" || upper == L"OFF" || upper == L"FALSE")
                app->SetBoolean(id(), false);
            else
                return FailWith(L"Invalid Boolean Value: '", upper);
        } else if (kind == L"Integer") {
            int value = 0;
            if (!StringToInt(text, &value))
                return FailWith(L"Invalid Integer Value: '", text);
            app->SetInteger(id(), value);
        } else {
            double value = 0;
            if (!StringToDouble(text, &value))
                return FailWith(L"Invalid Double Value: '", text);
            app->SetDouble(id(), value);
        }
    }
}

bool PropertiesParser::ParseSingleElement(ViloString* text)
{
    text->clear();
    XMLElement element;
    for (;;) {
        if (!xmlParser->NextElement(&element))
            return false;
        if (element.type == XMLElement::StartTag)
            return FailWith(L"Unexpected Section: '", element.value);
        if (element.type == XMLElement::Text)
            *text = element.value;
        else if (element.type == XMLElement::EndTag)
            return true;
    }
}

bool PropertiesParser::ParseStringArray(std::vector<std::string>* array)
{
    array->clear();
    XMLElement element;
    for (;;) {
        if (!xmlParser->NextElement(&element))
            return false;
        if (element.type == XMLElement::StartTag) {
            if (element.value != L"String")
                return FailWith(L"Invalid Section '", element.value);
            ViloString text;
            if (!ParseSingleElement(&text))
                return false;
            array->push_back(WStringToString(text));
        } else if (element.type == XMLElement::Text) {
            return FailWith(L"Element Not Expected '", element.value);
        } else if (element.type == XMLElement::EndTag) {
            return true;
        }
    }
}

} // namespace Vilo
