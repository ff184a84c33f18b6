#include "game/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

using LabelTest = GameAppTest;

// The test font: 10 pixels a character, height 14, ascent 10 (descent 4).
TEST_F(LabelTest, AlignmentsPlaceTheLineAroundTheAnchor) {
    struct Case {
        int h, v;
        TRect<int> rect;
    } cases[] = {
        {0, 0, TRect<int>(100 - 20, 50 - 7 + 4, 40, 14)},
        {1, 1, TRect<int>(100, 50 + 4, 40, 14)},
        {2, 3, TRect<int>(60, 50 + 4, 40, 14)},
    };
    for (const Case& c : cases) {
        Label label(&font, L"abcd", c.h, c.v);
        label.Resize(100, 50, 999, 999);
        EXPECT_EQ(label.GetRect(), c.rect) << c.h << "/" << c.v;
        EXPECT_EQ(label.GetTextWidth(), 40);
    }
}

TEST_F(LabelTest, AMaximumWidthScalesDownThenTurnsIntoABlock) {
    Label label(&font, std::wstring(40, L'x'), 0, 0); // 400 wide
    label.Resize(500, 200, 0, 0);
    label.SetMaximumWidth(300, 0);
    EXPECT_FLOAT_EQ(label.mDrawScale, 0.75f);
    EXPECT_EQ(label.GetTextWidth(), 300);
    EXPECT_FALSE(label.mTextBlockEnabled);

    label.SetText(std::wstring(70, L'x')); // 700 wide: below half
    EXPECT_TRUE(label.mShrunkToBlock);
    EXPECT_TRUE(label.mTextBlockEnabled);
    EXPECT_FLOAT_EQ(label.mDrawScale, 0.5f);
    EXPECT_FALSE(label.mClippingEnabled);
    EXPECT_EQ(label.GetTextBlock().x, 500 - 150);
    EXPECT_EQ(label.GetTextBlock().width, 300);
    EXPECT_EQ(label.mX, 500 - 150);

    label.SetText(L"short");
    EXPECT_FALSE(label.mTextBlockEnabled);
    EXPECT_EQ(label.GetTextWidth(), 50);
    label.SetText(std::wstring(70, L'x'));
    label.SetMaximumWidth(0, 0);
    EXPECT_FALSE(label.mShrunkToBlock);
    EXPECT_EQ(label.GetTextWidth(), 700);
}

TEST_F(LabelTest, FontsBringTheirLayerDefaultsAndMissingLayersAreIgnored) {
    BindFont(FONT_HUGE);
    Label huge(FONT_HUGE, L"x", 0, 0);
    EXPECT_FALSE(huge.mClippingEnabled);
    Label plain(&font, L"x", 0, 0);
    EXPECT_TRUE(plain.mLayerColors.empty()); // not an image font: no layers
    plain.SetLayerColor(0, Color::Black);
    plain.SetLayerColor(-1, Color::Black);
    plain.SetLayerColor(7, Color::Black);
    EXPECT_TRUE(plain.mLayerColors.empty());
}

TEST_F(LabelTest, BlocksWrapAndCentreTheirText) {
    Label label(&font, L"aaaa bbbb cccc", 0, 0);
    label.SetTextBlockEnabled(true);
    label.SetTextBlock(TRect<int>(10, 20, 50, 100), true);
    EXPECT_EQ(label.GetRect(), TRect<int>(10, 20, 50, 100));
    const int height = label.GetVisibleHeight(50);
    EXPECT_GT(height, 14 * 2); // three lines of the 14-high font
    EXPECT_EQ(label.mTextBlockY, 50 - height / 2);
    EXPECT_GE(label.GetVisibleWidth(), 40); // the widest wrapped line (the wrapper may count a trailing space)
    EXPECT_LE(label.GetVisibleWidth(), 60);
}

// A block leaves no word alone on its last line: it wraps at the narrowest
// width that keeps its line count, or where that still leaves the word
// alone, sends the word ahead of it down beside it. A word after a line
// break of the text, and a last word with nothing on the line above to
// share, keep their lines. The lines stand where the block's alignment puts
// them in the whole block (the test font: 10 pixels a character).
TEST_F(LabelTest, BlocksLeaveNoWordAloneOnTheirLastLine) {
    struct Case {
        const wchar_t* text;
        int width, alignment;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"aaaa bb cc dd", 115, 0, {L"aaaa bb", L"cc dd"}},
        {L"aaaa bb cc dd", 115, -1, {L"aaaa bb", L"cc dd"}},
        {L"aaa bbb ccc", 75, 0, {L"aaa", L"bbb ccc"}},
        {L"^9B1062^aaa bbb ccc", 75, 0, {L"aaa", L"bbb ccc"}},
        {L"aaa bbb\nccc", 75, 0, {L"aaa bbb", L"ccc"}},
        {L"aaaaaaa bbbbbbb", 100, 0, {L"aaaaaaa", L"bbbbbbb"}},
        {L"aa bb cc", 100, 0, {L"aa bb cc"}},
    };
    for (const Case& c : cases) {
        const std::wstring text = c.text;
        SCOPED_TRACE(::testing::Message() << std::string(text.begin(), text.end()) << " in " << c.width
                                          << ", alignment " << c.alignment);
        auto label = std::make_unique<Label>(&font, c.text, 0, 0);
        label->SetTextBlockEnabled(true);
        label->SetTextBlock(TRect<int>(100, 100, c.width, 100), false);
        label->SetTextBlockAlignment(c.alignment);
        Label* shown = Add(std::move(label), 0, 0, 0, 0);
        WrittenLines written(&screen);
        DrawScreen();
        shown->SetVisible(false);
        std::vector<std::wstring> lines;
        for (const std::wstring& text : written.texts)
            if (const std::wstring words = text.substr(text.rfind(L'^') + 1); !words.empty()) lines.push_back(words);
        EXPECT_EQ(lines, c.lines);
        for (const TRect<int>& line : written.rects) {
            if (line.width == 0) continue; // a colour code's empty run
            if (c.alignment == 0) EXPECT_NEAR(line.x + line.width / 2.0, 100 + c.width / 2.0, 5);
            else EXPECT_EQ(line.x, 100);
        }
    }
}

TEST_F(LabelTest, ALabelFadedOutDrawsNothingAndTextIsShownLiterally) {
    Label* label = Add(std::make_unique<Label>(&font, L"%n%s^FF0000^", 1, 1), 10, 10, 0, 0);
    label->SetColor(Color(255, 255, 255));
    EXPECT_EQ(label->GetTextWidth(), 120); // every character counts: nothing is taken as a format or a colour
    label->FadeOut(1);
    label->Update();
    std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(0, 0, 0));
    screen.BitsChanged();
    manager()->DrawScreen();
    for (int x = 10; x < 130; ++x) EXPECT_EQ(screen.GetBits()[18 * screen.GetWidth() + x], Argb(0, 0, 0));
}

TEST_F(LabelTest, ImageWidgetsShowTheirImageAndNothingWithoutOne) {
    BindImage(IMAGE_PP4, CelImage(20, 10, 1, 1, Argb(0, 0, 255)));
    ImageWidget none(-1, true);
    EXPECT_EQ(none.GetImage(), nullptr);
    ImageWidget widget(IMAGE_PP4_ID, true);
    EXPECT_EQ(widget.GetImage(), IMAGE_PP4);
    EXPECT_EQ(widget.mImageWidth, 20);
    widget.SetAlignment(1);
    EXPECT_EQ(widget.mDrawOffset.x, -10);
    EXPECT_EQ(widget.mDrawOffset.y, -5);
    ImageWidget* shown = Add(std::make_unique<ImageWidget>(IMAGE_PP4_ID, false), 40, 40, 20, 10);
    shown->mScale = 2;
    std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(0, 0, 0));
    screen.BitsChanged();
    manager()->DrawScreen();
    EXPECT_TRUE(widgettest::ColorNear(screen.GetBits()[55 * screen.GetWidth() + 75], Argb(0, 0, 255)));
}

} // namespace
} // namespace gametest
