/*
 * Turns each command of a configuration file into an entry with a display title and a map from
 * keys to text values. HandleCommand builds the entry in a local variable and appends it to
 * mQuestDataVector only once the whole line has passed, so a refused line leaves nothing behind.
 * Refusals go through Error, which keeps the latest message and supplies the false that
 * HandleCommand returns.
 */
#include "game/modes/quest/QuestDataParser.h"

#include "framework/foundation/Common.h"

namespace Vilo {

bool QuestDataParser::Error(const std::wstring& message) {
    errorText = message;
    return false;
}

bool QuestDataParser::HandleCommand(const ListDataElement& params) {
    // The cast is valid only for an element that is not a list, so isList is tested first; an
    // empty command also ends up as null.
    const auto* word = params.elements.empty() || params.elements[0]->isList
                           ? nullptr
                           : static_cast<const SingleDataElement*>(params.elements[0]);
    if (word == nullptr || wcscasecmp_prime(word->text.c_str(), L"Quest") != 0)
        return Error(L"Unknown command: " + (word != nullptr ? word->text : std::wstring()));
    if (params.elements.size() < 3) return Error(L"Not enough params");
    if (params.elements[1]->isList) return Error(L"A quest title must be a word or a quoted text");

    QuestData entry;
    const std::wstring title = Unquote(static_cast<const SingleDataElement*>(params.elements[1])->text);
    entry.mTitle = title;
    // emplace does not overwrite, so a Title key later in the line is ignored, and of a repeated
    // key the first value stays.
    entry.mParams.emplace("Title", title);
    for (size_t i = 2; i < params.elements.size(); ++i) {
        const DataElement* element = params.elements[i];
        const auto* pair = element->isList ? nullptr : static_cast<const SingleDataElement*>(element);
        // Every element of an entry is a key=value pair; anything else
        // rejects the line rather than inventing a value.
        if (pair == nullptr) return Error(L"Expected key=value in quest '" + title + L"', found a list");
        if (pair->value == nullptr || pair->value->isList)
            return Error(L"Expected key=value in quest '" + title + L"' for key " + Unquote(pair->text));
        const std::wstring value = Unquote(static_cast<const SingleDataElement*>(pair->value)->text);
        entry.mParams.emplace(WStringToString(Unquote(pair->text)), value);
    }
    // TitleText falls back to the title. For Quest 'A' TitleText='B' the insertion fails, mTitle
    // becomes B, and the Title key still reads A.
    auto [titleText, inserted] = entry.mParams.emplace("TitleText", title);
    if (!inserted) entry.mTitle = titleText->second;
    mQuestDataVector.push_back(std::move(entry));
    return true;
}

} // namespace Vilo
