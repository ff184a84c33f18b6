#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/foundation/DescParser.h"

namespace Vilo {

// One entry of a quest or mode configuration file: its display title and
// every key of its line with the value written there.
class QuestData {
public:
    std::wstring mTitle;
    std::map<std::string, std::wstring> mParams;
};

// Reads a quest or mode configuration file: one `Quest 'title' key=value ...`
// command per entry, in file order.
class QuestDataParser : public DescParser {
public:
    // One entry per line: a command also ends where an unindented line begins.
    QuestDataParser() { separators = SeparatorSemicolon | SeparatorUnindented; }

    bool Error(const std::wstring& message) override;
    bool HandleCommand(const ListDataElement& params) override;

    std::vector<QuestData> mQuestDataVector;
};

} // namespace Vilo
