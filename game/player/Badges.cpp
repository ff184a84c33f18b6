/*
 * Supplies the badges' texts, their Game Center ids and the number each one is measured by. A
 * badge's mBadgeIdx picks its row in a fixed catalogue, and the CatalogueBadge template turns that
 * row into localised, formatted strings. The badge classes add the live side: GetStat reads a
 * number from the current profile or a board, and DoesBadgeApply decides, often by the board's
 * title, whether the badge counts there. CreateBadge maps an id to its class in the same order as
 * the catalogue rows, so the two must change together. A missing profile or board reads as 0 or as
 * an empty title.
 */
#include "game/player/Badges.h"

#include <algorithm>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/player/Profile.h"

namespace Vilo {

namespace {

// A localised string's id with the English wording that stands in for it; Lookup passes both on,
// and uses the wording alone while there is no application object.
struct Text {
    int id;
    const wchar_t* text;
};

// One badge's catalogue row: award, next-level and maximum texts (M: the
// maximum text ends with the MAX LEVEL line), progressive, Game Center format.
struct CatalogueRow {
    Text award;
    // The one text that may hold two %s: first the requirement, then the level name. Translations
    // must keep that order, since the arguments are matched by position.
    Text next;
    Text max;
    // True lets GetProgressString pass the base class's text through; false makes it empty.
    bool progressive;
    // Takes the one-based level for %i and then BADGE_ID_STRING for %s. A format without %i takes
    // the suffix alone.
    const char* gameCenter;
};

#define M L"\n^FFFF00^MAX LEVEL"
// Indexed by mBadgeIdx, so a row's position is its badge id. A row inserted in the middle would
// shift the texts and Game Center ids of every later badge. With fewer rows than kNumBadges the
// rest would be zero-filled, leaving null text pointers; with more the table does not compile.
const CatalogueRow kCatalogue[Badge::kNumBadges] = {
    {{5, L"For clearing %s Flame Raze"}, {6, L"Clear %s Flame Raze to earn a %s badge"},
     {7, L"Cleared %s Flame Raze" M}, true, "Inferno_%i%s"},
    {{8, L"For clearing %s Star Raze"}, {9, L"Clear %s Star Raze to earn a %s badge"},
     {10, L"Cleared %s Star Raze" M}, true, "Stellar_%i%s"},
    {{11, L"For clearing %s Hypercubes"}, {12, L"Clear %s Hypercubes to earn a %s badge"},
     {13, L"Cleared %s Hypercubes" M}, true, "Chromatic_%i%s"},
    {{14, L"For destroying %s Raze in a single move"}, {15, L"Destroy %s Raze in a single move to earn a %s badge"},
     {16, L"Destroyed %s Raze in a single move" M}, false, "Blaster_%i%s"},
    {{17, L"For scoring over %s points in a Classic game"},
     {18, L"Finish a Classic game with a score over %s to earn a %s badge"},
     {19, L"Finished a Classic game with a score over %s" M}, false, "Quorviner_%i%s"},
    {{38, L"For scoring %s points in Diamond Mine"}, {39, L"Score %s points in Diamond Mine to earn a %s badge"},
     {40, L"Scored %s points in Diamond Mine" M}, false, "Diamond_%i%s"},
    {{41, L"For collecting %s artifacts in Diamond Mine"},
     {42, L"Collect %s artifacts in Diamond Mine to earn a %s badge"},
     {43, L"Collected %s artifacts in Diamond Mine" M}, false, "Relic_%i%s"},
    {{53, L"For matching two Hypercubes together"}, {54, L"Match two Hypercubes together to earn the badge"},
     {55, L"Matched two Hypercubes together"}, false, "Annihilator%s"},
    {{59, L"For creating a Supernova Gem"}, {60, L"Line up 6 Raze in a row to earn the badge"},
     {61, L"Created a Supernova Gem"}, false, "Superstar%s"},
    {{56, L"For reaching level %s in Classic Mode"}, {57, L"Reach level %s in Classic Mode to earn the badge"},
     {58, L"Reached level %s in Classic Mode"}, false, "Levelord%s"},
    {{44, L"For scoring %s points in Butterflies"}, {45, L"Score %s points in Butterflies to earn a %s badge"},
     {46, L"Scored %s points in Butterflies" M}, false, "Monarch_%i%s"},
    {{47, L"For collecting %s butterflies in one move"},
     {48, L"Collect %s butterflies in one move to earn a %s badge"},
     {49, L"Collected %s butterflies in one move" M}, false, "Bonanza_%i%s"},
    {{3539, L"For finishing 3 games in a row over %s points"},
     {3540, L"Finish 3 games in a row over %s points to earn a %s badge"},
     {3541, L"Finished 3 games in a row over %s points" M}, false, "Lucky_%i%s"},
    {{3542, L"For detonating %s special raze in a single move"},
     {3543, L"Detonate %s special raze in a single move to earn a %s badge"},
     {3544, L"Detonated %s special raze in a single move" M}, false, "Chain_%i%s"},
    {{3545, L"For making %s matches during a cascade"},
     {3546, L"Make %s matches during a cascade to earn a %s badge"},
     {3547, L"Made %s matches during a cascade" M}, false, "Dynamo_%i%s"},
    {{20, L"For scoring over %s points during a Last Hurrah in Lightning Mode"},
     {21, L"Score over %s points during a Last Hurrah in Lightning Mode to earn a %s badge"},
     {22, L"Scored over %s points during a Last Hurrah in Lightning Mode" M}, false, "FinalFrenzy_%i_HD"},
    {{23, L"For scoring %s points in Lightning Mode"}, {24, L"Score %s points in Lightning Mode to earn a %s badge"},
     {25, L"Scored %s points in Lightning Mode" M}, false, "HighVoltage_%i_HD"},
    {{29, L"For scoring %s points in Poker"}, {30, L"Score %s points in Poker to earn a %s badge"},
     {31, L"Scored %s points in Poker" M}, false, "AnteUp_%i%s"},
    {{26, L"For getting %s Flushes in Poker"}, {27, L"Get %s Flushes in Poker to earn a %s badge"},
     {28, L"Got %s Flushes in Poker" M}, true, "TheGambler_%i%s"},
    {{32, L"For scoring %s points in Ice Storm"}, {33, L"Score %s points in Ice Storm to earn a %s badge"},
     {34, L"Scored %s points in Ice Storm" M}, false, "_%i"},
    {{35, L"For getting a x%s Column Combo in Ice Storm"},
     {36, L"Get a x%s Column Combo in Ice Storm to earn a %s badge"},
     {37, L"Got a x%s Column Combo in Ice Storm \n^FFFF00^MAX LEVEL"}, false, "_%i"},
    {{3548, L"For collecting one million raze"}, {3549, L"Collect one million raze to earn this badge"},
     {3550, L"Collected one million raze"}, false, "Millionaire%s"},
    {{3536, L""}, {3537, L""}, {3538, L"We're busy crafting new badges"}, false, "_%i"},
    {{3536, L""}, {3537, L""}, {3538, L"We're busy crafting new badges"}, false, "_%i"},
};
#undef M

// The index is used unchecked, so mBadgeIdx must lie in 0 to kNumBadges - 1. The reference is to
// constant static data and stays valid for the whole run.
const CatalogueRow& Row(const Badge& badge) { return kCatalogue[badge.mBadgeIdx]; }

// Without the application there is no string table, and the built-in English text is returned
// instead, so the texts can be had before gApp is set.
ViloString Lookup(const Text& text) {
    return gApp != nullptr ? gApp->mLocalisedStrings.GetString(text.id, text.text) : ViloString(text.text);
}

// Rows 22 and 23 hold the placeholders: index 21 is still a real badge, 22 is not. Turning row 22
// into a real badge means raising this bound too, or its %s would be shown unfilled.
bool IsPlaceholder(const Badge& badge) { return badge.mBadgeIdx >= 22; }

// A text with its number (and, for the next level, the level name); the
// placeholders are shown as looked up.
ViloString Format(const Badge& badge, const Text& text, int requirement, const ViloString& levelName) {
    const ViloString format = Lookup(text);
    if (IsPlaceholder(badge)) return format;
    // Both values are always passed, number first. Texts with a single %s use only the number, and
    // those with none, such as the Hypercube pair in row 7, use neither. The number is turned into
    // text beforehand because the formats expect %s, not %i.
    return StrFormat(format.c_str(), CommaSeperate(requirement).c_str(), levelName.c_str());
}

// The board's "Title" parameter; empty without a board or the key.
std::wstring Title(const Board* board) {
    if (board == nullptr) return std::wstring();
    // Uses find because the board is const, and because a lookup must not add an empty "Title" to
    // its parameters.
    const auto found = board->mParams.find("Title");
    return found != board->mParams.end() ? found->second : std::wstring();
}
// Exact match, for modes whose title must be nothing but the name; a longer title that merely
// contains "Classic" is refused. A missing title is empty and so matches no mode.
bool TitleIs(const Board* board, const wchar_t* mode) { return Title(board) == mode; }
// Substring match, so a title with words before or after the mode's name also qualifies.
bool TitleHas(const Board* board, const wchar_t* mode) { return Title(board).find(mode) != std::wstring::npos; }

// The larger value of a profile statistic in its two blocks.
int ProfileStat(int stat) { return boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->GetMaxStat(stat) : 0; }
// Reads a counter of the board's own game, in contrast to ProfileStat, which reads the player's
// profile. The index is not checked against the size of mGameStats.
int GameStat(const Board* board, int stat) { return board != nullptr ? board->mGameStats[stat] : 0; }
int Score(const Board* board) { return board != nullptr ? board->mPoints : 0; }

} // namespace

template <class Base>
bool CatalogueBadge<Base>::IsProgressive() {
    // In the catalogue this is true for rows 0, 1, 2 and 18: the three gem-clearing badges and the
    // Poker flushes.
    return Row(*this).progressive;
}

template <class Base>
ViloString CatalogueBadge<Base>::GetProgressString() {
    return IsProgressive() ? Base::GetProgressString() : ViloString();
}

template <class Base>
ViloString CatalogueBadge<Base>::GetAwardString() {
    // The award text names the requirement of the previous level, not of the one still ahead.
    // Award texts have no place for a level name, so an empty one is passed. The explicit this->
    // is required: Base is a template parameter, and the compiler would not look for an
    // unqualified inherited name in it.
    return Format(*this, Row(*this).award, this->GetPrevLevelReq(), ViloString());
}

template <class Base>
ViloString CatalogueBadge<Base>::GetNextLevelString() {
    // Looks ahead, unlike the award and maximum texts: it takes the next level's requirement and
    // is the only one to pass a level name.
    return Format(*this, Row(*this).next, this->GetNextLevelReq(), this->GetBadgeLevelName(true, true, true));
}

template <class Base>
ViloString CatalogueBadge<Base>::GetMaxLevelString() {
    // At the top there is no further requirement to quote, so the number is again that of the
    // previous level.
    return Format(*this, Row(*this).max, this->GetPrevLevelReq(), ViloString());
}

// Level indices count from 0 while the ids count from 1: index 2 of row 15 gives
// "FinalFrenzy_3_HD".
template <class Base>
std::string CatalogueBadge<Base>::GetGameCenterId(int levelIndex) {
    const std::string format = Row(*this).gameCenter;
    // Single-level rows such as "Annihilator%s" have no level number. They need their own call,
    // because the level would otherwise be the first argument and an integer would be read as the
    // string for %s.
    if (format.find("%i") == std::string::npos) return StrFormat(format.c_str(), BADGE_ID_STRING);
    return StrFormat(format.c_str(), levelIndex + 1, BADGE_ID_STRING);
}

// The template's bodies are visible only in this source file, so each base in use has to be
// instantiated here. A CatalogueBadge over another base needs its own line, or linking fails.
template class CatalogueBadge<Badge>;
template class CatalogueBadge<SingleStateBadge>;

// Read from the profile, not from mBoard, so this badge and the next two work without a board and
// give 0 without a profile.
int InfernoBadge::GetStat() { return ProfileStat(12); }
bool InfernoBadge::WantsMidGameCalc() { return true; }
// No mode is tested: the badge applies in any game once the profile's count is above zero.
bool InfernoBadge::DoesBadgeApply() { return GetStat() > 0; }

int StellarBadge::GetStat() { return ProfileStat(13); }
bool StellarBadge::WantsMidGameCalc() { return true; }
bool StellarBadge::DoesBadgeApply() { return GetStat() > 0; }

int ChromaticBadge::GetStat() { return ProfileStat(14); }
bool ChromaticBadge::WantsMidGameCalc() { return true; }
bool ChromaticBadge::DoesBadgeApply() { return GetStat() > 0; }

// Only the statistic is defined here: the mid-game answer and the hidden progress are inline in
// the class, and DoesBadgeApply is inherited.
int BlasterBadge::GetStat() { return ProfileStat(33); }

int ClassicScoreBadge::GetStat() { return Score(mBoard); }
bool ClassicScoreBadge::WantsMidGameCalc() { return true; }
bool ClassicScoreBadge::DoesBadgeApply() { return TitleIs(mBoard, L"Classic"); }

int DiamondMineScoreBadge::GetStat() { return Score(mBoard); }
bool DiamondMineScoreBadge::WantsMidGameCalc() { return true; }
bool DiamondMineScoreBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Diamond Mine"); }

// Counted on the board, so only artifacts recorded in that board's statistics matter, whatever the
// profile holds.
int DiamondMineArtifactsBadge::GetStat() { return GameStat(mBoard, 36); }
bool DiamondMineArtifactsBadge::WantsMidGameCalc() { return true; }
bool DiamondMineArtifactsBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Diamond Mine"); }

int HypercubeAnnihilationBadge::GetStat() { return GameStat(mBoard, 37); }
bool HypercubeAnnihilationBadge::WantsMidGameCalc() { return true; }
// Applies in every mode; without a board the statistic is simply 0.
bool HypercubeAnnihilationBadge::DoesBadgeApply() { return true; }

int SupernovaBadge::GetStat() { return GameStat(mBoard, 30); }
bool SupernovaBadge::WantsMidGameCalc() { return true; }
bool SupernovaBadge::DoesBadgeApply() { return true; }

// mLevel counts from 0 and the badge text from 1, so mLevel 9 reads as level 10. Without a board
// the result is 0, which is below the first level.
int ClassicLevelBadge::GetStat() { return mBoard != nullptr ? mBoard->mLevel + 1 : 0; }
bool ClassicLevelBadge::WantsMidGameCalc() { return true; }
bool ClassicLevelBadge::DoesBadgeApply() { return TitleIs(mBoard, L"Classic"); }

int ButterfliesScoreBadge::GetStat() { return Score(mBoard); }
bool ButterfliesScoreBadge::WantsMidGameCalc() { return true; }
bool ButterfliesScoreBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Butterflies"); }

int ButterfliesBigMoveBadge::GetStat() { return GameStat(mBoard, 29); }
bool ButterfliesBigMoveBadge::WantsMidGameCalc() { return true; }
bool ButterfliesBigMoveBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Butterflies"); }

int LuckyStreakBadge::GetStat() {
    const Profile* profile = boardapp::CurrentProfile();
    // The lowest recent score stands for the streak, because all of them exceed a requirement
    // exactly when the smallest does. Scores of 80,000, 30,000 and 50,000 give 30,000, so one weak
    // game holds the badge back.
    return profile != nullptr ? *std::min_element(std::begin(profile->mRecentScores), std::end(profile->mRecentScores))
                              : 0;
}
bool LuckyStreakBadge::WantsMidGameCalc() { return true; }
bool LuckyStreakBadge::DoesBadgeApply() { return true; }

int ChainReactionBadge::GetStat() { return ProfileStat(38); }
bool ChainReactionBadge::WantsMidGameCalc() { return true; }
bool ChainReactionBadge::DoesBadgeApply() { return true; }

int DynamoBadge::GetStat() { return ProfileStat(39); }
bool DynamoBadge::WantsMidGameCalc() { return true; }
bool DynamoBadge::DoesBadgeApply() { return true; }

int FinalFrenzyBadge::GetStat() {
    // The application's current board, less the score at which its Last Hurrah began.
    Board* current = gApp != nullptr ? gApp->mBoard : nullptr;
    // The cast gives null for a missing board as well as for one of another kind, and then nothing
    // is subtracted. With 120,000 points and a Last Hurrah begun at 90,000 the result is 30,000.
    const auto* lightning = dynamic_cast<const SpeedBoard*>(current);
    return Score(current) - (lightning != nullptr ? lightning->mLastHurrahScore : 0);
}
// The only badge here that declines calculation during a game: while mLastHurrahScore is 0, the
// difference would be the whole score.
bool FinalFrenzyBadge::WantsMidGameCalc() { return false; }
bool FinalFrenzyBadge::DoesBadgeApply() { return TitleIs(mBoard, L"Lightning"); }

int LightningScoreBadge::GetStat() { return Score(mBoard); }
bool LightningScoreBadge::WantsMidGameCalc() { return true; }
bool LightningScoreBadge::DoesBadgeApply() { return TitleIs(mBoard, L"Lightning"); }

int PokerScoreBadge::GetStat() { return Score(mBoard); }
bool PokerScoreBadge::WantsMidGameCalc() { return true; }
bool PokerScoreBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Poker"); }

int PokerFlushesBadge::GetStat() {
    return boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->GetLiveStats()[32] : 0;
}
bool PokerFlushesBadge::WantsMidGameCalc() { return true; }
// The statistic is a profile total, so the second test ties the badge to this game: at least one
// flush must have been made on this board, or an old total could award it in a game without any.
bool PokerFlushesBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Poker") && GameStat(mBoard, 32) > 0; }

int IceStormScoreBadge::GetStat() { return Score(mBoard); }
bool IceStormScoreBadge::WantsMidGameCalc() { return true; }
bool IceStormScoreBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Ice Storm"); }

int IceStormColComboBadge::GetStat() {
    // The best combo is a member of the Ice Storm board class alone, hence the cast; a null or
    // different board gives 0.
    const auto* iceStorm = dynamic_cast<const InfernoBoard*>(mBoard);
    return iceStorm != nullptr ? iceStorm->mMaxCombo : 0;
}
bool IceStormColComboBadge::WantsMidGameCalc() { return true; }
bool IceStormColComboBadge::DoesBadgeApply() { return TitleHas(mBoard, L"Ice Storm"); }

int MillionaireBadge::GetStat() { return ProfileStat(4); }
bool MillionaireBadge::WantsMidGameCalc() { return true; }
bool MillionaireBadge::DoesBadgeApply() { return true; }

int TempBadge::GetStat() { return 0; }
bool TempBadge::WantsMidGameCalc() { return true; }
// Never applies, so a placeholder cannot be earned whatever the other answers are.
bool TempBadge::DoesBadgeApply() { return false; }

// The caller owns the badge. The board may be null, and since badges keep reading mBoard, a board
// that is passed must outlive its use by them.
std::unique_ptr<Badge> CreateBadge(int id, Board* board) {
    switch (id) {
    case 0: return std::make_unique<InfernoBadge>(id, board);
    case 1: return std::make_unique<StellarBadge>(id, board);
    case 2: return std::make_unique<ChromaticBadge>(id, board);
    case 3: return std::make_unique<BlasterBadge>(id, board);
    case 4: return std::make_unique<ClassicScoreBadge>(id, board);
    case 5: return std::make_unique<DiamondMineScoreBadge>(id, board);
    case 6: return std::make_unique<DiamondMineArtifactsBadge>(id, board);
    case 7: return std::make_unique<HypercubeAnnihilationBadge>(id, board);
    case 8: return std::make_unique<SupernovaBadge>(id, board);
    case 9: return std::make_unique<ClassicLevelBadge>(id, board);
    case 10: return std::make_unique<ButterfliesScoreBadge>(id, board);
    case 11: return std::make_unique<ButterfliesBigMoveBadge>(id, board);
    case 12: return std::make_unique<LuckyStreakBadge>(id, board);
    case 13: return std::make_unique<ChainReactionBadge>(id, board);
    case 14: return std::make_unique<DynamoBadge>(id, board);
    case 15: return std::make_unique<FinalFrenzyBadge>(id, board);
    case 16: return std::make_unique<LightningScoreBadge>(id, board);
    case 17: return std::make_unique<PokerScoreBadge>(id, board);
    case 18: return std::make_unique<PokerFlushesBadge>(id, board);
    case 19: return std::make_unique<IceStormScoreBadge>(id, board);
    case 20: return std::make_unique<IceStormColComboBadge>(id, board);
    case 21: return std::make_unique<MillionaireBadge>(id, board);
    // Ids 22 and 23 end up here with their id unchanged, which is what leads them to the
    // placeholder rows; the id must still be a valid row number.
    default: return std::make_unique<TempBadge>(id, board);
    }
}

} // namespace Vilo
