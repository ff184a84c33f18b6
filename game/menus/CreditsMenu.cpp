/*
 * Shows a scrolling credits roll that repeats until the player leaves. The container turns the
 * section table into flat lists of headings, names and footers, places them once at its first
 * showing, and draws what falls on the screen. The scroll view moves that container and asks it
 * where the logo and the closing line end to decide when to start again. A static flag joins the
 * two: the container's update sets it and the scroll view obeys it. The outer screen builds both,
 * adds the title and the back button, and passes visibility, asset and show or hide calls on to
 * the container.
 */
#include "game/menus/CreditsMenu.h"

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/RecordsLinks.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

// One flag for the whole class: the container's Update rewrites it from its start delay and the
// open dialogs, and the scroll view's Update reads it.
bool CreditsMenuScrollWidget::mAnimate = false;

namespace {

// One heading of the roll with its names in a single string. Commas separate the names, in
// translated text too, so a name can't contain one, and a space after a comma would stay in the
// name. kTeamTitleSections refers to rows of the table by index, so inserting or removing a row
// means adjusting those indexes.
struct CreditsSection {
    int mHeadingId;
    const wchar_t* mHeading;
    int mNamesId; // -1: a team title, without names
    const wchar_t* mNames;
};

// The roll's sections in order; the names are the defaults of their text ids.
const CreditsSection kSections[] = {
    {3245, L"iOS Team", -1, L""},
    {3246, L"Production", 3265, L"Mara Quillfeather,Tobiah Renwick,Elin Sorby,Caspian Hollis"},
    {3247, L"Game Design", 3266, L"Isolde Varga,Pim Achterberg,Noor Haddad,Juniper Abernathy"},
    {3248, L"Programming", 3267, L"Lars Ottoson,Wenna Pryce,Dario Fenwick,Ulla Brandt,Kofi Mensah,Brigid Nolan,Anselm Kray,Talia Dorsey,"
     L"Ruben Ekdahl,Sunniva Holt,Marek Zielny,Priya Lanford,Gideon Sato,Hollis Marsh"},
    {3249, L"Art", 3268, L"Selma Ruiz,Jory Bellamy,Tamsin Hale,Oskar Lind,Wren Calder,Ilse Maartens,Dmitri Oban,Flora Nyquist,"
     L"Emeric Vale,Rosa Tindall"},
    {3250, L"Writing", 3269, L"Hedda Morrow,Silas Penhallow"},
    {3251, L"Quality Assurance", 3270, L"Rafe Dunmore,Ines Calloway,Bo Lindgren,Esme Tarrant,Yuri Volkov,Ada Pell,Cormac Reddy,Liesel Haan,"
     L"Tobias Quint,Mirela Dascalu,Ned Harcourt,Svea Lund,Omar Belhaj,Greta Voss,Paavo Rinne,Cleo Ashdown"},
    {3252, L"Localization", 3271, L"Clea Fontaine,Matteo Rinaldi,Lotte Brenner,Alba Serrano,Yannick Roux,Giulia Ferro,Henrike Adler,"
     L"Ines Montero,Baptiste Leclerc,Carla Bassi"},
    {3253, L"Special Thanks", 3272, L"The Tandrel Family,The Kestrel Lane Studio,Our Beta Testers,The Late Night Crew,Our Friends and Families,"
     L"The Office Cat,The Coffee Machine,You"},
    {3254, L"PC/Mac Team", -1, L""},
    {3255, L"Production", 3273, L"Greer Ashby,Mattias Forde,Leona Pike"},
    {3256, L"Game Design", 3274, L"Fenn Maddox,Ria Solano,Aurelio Brandt,Kaja Sievers"},
    {3257, L"Programming", 3275, L"Hugo Strand,Lina Okoye,Per Halvorsen,Tess Morland,Viggo Aalto,Renata Kowal,Isaac Thorne,Mina Delacroix,"
     L"Benedikt Rau,Yara Chaudry,Lukas Weir,Odile Marchetti,Felix Brannock,Saoirse Keane"},
    {3258, L"Art", 3276, L"Cato Birch,Nell Harrow,Ilya Voronin,Marit Solheim,Jasper Wyld,Noemi Castro,Rune Halden,Iris Carrow,"
     L"Desmond Achebe,Linnea Berg"},
    {3259, L"Audio", 3277, L"Otto Lindqvist,Maren Holloway,Teodor Vass"},
    {3260, L"Writing", 3278, L"Juno Fairweather,Elias Crane"},
    {3261, L"Quality Assurance", 3279, L"Vic Arden,Saskia Moll,Teo Brandvold,Liv Sand,Abe Cortland,Petra Novak,Jonah Ellery,Ada Winslow,"
     L"Kasimir Lenz,Oona Falk,Harriet Greave,Milo Santangelo,Freya Dalgaard,Bram Oosterhuis,Lucia Varela,"
     L"Edwin Maybury,Sigrid Moen,Tariq Haddad"},
    {3262, L"Localization", 3280, L"Amelie Roux,Jonas Heller,Chiara Lombardi,Diego Paredes,Margot Vidal,Anke Schroder,Pietro Galli,"
     L"Lucia Navarro,Remy Laurent,Frieda Kuhn"},
    {3263, L"Release Management", 3281, L"Dov Kessler,Agnes Whitlock"},
    {3264, L"Special Thanks", 3282, L"Our players,The Community Forum,Everyone at the Harbour Office,The Weekend Testers,Our Partners,"
     L"The Night Owls,The Early Birds,Our Families"},
    {2051, L"Further Development Team", -1, L""},
    {3246, L"Production", 2052, L"Mina Castell,Roderick Amsel,Tilde Sandvik"},
    {3247, L"Game Design", 2053, L"Rolf Eberly,Ysolde Marr,Caius Wenham"},
    {3257, L"Programming", 2054, L"Tova Ingram,Basil Okonkwo,Alvar Lindahl,Nadia Kerrigan,Eamon Royce,Hana Kobayashi,Pascal Brune,"
     L"Vesna Horvat,Quentin Mallory,Solveig Aas"},
    {3261, L"Quality Assurance", 2055, L"Kit Marlowe (Lead),Ola Nygaard,Bettina Krause,Lorcan Fay,Mireille Dubois,Anders Holm,Celia Wardell,"
     L"Niko Salo,Verity Blake,Gustav Ek,Rosalind Hume,Emil Dahl"},
    {3264, L"Special Thanks", 2056, L"Everyone who played,Our Studio Neighbours,The Tuesday Lunch Club,Our Testers,The Support Team,Our Families"},
};
// The team titles among the sections, last first.
constexpr int kTeamTitleSections[] = {20, 9, 0};

// The logo is drawn at three quarters of its size.
constexpr float kLogoScale = 0.75f;

// Height of a section in rows: up to four names stand in one column, five or more in two, with an
// odd count rounded up. Seven names give 1 + 3 = 4 rows.
int Rows(int lines) { return lines < 5 ? lines : lines % 2 + lines / 2; }

// A missing font measures as 0, so text centred with this width then starts at the middle instead
// of failing.
int Width(Font* font, const std::wstring& text) { return font != nullptr ? font->StringWidth(text) : 0; }

// Does nothing for a null font or one that isn't an ImageFont, since the cast yields null for
// both.
void SetLayer(Font* font, int layer, const Color& colour) {
    if (auto* imageFont = dynamic_cast<ImageFont*>(font)) Utils::SetFontLayerColor(imageFont, layer, colour);
}

int ScreenHeight() { return gApp != nullptr ? gApp->mHeight : 0; }

} // namespace

// ---- The roll's content ----

CreditsMenuContainer::CreditsMenuContainer() : Qv3Widget(18, false, 17) {
    // The width matches the scroll view's, which is the screen width less the same padding. The
    // height is a constant, not the sum of the rows, so a longer roll needs a larger
    // CREDITSMENU_HEIGHT to keep clear of the footers placed from the bottom.
    Resize(0, 0, CREDITSMENU_WIDTH - 2 * CREDITSMENU_PADDING_X, CREDITSMENU_HEIGHT);
    mIsSlidingMenu = false;
    // A missing notice in the text map reads as an empty one.
    mFooters.push_back(gApp != nullptr ? gApp->GetDefaultText("CopyRightYear") : std::wstring());
    // A heading and a line count are pushed together, so index s means the same section in both
    // lists until Layout takes the team titles out. A team title passes an empty string, which
    // still yields one blank line and a count of 1.
    for (const CreditsSection& section : kSections) {
        mHeadings.push_back(Localised(section.mHeadingId, section.mHeading));
        SplitUpString(section.mNamesId < 0 ? std::wstring() : Localised(section.mNamesId, section.mNames), mLines,
                      mLineCounts);
    }
    // The closing line has to stay last: ClosingLineBottom measures the last footer, while Draw
    // treats footer 0 as the wrapped notice.
    mFooters.push_back(Localised(3283, L"Thank you for playing!"));
}

void CreditsMenuContainer::SplitUpString(const std::wstring& text, std::vector<std::wstring>& lines,
                                         std::vector<int>& counts) {
    // Appends the pieces to the shared list and one count for the whole text. "A,B,C" adds three
    // lines and the count 3; two commas in a row add an empty line, which keeps its row.
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        lines.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        ++count;
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    counts.push_back(count);
}

// Places headings first, then names relative to their headings, then footers, and last moves the
// team titles out. That last step changes mHeadings, so the method suits a single run per object:
// a second would clear the titles and pair the remaining headings with the wrong counts.
void CreditsMenuContainer::Layout() {
    const int w = mWidth;
    const int nameHeight = CREDITSMENU_NAME_HEIGHT;
    mHeadingPositions.clear();
    mLinePositions.clear();
    mFooterPositions.clear();
    mTeamTitlePositions.clear();
    mTeamTitles.clear();

    int y = CREDITSMENU_SCROLL_START + CREDITSMENU_START;
    for (size_t s = 0; s < mHeadings.size(); ++s) {
        mHeadingPositions.emplace_back(w / 2 - Width(FONT_SUBHEADER, mHeadings[s]) / 2, y);
        const int n = s < mLineCounts.size() ? mLineCounts[s] : 0;
        // Must agree with the name placement below: Rows gives the height that the one or two
        // columns take there. A team title's blank line counts as one row.
        y += (n > 0 ? CREDITSMENU_ROLE_DIST : 0) + Rows(n) * nameHeight;
    }

    size_t section = 0;
    int k = 0;
    y = mHeadingPositions.empty() ? 0 : mHeadingPositions[0].y + nameHeight;
    for (const std::wstring& line : mLines) {
        const int n = section < mLineCounts.size() ? mLineCounts[section] : 1;
        int x;
        if (n < 5) {
            x = w / 2 - Width(FONT_DIALOG, line) / 2;
        } else {
            // The second column starts level with the first. With seven names, 0 to 2 go left, 3
            // to 5 go right from the top row again, and 6 goes back to the left in row four. With
            // ten names, five stand on either side.
            if (k == n / 2) y = mHeadingPositions[section].y + nameHeight;
            const bool right = k >= n / 2 && (k % 2 == 1 || k != n - 1);
            x = right ? w / 2 + CREDITSMENU_COLUMN_OFFSET : CREDITSMENU_COLUMN_OFFSET;
        }
        mLinePositions.emplace_back(x, y);
        if (k + 1 == n) {
            k = 0;
            ++section;
            // Only the heading's own y is set here; the step at the end of the loop adds the name
            // height that puts the first name below it.
            if (section < mHeadingPositions.size()) y = mHeadingPositions[section].y;
        } else {
            ++k;
        }
        y += nameHeight;
    }

    const int footers = static_cast<int>(mFooters.size());
    y = mHeight - CREDITSMENU_EXTRA_MESSAGE_OFFSET - footers * CREDITSMENU_EXTRA_MESSAGE_HEIGHT;
    for (const std::wstring& footer : mFooters) {
        mFooterPositions.emplace_back(w / 2 - Width(FONT_SUBHEADER, footer) / 2, y);
        y += CREDITSMENU_EXTRA_MESSAGE_HEIGHT;
    }
    // The legal notice has a fixed place of its own. The closing line keeps the position computed
    // from the bottom of the content.
    if (!mFooterPositions.empty()) mFooterPositions[0].y = CREDITSMENU_LEGAL_MESSAGE_1_Y;

    // The team titles leave the headings for their own list, in roll order.
    for (int s : kTeamTitleSections) {
        // The indexes run from last to first, because erasing row 0 first would turn row 9 into
        // row 8. Names were placed before this, so their positions don't depend on the erased
        // headings.
        if (s >= static_cast<int>(mHeadings.size())) continue;
        TPoint<int> point = mHeadingPositions[s];
        point.y += CREDITSMENU_SUB_HEADING_DIST;
        point.x = w / 2 - Width(FONT_HUGE, mHeadings[s]) / 2;
        // Inserting at the front turns the backward walk into roll order again, which Draw relies
        // on when it stops at the first title below the screen.
        mTeamTitles.insert(mTeamTitles.begin(), mHeadings[s]);
        mTeamTitlePositions.insert(mTeamTitlePositions.begin(), point);
        mHeadings.erase(mHeadings.begin() + s);
        mHeadingPositions.erase(mHeadingPositions.begin() + s);
    }
    mLaidOut = true;
}

// Lower edge of the logo in roll coordinates; without the image it is just the logo's top.
int CreditsMenuContainer::LogoBottom() const {
    const int top = CREDITSMENU_LOGO_Y + CREDITSMENU_SCROLL_START;
    return top + (IMAGE_MAIN_MENU_LOGO != nullptr ? static_cast<int>(IMAGE_MAIN_MENU_LOGO->GetHeight() * kLogoScale) : 0);
}

int CreditsMenuContainer::ClosingLineBottom() const {
    // Before Layout has placed the footers, the end of the content stands in for the closing line.
    if (mFooterPositions.size() < 2) return mHeight;
    // Footer positions are baselines, so the part of the letters below the baseline is added.
    // Otherwise the roll would restart with the tails still in view.
    const int descent = FONT_SUBHEADER != nullptr ? FONT_SUBHEADER->GetHeight() - FONT_SUBHEADER->GetAscent() : 0;
    return mFooterPositions.back().y + descent;
}

void CreditsMenuContainer::Show() {
    Qv3Widget::Show();
    // Restarts the delay, so the roll pauses at the beginning of a new showing too.
    mUpdateCount = 0;
    if (!mLaidOut) Layout();
}

void CreditsMenuContainer::Update() {
    // With a delay of 60, updates 1 to 59 keep the roll still and the 60th releases it. From then
    // on the flag is worked out anew on each update, so an open dialog halts the roll and closing
    // it lets the roll go on.
    if (mUpdateCount < kStartDelay - 1) {
        ++mUpdateCount;
        CreditsMenuScrollWidget::mAnimate = false;
    } else {
        mUpdateCount = kStartDelay;
        CreditsMenuScrollWidget::mAnimate = gApp == nullptr || gApp->GetDialogCount() == 0;
    }
    Qv3Widget::Update();
}

void CreditsMenuContainer::Draw(Graphics* g) {
    const int w = mWidth, screenH = ScreenHeight();
    const float transY = g->mTransY;
    // Converts a y in the roll to a y on the screen, using the translation in force on entry.
    const auto onScreen = [&](int y) { return static_cast<int>(y + transY); };
    g->SetColorizeImages(true);
    g->SetColor(Color::White);

    if (IMAGE_MAIN_MENU_LOGO != nullptr) {
        const int logoY = CREDITSMENU_LOGO_Y + CREDITSMENU_SCROLL_START;
        // The fade offset depends on how far the roll has moved: less than half a screen takes the
        // bottom one, further takes the top one. The logo is skipped when its shifted top lies
        // outside the screen.
        const bool nearTop = -transY < screenH / 2.0f;
        const int test =
            onScreen(logoY) + (nearTop ? CREDITSMENU_LOGO_FADE_OFFSET_BOTTOM : CREDITSMENU_LOGO_FADE_OFFSET_TOP);
        if (test >= 1 && test < screenH) {
            Image* logo = IMAGE_MAIN_MENU_LOGO;
            const int x = w / 2 - static_cast<int>(kLogoScale / 2 * logo->GetWidth());
            g->DrawImage(logo, x, logoY, static_cast<int>(logo->GetWidth() * kLogoScale),
                         static_cast<int>(logo->GetHeight() * kLogoScale));
            if (Image* tm = IMAGE_MAIN_MENU_WHITE_TM) {
                // The mark keeps its place relative to the logo by scaling the distance between
                // the two images' offsets. At an art resolution of 768 the factor is 0.64 * 0.75 =
                // 0.48, so a distance of 100 becomes about 48.
                const float art = (gApp != nullptr ? gApp->mArtRes : 768) / 1200.0f * kLogoScale;
                const int dx = static_cast<int>((ImgXOfs(IMAGE_MAIN_MENU_WHITE_TM_ID) - ImgXOfs(IMAGE_MAIN_MENU_LOGO_ID)) * art);
                const int dy = static_cast<int>((ImgYOfs(IMAGE_MAIN_MENU_WHITE_TM_ID) - ImgYOfs(IMAGE_MAIN_MENU_LOGO_ID)) * art);
                g->DrawImage(tm, x + dx, logoY + dy, static_cast<int>(tm->GetWidth() * kLogoScale),
                             static_cast<int>(tm->GetHeight() * kLogoScale));
            }
        }
    }

    // Layer colours belong to the fonts, which other screens draw with as well, so they are set
    // again on each draw.
    SetLayer(FONT_HUGE, 0, COLOR_HEADING_GLOW_1);
    SetLayer(FONT_SUBHEADER, 1, COLOR_SUBHEADING_1_FILL);
    SetLayer(FONT_SUBHEADER, 0, COLOR_SUBHEADING_1_STROKE);
    SetLayer(FONT_DIALOG, 0, COLOR_DIALOG_WHITE);

    // Titles and headings stop at the first below the screen.
    g->SetFont(FONT_HUGE);
    for (size_t i = 0; i < mTeamTitles.size(); ++i) {
        const TPoint<int>& p = mTeamTitlePositions[i];
        if (onScreen(p.y) > screenH) break;
        if (onScreen(p.y) < 0) continue;
        // Scaling about the middle of the content keeps the title centred, although its x was
        // computed from the unscaled width. The scale is put back to 1 after the loop, or the
        // headings and names would be scaled too.
        g->SetScale(DIALOG_HEADER_FONT_SCALE, DIALOG_HEADER_FONT_SCALE, static_cast<float>(w / 2), static_cast<float>(p.y));
        WriteScaledString(g, mTeamTitles[i], p.x, p.y);
    }
    g->SetScale(1, 1, 0, 0);
    g->SetFont(FONT_SUBHEADER);
    for (size_t i = 0; i < mHeadings.size() && i < mHeadingPositions.size(); ++i) {
        const TPoint<int>& p = mHeadingPositions[i];
        if (onScreen(p.y) > screenH) break;
        if (onScreen(p.y) >= 0) g->DrawString(mHeadings[i], p.x, p.y);
    }
    g->SetFont(FONT_DIALOG);
    for (size_t i = 0; i < mLines.size() && i < mLinePositions.size(); ++i) {
        const TPoint<int>& p = mLinePositions[i];
        // Names are tested one by one with no early stop, because their y isn't steadily rising: a
        // second column jumps back up to its section's first row.
        if (onScreen(p.y) >= 0 && onScreen(p.y) <= screenH) g->DrawString(mLines[i], p.x, p.y);
    }
    for (size_t i = 0; i < mFooters.size() && i < mFooterPositions.size(); ++i) {
        const TPoint<int>& p = mFooterPositions[i];
        if (onScreen(p.y) <= 0 || onScreen(p.y) >= screenH) continue;
        if (i == 0) {
            g->SetFont(FONT_DIALOG);
            const int pad = CREDITSMENU_LEGAL_MESSAGE_PADDING;
            // The notice wraps between the paddings and ignores its stored x, which was measured
            // as if it were a single line.
            g->WriteWordWrapped(TRect<int>(pad, p.y, w - 2 * pad, mHeight - p.y), mFooters[i], -1, 0);
        } else {
            g->SetFont(FONT_SUBHEADER);
            g->DrawString(mFooters[i], p.x, p.y);
        }
    }
}

void CreditsMenuContainer::ButtonDepress(int id) {
    if (id == 0 && gApp != nullptr)
        gApp->OpenURLWithWarning(WStringToString(LinkSetting(kTrademarksLink)));
}

// ---- The roll's scroll view ----

void CreditsMenuScrollWidget::Update() {
    // Lowering a velocity in this range by the upper limit leaves it at zero or below, which turns
    // a slow downward drift into the roll's upward run. Faster downward movement is left alone.
    // This happens even while the roll is halted.
    if (mVelocity.y > CREDITSMENU_SPEED && mVelocity.y <= CREDITSMENU_SPEED_CHANGE) mVelocity.y -= CREDITSMENU_SPEED_CHANGE;
    // While the flag is off, neither the base class's update nor the restart test below runs.
    if (!mAnimate) return;
    ScrollWidget::Update();
    // The loop goes on without an empty view: once the closing line has left
    // the top (or the content's end has passed the bottom) the roll starts
    // again where its logo stands whole at the bottom, or at its top when
    // the view reaches down past the logo.
    const int viewTop = static_cast<int>(-mOffset.y);
    if (mOffset.y >= mMinOffset.y && viewTop < mRoll->ClosingLineBottom()) return;
    // With the logo's bottom at 900 and a view 600 high, the view restarts at 300 and the logo
    // ends on its lower edge. With the bottom at 500 the result is -100, so the roll goes to its
    // top.
    const int start = mRoll->LogoBottom() - mHeight;
    if (start > 0)
        ScrollToPoint(TPoint<float>(0.0f, static_cast<float>(start)), false);
    else
        ScrollToMin(false);
}

void CreditsMenuScrollWidget::TouchBegan(Touch* touch) {
    // A second finger put down during a touch isn't reported to the base class, so one touch at a
    // time starts a drag.
    if (!mTouchHeld) ScrollWidget::TouchBegan(touch);
    mTouchHeld = true;
}

void CreditsMenuScrollWidget::TouchEnded(Touch* touch) {
    mTouchHeld = false;
    ScrollWidget::TouchEnded(touch);
}

void CreditsMenuScrollWidget::TouchesCanceled() {
    // Without this reset, the start of the next touch after a cancelled one would be dropped.
    mTouchHeld = false;
    ScrollWidget::TouchesCanceled();
}

void CreditsMenuScrollWidget::Restart(bool toStart) {
    if (toStart)
        ScrollToMin(false);
    else
        ScrollToPoint(TPoint<float>(0.0f, static_cast<float>(CREDITSMENU_SCROLL_START_INITIAL)), false);
}

void CreditsMenuScrollWidget::PlaceInInlay(int x, int y, int width, int height) {
    // DrawInlay undoes this arithmetic to find the outer frame, so the two must change together.
    // With margins of 10 and 20, a frame at 100 of height 500 gives a view at 110 of height 470,
    // and DrawInlay returns to 100 and 500.
    Resize(x, y + MENU_INLAY_OFFSET_TOP, width, height - MENU_INLAY_OFFSET_TOP - MENU_INLAY_OFFSET_BOTTOM);
}

void CreditsMenuScrollWidget::DrawInlay(Graphics* g, int panelWidth) const {
    Qv3Widget::DrawSwipeInlay(g, mY - MENU_INLAY_OFFSET_TOP, mHeight + MENU_INLAY_OFFSET_TOP + MENU_INLAY_OFFSET_BOTTOM,
                              panelWidth, false);
}

// ---- The credits screen ----

CreditsMenu::CreditsMenu() : Qv3Widget(18, true, 17) {
    // Sized first, because the scroll view and the back button below are placed from mWidth and
    // mHeight.
    Resize(0, 0, CREDITSMENU_WIDTH, ScreenHeight());
    mHeadingLabel = new Label(FONT_HUGE, Localised(3243, L"CREDITS"), 0, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(CREDITSMENU_HEADING_LABEL_X, DIALOG_HEADING_LABEL_Y, 0, 0);
    mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    AddWidget(mHeadingLabel);

    mContainer = new CreditsMenuContainer();
    mScrollWidget = new CreditsMenuScrollWidget(mContainer);
    mScrollWidget->PlaceInInlay(CREDITSMENU_PADDING_X, CREDITSMENU_PADDING_TOP, mWidth - 2 * CREDITSMENU_PADDING_X,
                                mHeight - CREDITSMENU_PADDING_TOP - CREDITSMENU_PADDING_BOTTOM);
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
    mScrollWidget->EnableBounce(true);
    mScrollWidget->AddWidget(mContainer);
    AddWidget(mScrollWidget);

    mBackButton = new Qv3Button(0, this, 4, false);
    mBackButton->SetLabel(Localised(3244, L"BACK"));
    mBackButton->Resize(0, 0, ABOUTMENU_BACK_BUTTON_WIDTH, 0);
    CenterWidgetAt(mWidth / 2, CREDITSMENU_BUTTON_Y + DEVICE_EXTRA_HEIGHT, mBackButton, true, false);
    AddWidget(mBackButton);
}

void CreditsMenu::Draw(Graphics* g) {
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    mScrollWidget->DrawInlay(g, mWidth);
}

void CreditsMenu::SetVisible(bool visible) {
    Qv3Widget::SetVisible(visible);
    // The container is a child of the scroll view, not of this screen, so the call is handed to it
    // directly, as in LinkUpAssets, Show and Hide.
    if (mContainer != nullptr) mContainer->SetVisible(visible);
}

void CreditsMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mContainer->LinkUpAssets();
}

void CreditsMenu::Show() {
    // The container comes first: its first Show lays out the roll, so the positions exist before
    // the scroll view is moved and starts asking for them.
    mContainer->Show();
    Qv3Widget::Show();
    mScrollWidget->Restart(false);
    CreditsMenuScrollWidget::mAnimate = true;
    mRestX = mTargetX = 0;
    // The screen stays visible: it is reached through the shell's opener and
    // offers its own way back.
}

void CreditsMenu::Hide() {
    Qv3Widget::Hide();
    mContainer->Hide();
}

void CreditsMenu::ButtonDepress(int id) {
    // LeaveForMainMenu gets the first chance to handle the button. If it declines, id 0, the back
    // button, opens the options menu and slides this screen out; other ids do nothing.
    if (LeaveForMainMenu(this, id) || id != 0 || gApp == nullptr) return;
    gApp->DoOptionsMenu();
    Transition_SlideOut();
}

} // namespace Vilo
