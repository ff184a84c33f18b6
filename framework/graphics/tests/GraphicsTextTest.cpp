#include <gtest/gtest.h>

#include <map>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/tests/RecordingDevice.h"

namespace Vilo::testing {
namespace {

// A font whose characters are 10 pixels wide ('i' 4, '\n' 3, 'V' after 'A'
// kerned by -3) and that records every string it is asked to draw.
class TestFont : public Font {
public:
    struct Drawn {
        int x, y;
        std::wstring text;
        Color color;
        bool operator==(const Drawn& o) const {
            return x == o.x && y == o.y && text == o.text && color == o.color;
        }
    };
    std::vector<Drawn> mDrawn;

    TestFont() {
        mAscent = 12;
        mAscentPadding = 2;
        mHeight = 16;
        mLineSpacingOffset = 4;
    }
    Font* Duplicate() override { return new TestFont(*this); }
    static int Width(wchar_t c) { return c == L'i' ? 4 : c == L'\n' ? 3 : 10; }
    int StringWidth(const std::wstring& text) override {
        int width = 0;
        for (wchar_t c : text) width += Width(c);
        return width;
    }
    int CharWidthKern(wchar_t c, wchar_t previous) override {
        return CharWidth(c) - (previous == L'A' && c == L'V' ? 3 : 0);
    }
    void DrawString(Graphics*, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>&) override {
        mDrawn.push_back({x, y, text, color});
    }
};

std::ostream& operator<<(std::ostream& out, const TestFont::Drawn& d) {
    return out << d.x << "," << d.y << " \"" << std::string(d.text.begin(), d.text.end()) << "\" " << Str(d.color);
}

class GraphicsTextTest : public ::testing::Test {
protected:
    TestFont mFont;
    SourceImage mCanvas{1000, 1000}; // drawn by the null device; gives the context its clip
    Graphics mG{&mCanvas};
    const Color mGrey{50, 60, 70, 200};

    GraphicsTextTest() {
        mG.SetFont(&mFont);
        mG.SetColor(mGrey);
    }
    std::vector<TestFont::Drawn>& Drawn() { return mFont.mDrawn; }
    // Only the pieces with text (an empty piece is drawn before every code).
    std::vector<TestFont::Drawn> Pieces() {
        std::vector<TestFont::Drawn> pieces;
        for (const auto& d : Drawn())
            if (!d.text.empty()) pieces.push_back(d);
        return pieces;
    }
};

// With a whole-text area (set in the context's coordinates, kept through
// saved states), a string whose letters (pen advance, capitals' top to the
// baseline) reach out of it is not drawn; one inside, even touching its
// edges, is. A pushed state's area goes with the pop.
TEST_F(GraphicsTextTest, AStringReachingOutOfTheWholeTextAreaIsNotDrawn) {
    mG.Translate(100, 100);
    mG.PushState();
    mG.SetWholeTextArea(0, 0, 50, 30); // on the destination 100,100 50x30
    const struct {
        int x, y;
        bool drawn;
    } cases[] = {{0, 10, true},   // letters 0..30 x 0..10: on the left and top edges
                 {20, 30, true},  // 20..50 x 20..30: on the right and bottom edges
                 {21, 20, false}, // one past the right side
                 {-1, 20, false}, // one past the left side
                 {0, 9, false},   // the capitals' top one above the area
                 {0, 31, false}}; // the baseline one below it
    for (const auto& c : cases) {
        Drawn().clear();
        mG.DrawString(L"abc", c.x, c.y);
        EXPECT_EQ(!Drawn().empty(), c.drawn) << c.x << "," << c.y;
    }
    mG.PopState();
    Drawn().clear();
    mG.DrawString(L"abc", 21, 20);
    EXPECT_EQ(Drawn().size(), 1u) << "the area went with the popped state";
}

TEST_F(GraphicsTextTest, FontDefaultsDeriveFromTheFieldsAndStringWidth) {
    EXPECT_EQ(mFont.GetDescent(), 4);
    EXPECT_EQ(mFont.GetLineSpacing(), 20);
    EXPECT_EQ(mFont.CharWidth(L'i'), 4);
    EXPECT_EQ(mFont.AsImageFont(), nullptr);
    std::unique_ptr<Font> copy(mFont.Duplicate());
    EXPECT_EQ(copy->GetAscentPadding(), 2);
    EXPECT_EQ(copy->GetLineSpacingOffset(), 4);
}

TEST_F(GraphicsTextTest, ColorCodesSplitTheTextAndChangeTheColor) {
    using D = TestFont::Drawn;
    EXPECT_EQ(mG.WriteString(L"A^FF0000^Bi", 5, 7), 24);
    EXPECT_EQ(Pieces(), (std::vector<D>{{5, 7, L"A", mGrey}, {15, 7, L"Bi", Color(255, 0, 0, 200)}}));
    EXPECT_EQ(mG.GetColor(), Color(255, 0, 0, 200)); // not restored

    Drawn().clear();
    mG.SetColor(mGrey);
    EXPECT_EQ(mG.WriteString(L"a^^b^GG00x0^c", 0, 0), 40);
    EXPECT_EQ(Pieces(), (std::vector<D>{{0, 0, L"a^b", mGrey}, {30, 0, L"c", Color(0, 0, 0, 200)}}));

    Drawn().clear();
    mG.SetColor(mGrey);
    EXPECT_EQ(mG.WriteString(L"AB^12", 0, 0), 20); // a cut-off code ends the text
    EXPECT_EQ(Pieces(), (std::vector<D>{{0, 0, L"AB", mGrey}}));
}

TEST_F(GraphicsTextTest, OldColorCodeRestoresTheCallsColor) {
    // With the multiplier grey and the colour white, the final colour is grey.
    mG.PushColorMult();
    mG.SetColor(Color(255, 255, 255, 255));
    mG.WriteString(L"^00FF00^a^oldclr^b", 0, 0);
    EXPECT_EQ(mG.GetColor(), Color(50, 60, 70, 255)); // the final colour's RGB, the current alpha
    EXPECT_EQ(Pieces().size(), 2u);

    mG.WriteString(L"^oldclr^c", 0, 0, -1, -1, true, 0, -1, 0x00112233);
    EXPECT_EQ(mG.GetColor(), Color(0x11, 0x22, 0x33, 255));
}

TEST_F(GraphicsTextTest, JustificationRangeAndMeasuring) {
    using D = TestFont::Drawn;
    EXPECT_EQ(mG.WriteString(L"abc", 100, 0, 45, 0), 30);
    EXPECT_EQ(mG.WriteString(L"abc", 100, 0, 45, 1), 30);
    EXPECT_EQ(mG.WriteString(L"xxabcxx", 100, 0, 45, -1, true, 2, 3), 30);
    EXPECT_EQ(mG.WriteString(L"^FF0000^abc", 0, 0, 45, 0, false), 30);
    EXPECT_EQ(mG.WriteString(L"abc", 0, 0, -1, -1, true, 1, 99), 20); // a range past the end stops at the end
    EXPECT_EQ(Pieces(), (std::vector<D>{{107, 0, L"abc", mGrey}, {115, 0, L"abc", mGrey}, {100, 0, L"abc", mGrey},
                                         {0, 0, L"bc", mGrey}}));
    EXPECT_EQ(mG.GetColor(), mGrey); // measuring changes no colour
}

TEST_F(GraphicsTextTest, CodesAreTextWhenColoredStringsAreOff) {
    mG.mWriteColoredString = false;
    EXPECT_EQ(mG.WriteString(L"^FF0000^", 0, 0), 80);
    EXPECT_EQ(Drawn().back().text, L"^FF0000^");
}

TEST_F(GraphicsTextTest, TextNeedsAFontAndDrawsInTheFinalColor) {
    mG.PushColorMult();
    mG.DrawString(L"x", 3, 4);
    EXPECT_EQ(Drawn().back().color, mG.GetFinalColor());
    mG.SetFont(nullptr);
    mG.DrawString(L"y", 3, 4);
    EXPECT_EQ(mG.WriteString(L"y", 0, 0), 0);
    EXPECT_EQ(mG.GetWordWrappedHeight(100, L"y z"), 0);
    EXPECT_EQ(Drawn().size(), 1u);
}

struct WrapResult {
    int height;
    int maxWidth;
    int lastWidth;
    int lines;
    std::vector<std::pair<std::wstring, int>> written; // text and y of each drawn line
};

class WordWrapTest : public GraphicsTextTest {
protected:
    WrapResult Wrap(const std::wstring& text, int width, int maxChars = -1, int indent = 0) {
        Drawn().clear();
        WrapResult r{};
        r.lastWidth = indent;
        r.height = mG.WriteWordWrapped(TRect<int>(0, 100, width, 500), text, -1, -1, &r.maxWidth, maxChars,
                                       &r.lastWidth, &r.lines);
        for (const auto& d : Pieces()) r.written.push_back({d.text, d.y});
        return r;
    }
};

TEST_F(WordWrapTest, BreaksAtSpacesNewlinesAndInsideLongWords) {
    using Lines = std::vector<std::pair<std::wstring, int>>;
    // Baseline of the first line: top + ascent - padding = 110; line spacing 20.
    WrapResult r = Wrap(L"hello world", 60);
    EXPECT_EQ(r.written, (Lines{{L"hello", 110}, {L"world", 130}}));
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.height, 10 + 20 + 4);
    EXPECT_EQ(r.maxWidth, 70); // the overflowing line counts up to the character that overflowed
    EXPECT_EQ(r.lastWidth, 50);

    r = Wrap(L"abcdefgh", 30);
    EXPECT_EQ(r.written, (Lines{{L"abc", 110}, {L"def", 130}, {L"gh", 150}}));
    EXPECT_EQ(r.lines, 2);

    r = Wrap(L"abc", 5); // at least one character per line
    EXPECT_EQ(r.written, (Lines{{L"a", 110}, {L"b", 130}, {L"c", 150}}));

    r = Wrap(L"ab\ncd", 100);
    EXPECT_EQ(r.written, (Lines{{L"ab", 110}, {L"cd", 130}}));
    EXPECT_EQ(r.maxWidth, 101 + 3); // rect width + 1 plus the newline's width

    r = Wrap(L"one   two", 35); // the spaces after a break are skipped
    EXPECT_EQ(r.written, (Lines{{L"one", 110}, {L"two", 130}}));
}

TEST_F(WordWrapTest, EmptyTextAndTrailingNewline) {
    WrapResult r = Wrap(L"", 100);
    EXPECT_EQ(r.height, 12 - 2 + 4 - 20);
    EXPECT_EQ(r.lines, 0);
    EXPECT_TRUE(r.written.empty());

    r = Wrap(L"ab\n", 100, -1, 7);
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.height, 10 + 20 + 4);
    EXPECT_EQ(r.lastWidth, 0);
}

TEST_F(WordWrapTest, CharacterLimitWritesOnlyTheFirstCharacters) {
    using Lines = std::vector<std::pair<std::wstring, int>>;
    EXPECT_EQ(Wrap(L"hello world", 500, 5).written, (Lines{{L"hello", 110}}));
    EXPECT_EQ(Wrap(L"hello world", 60, 8).written, (Lines{{L"hello", 110}, {L"wo", 130}}));
    EXPECT_EQ(Wrap(L"abcdefgh", 30, 2).written, (Lines{{L"ab", 110}}));
}

TEST_F(WordWrapTest, IndentKerningAndColorCodes) {
    using Lines = std::vector<std::pair<std::wstring, int>>;
    // The indent shortens the first line only.
    WrapResult r = Wrap(L"aa bb", 50, -1, 25);
    EXPECT_EQ(r.written, (Lines{{L"aa", 110}, {L"bb", 130}}));
    EXPECT_EQ(Pieces()[0].x, 25);
    EXPECT_EQ(Pieces()[1].x, 0);

    // Codes have no width and keep the kerning partner; AV kerns by -3.
    r = Wrap(L"A^FF0000^VV V", 27);
    EXPECT_EQ(r.written, (Lines{{L"A", 110}, {L"VV", 110}, {L"V", 130}}));
    EXPECT_EQ(Pieces()[2].color, Color(255, 0, 0, 200)); // the colour carries to the next line
    EXPECT_EQ(mG.GetColor(), mGrey);                      // and is restored at the end
}

TEST_F(WordWrapTest, HeightMeasuringMatchesWriting) {
    const std::wstring text = L"the quick brown fox jumps over the lazy dog";
    int maxWidth = 0, lines = 0;
    WrapResult r = Wrap(text, 120);
    EXPECT_EQ(mG.GetWordWrappedHeight(120, text, -1, &maxWidth, &lines), r.height);
    EXPECT_EQ(maxWidth, r.maxWidth);
    EXPECT_EQ(lines, r.lines);
}

} // namespace
} // namespace Vilo::testing
