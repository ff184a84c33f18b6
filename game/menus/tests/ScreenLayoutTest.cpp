// The layout of each screen as a player sees it, on the built content and at
// each screen mode. Every text of a drawn frame (where the drawing context
// puts it) lies whole on the screen and inside the panel it is drawn on,
// uncut by the clip it is drawn through, and so does every widget inside the
// widgets it is drawn in; no two texts and no two buttons overlap; no text is
// a resource or mode key standing in for its words; a label ending in ':'
// has its value beside it; a button's label lies on its button's face; a
// dialog is centred on what it covers; and each text is legible: 11 points
// large at least, and standing out from the pixels around its glyphs by a
// contrast of at least 4.5:1 (3:1 from 24 points). The cards beside a swiped
// strip's selected one show dimmed and cut by the strip's sides, each of
// their texts whole or not at all: their texts are not read for legibility,
// and the selected card's are.
// The screens are reached by touch as a player reaches them.

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/app/ScrollWidget.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/app/GameView.h"
#include "game/app/Res.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/HighScoresMenu.h"
#include "game/ui/HintDialog.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/PageScroller.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/menus/ProfileMenu.h"
#include "game/board/Background.h"
#include "game/menus/ZenOptionsMenu.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3AdBannerController.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/tests/StoreCatalogue.h"
#include "game/ui/Qv3ZenOptionsButton.h"
#include "game/ui/UsageSharingDialog.h"
#include "hostkit/settings/SettingsJson.h"
#include <nlohmann/json.hpp>
#include "hostkit/ui/Render.h"

namespace {

using namespace Vilo;
using layout::DrawnImage;
using layout::DrawnText;
using layout::Meets;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;
using playthrough::PlayThroughTest;
using playthrough::ScreenRect;

// The keys a text must never show in place of its words: the modes' names
// in the configuration and the content's resource ids (upper-case words
// joined by '_').
bool IsKey(const std::wstring& text) {
    static const wchar_t* const kModeKeys[] = {L"Classic",   L"Zen",      L"DiamondMine", L"Butterflies",
                                              L"Lightning", L"IceStorm", L"Poker"};
    for (const wchar_t* key : kModeKeys)
        if (text == key) return true;
    const std::string narrow(text.begin(), text.end());
    return GetIdByStringId(narrow.c_str()) >= 0;
}

TPoint<int> Middle(const TRect<int>& r) { return TPoint<int>(r.x + r.width / 2, r.y + r.height / 2); }
long long Area(const TRect<int>& r) { return static_cast<long long>(r.width) * r.height; }

// A rectangle cut by a clip: it reaches past the clip on one side of an axis
// but not on the other. One that reaches past both sides spans the clip (a
// backdrop, a fill) and is not cut but framed.
bool CutBy(const TRect<int>& r, const TRect<int>& clip) {
    const bool left = r.x < clip.x, right = r.x + r.width > clip.x + clip.width;
    const bool top = r.y < clip.y, bottom = r.y + r.height > clip.y + clip.height;
    return left != right || top != bottom;
}

std::wstring Trimmed(const std::wstring& text) {
    const size_t end = text.find_last_not_of(L" \t");
    return end == std::wstring::npos ? std::wstring() : text.substr(0, end + 1);
}

// A screen mode the game is started at: its switch and the size of its frame.
struct ModeSwitch {
    const char* name;
    const char* screenSwitch;
};

void PrintTo(const ModeSwitch& mode, std::ostream* out) { *out << mode.screenSwitch; }

// The window's root view controller while it lives, the one the
// application's delegate sets: the banner ads stand on its view.
struct WindowRoot {
    WindowRoot() { hostkit::ui::Window::Key().SetRootViewController(&controller); }
    ~WindowRoot() { hostkit::ui::Window::Key().SetRootViewController(nullptr); }
    WindowRoot(const WindowRoot&) = delete;
    WindowRoot& operator=(const WindowRoot&) = delete;
    ViewContainerController controller;
};

class ScreenLayoutTest : public PlayThroughTest, public ::testing::WithParamInterface<ModeSwitch> {
protected:
    ScreenLayoutTest() {
        screenMode = GetParam().screenSwitch;
        PresentOnceASecond(); // each checked frame is drawn by CheckScreen
    }

    // A widget of a top-level screen with its rectangle on the screen.
    struct Placed {
        Widget* widget;
        TRect<int> rect;
        size_t layer; // the place of its top-level widget in drawing order
    };

    // The visible widgets of a screen: the panels texts and images are drawn
    // on (labels are the texts themselves, and a mode's crystal ball wears
    // its name across it), and the game's push buttons.
    void CollectWidgets(const WidgetContainer::WidgetList& children, size_t layer) {
        for (Widget* child : children) {
            if (!child->mVisible || child->mWidth <= 0 || child->mHeight <= 0) continue;
            auto* label = dynamic_cast<Label*>(child);
            if (label == nullptr && dynamic_cast<CrystalBall*>(child) == nullptr)
                panels.push_back({child, ScreenRect(child), layer});
            if (label != nullptr && label->mGreyedOut) inactive.push_back({child, ScreenRect(child), layer});
            if (auto* strip = dynamic_cast<ScrollWidget*>(child)) CollectBeside(strip, layer);
            if (dynamic_cast<CreditsMenuScrollWidget*>(child) != nullptr) rolls.push_back(ScreenRect(child));
            if (dynamic_cast<Qv3Button*>(child) != nullptr) buttons.push_back({child, ScreenRect(child), layer});
            CollectWidgets(child->mChildren, layer);
        }
    }
    // A swiped strip shows the cards beside its selected one (the card under
    // the middle of its view), dimmed and cut by the view's sides as they
    // pass through it: the parts of the view those cards stand on.
    void CollectBeside(ScrollWidget* strip, size_t layer) {
        const TRect<int> view = ScreenRect(strip);
        if (strip->mClient == nullptr || strip->mClient->mWidth <= view.width) return;
        Widget* selected = nullptr;
        for (Widget* card : strip->mClient->mChildren)
            if (card->mVisible && ScreenRect(card).Contains(Middle(view))) selected = card;
        if (selected == nullptr) return;
        const TRect<int> middle = ScreenRect(selected);
        beside.push_back({strip, TRect<int>(view.x, view.y, middle.x - view.x, view.height), layer});
        beside.push_back({strip, TRect<int>(middle.x + middle.width, view.y, view.x + view.width - middle.x - middle.width,
                                            view.height),
                          layer});
    }
    // Whether a text stands on a card beside a strip's selected one, drawn
    // through the strip's view.
    bool Beside(const DrawnText& t) const {
        return std::any_of(beside.begin(), beside.end(), [&](const Placed& b) {
            return b.layer == t.layer && b.rect.Contains(Middle(t.rect.Intersection(t.clip))) &&
                   Inside(t.clip, ScreenRect(b.widget));
        });
    }
    // The smallest widget of the layer under a point whose area is at least
    // least (a panel holds what is drawn on it), or null.
    static const Placed* Smallest(const std::vector<Placed>& widgets, size_t layer, const TPoint<int>& at,
                                  long long least = 0) {
        const Placed* found = nullptr;
        for (const Placed& p : widgets)
            if (p.layer == layer && p.rect.Contains(at) && Area(p.rect) >= least &&
                (found == nullptr || Area(p.rect) < Area(found->rect)))
                found = &p;
        return found;
    }
    static std::string TypeName(Widget* widget) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status);
        std::string readable = status == 0 ? name : typeid(*widget).name();
        std::free(name);
        return readable.rfind("Vilo::", 0) == 0 ? readable.substr(6) : readable;
    }
    static std::string Name(const Placed& p) { return TypeName(p.widget) + " " + Describe(p.rect); }

    // The frame as drawn now, whole.
    layout::Pixels Grab() {
        app->mWidgetManager->DrawScreen();
        return {screen.GetWidth(), screen.GetHeight(),
                std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight())};
    }

    // Draws one frame and checks it. The frame is drawn whole for its
    // picture, then once per top-level widget with the others hidden, so that each text
    // and image is known by the screen that drew it.
    // Draws the screen whole, its texts and images recorded as one layer.
    void DrawRecorded(layout::FrameRecorder& recorder) {
        recorder.Start(0);
        app->mWidgetManager->DrawScreen();
        recorder.Stop();
    }
    // Draws the screen: what is drawn through a scrolling view's clip shows
    // only inside the inlay drawn round the view on its panel. Hands each
    // text drawn there, with the inlay, to the caller.
    void ExpectViewInItsInlay(Widget* panel, Widget* view,
                              const std::function<void(const DrawnText&, const TRect<int>&)>& text = {}) {
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        const auto inlay = std::find_if(recorder.images.begin(), recorder.images.end(), [&](const DrawnImage& i) {
            return i.image == IMAGE_DIALOG_SWIPE_AREA && Inside(i.rect, ScreenRect(panel));
        });
        ASSERT_NE(inlay, recorder.images.end());
        const auto seen = [&](const layout::Drawn& d) {
            const TRect<int> shown = d.rect.Intersection(d.clip);
            return Inside(d.clip, ScreenRect(view)) && shown.width > 0 && shown.height > 0 ? shown : TRect<int>();
        };
        for (const DrawnText& t : recorder.texts) {
            const TRect<int> shown = seen(t);
            if (shown.width == 0) continue;
            EXPECT_TRUE(Inside(shown, inlay->rect)) << Narrow(t.text) << " " << Describe(shown) << " outside "
                                                    << Describe(inlay->rect);
            if (text) text(t, inlay->rect);
        }
        for (const DrawnImage& i : recorder.images) {
            const TRect<int> shown = seen(i);
            if (shown.width == 0 || i.image == IMAGE_DIALOG_SWIPE_AREA) continue;
            EXPECT_TRUE(Inside(shown, inlay->rect)) << "an image " << Describe(shown) << " outside " << Describe(inlay->rect);
        }
    }
    // The swipe arrow and its shadow stand centred under the strip they mark,
    // at its bottom edge, clear of every text.
    void ExpectSwipeArrowUnder(Widget* strip) {
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        const TRect<int> at = ScreenRect(strip);
        int arrows = 0;
        for (const DrawnImage& i : recorder.images) {
            if (i.image != IMAGE_DIALOG_SWIPE_AREA_ARROW && i.image != IMAGE_DIALOG_SWIPE_AREA_ARROW_BG) continue;
            ++arrows;
            const std::string what = "the swipe arrow " + Describe(i.rect) + " of the strip " + Describe(at);
            EXPECT_NEAR(i.rect.x + i.rect.width / 2.0, at.x + at.width / 2.0, i.rect.width / 4.0) << what;
            EXPECT_NEAR(i.rect.y + i.rect.height, at.y + at.height, i.rect.height / 2.0) << what;
            for (const DrawnText& t : recorder.texts)
                EXPECT_FALSE(Meets(i.rect, t.rect)) << what << " covers \"" << Narrow(t.text) << "\" " << Describe(t.rect);
        }
        EXPECT_EQ(arrows, 2) << "the arrow and its shadow";
    }
    // A help strip's caption stands inside its inlay, clear of the light
    // line of the inlay's bottom rim: the pixels the caption changes (the
    // frame drawn with it against the frame drawn without it) all lie above
    // the rim. The rim is read from the frame without the caption, up from
    // the inlay's bottom edge in a column left of the pages.
    void ExpectCaptionClearOfTheRim(Widget* panel, OptionsHelpContainer* strip) {
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        const auto inlay = std::find_if(recorder.images.begin(), recorder.images.end(), [&](const DrawnImage& i) {
            return i.image == IMAGE_DIALOG_SWIPE_AREA && Inside(i.rect, ScreenRect(panel));
        });
        ASSERT_NE(inlay, recorder.images.end());
        const TRect<int> box = inlay->rect;
        const layout::Pixels with = Grab();
        std::vector<Label*> shown;
        for (Label* caption : strip->mCaptions)
            if (caption != nullptr && caption->mVisible) shown.push_back(caption);
        ASSERT_FALSE(shown.empty());
        for (Label* caption : shown) caption->mVisible = false;
        const layout::Pixels without = Grab();
        for (Label* caption : shown) caption->mVisible = true;
        const auto brightness = [](uint32_t p) { return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255); };
        const int x = box.x + box.width / 16, bottom = box.y + box.height - 1;
        const uint32_t fill = brightness(without.At(x, box.y + box.height / 2));
        int y = bottom;
        while (y > bottom - box.height / 4 && brightness(without.At(x, y)) < fill + 120) --y;
        ASSERT_GT(y, bottom - box.height / 4) << "no rim line up from the inlay's bottom " << Describe(box);
        while (brightness(without.At(x, y - 1)) >= fill + 120) --y;
        const int rimTop = y;
        int above = 0, onOrBelow = 0;
        for (int py = box.y; py <= bottom; ++py)
            for (int px = box.x; px < box.x + box.width; ++px)
                if (with.At(px, py) != without.At(px, py)) ++(py < rimTop - 1 ? above : onOrBelow);
        EXPECT_GT(above, 0) << "the caption is drawn in its strip";
        EXPECT_EQ(onOrBelow, 0) << "pixels of the caption on or next to the rim from row " << rimTop << " of the inlay "
                                << Describe(box);
    }
    // A swiped strip shows the cards it holds beside its selected one on
    // each side of it: pictures of those cards drawn there through its view
    // (the screens over it left out); on a side with no card the strip itself ends within half that
    // side (no bare strip).
    void ExpectStripSidesShowTheirCards(ScrollWidget* strip) {
        // Drawn alone with the screen that holds it.
        Widget* screenOfStrip = strip;
        while (screenOfStrip->mParent != app->mWidgetManager) screenOfStrip = static_cast<Widget*>(screenOfStrip->mParent);
        std::vector<Widget*> hidden;
        for (Widget* top : app->mWidgetManager->mChildren)
            if (top != screenOfStrip && top->mVisible) hidden.push_back(top);
        for (Widget* top : hidden) top->mVisible = false;
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        for (Widget* top : hidden) top->mVisible = true;
        const TRect<int> view = ScreenRect(strip);
        Widget* selected = nullptr;
        for (Widget* card : strip->mClient->mChildren)
            if (card->mVisible && ScreenRect(card).Contains(Middle(view))) selected = card;
        ASSERT_NE(selected, nullptr) << "no card in the middle of the strip " << Describe(view);
        const TRect<int> middle = ScreenRect(selected);
        const TRect<int> sides[] = {TRect<int>(view.x, view.y, middle.x - view.x, view.height),
                                    TRect<int>(middle.x + middle.width, view.y,
                                               view.x + view.width - middle.x - middle.width, view.height)};
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side == 0 ? "left" : "right");
            const bool held = std::any_of(strip->mClient->mChildren.begin(), strip->mClient->mChildren.end(), [&](Widget* c) {
                const TRect<int> r = ScreenRect(c);
                return c != selected && (side == 0 ? r.x < middle.x : r.x > middle.x);
            });
            const auto onACardBeside = [&](const DrawnImage& i) {
                return std::any_of(strip->mClient->mChildren.begin(), strip->mClient->mChildren.end(), [&](Widget* c) {
                    return c != selected && c->mVisible && ScreenRect(c).Contains(Middle(i.rect));
                });
            };
            const bool shown = std::any_of(recorder.images.begin(), recorder.images.end(), [&](const DrawnImage& i) {
                return Inside(i.clip, view) && onACardBeside(i) && ShowsIn(i, sides[side].Intersection(i.clip));
            });
            EXPECT_EQ(shown, held) << "the side " << Describe(sides[side]) << " of the strip " << Describe(view);
            if (held) continue;
            for (const DrawnImage& i : recorder.images)
                if (i.image == IMAGE_DIALOG_SWIPE_AREA && i.rect.Intersects(view)) {
                    EXPECT_LE(i.rect.Intersection(sides[side]).width * 2, sides[side].width)
                        << "the bare strip " << Describe(i.rect) << " beside the last card " << Describe(middle);
                }
        }
    }
    // Of a choice of answers, the one in force wears the tick and the other
    // none.
    void ExpectChosenMarked(Widget* chosen, Widget* other) {
        ASSERT_TRUE(chosen != nullptr && other != nullptr);
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        const auto ticks = [&](Widget* button) {
            return std::count_if(recorder.images.begin(), recorder.images.end(), [&](const DrawnImage& i) {
                return i.image == IMAGE_DIALOG_CHECKBOX_CHECKED && Inside(i.rect, ScreenRect(button));
            });
        };
        EXPECT_EQ(ticks(chosen), 1) << "the answer in force " << Describe(ScreenRect(chosen));
        EXPECT_EQ(ticks(other), 0) << "the other answer " << Describe(ScreenRect(other));
    }
    // The credits roll shows only inside its inlay, its headings centred on
    // the inlay, at every point of its loop.
    void ExpectCreditsInTheirInlay(AboutMenu* about) {
        int headings = 0;
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE(step);
            ASSERT_NO_FATAL_FAILURE(ExpectViewInItsInlay(about, about->mCreditsView, [&](const DrawnText& t, const TRect<int>& inlay) {
                if (t.text != L"Production" && t.text != L"Special Thanks") return;
                ++headings;
                EXPECT_NEAR(t.rect.x + t.rect.width / 2.0, inlay.x + inlay.width / 2.0, 2) << Narrow(t.text);
            }));
            RunFor(2500);
        }
        EXPECT_GT(headings, 0);
    }
    // The screen as drawn now, with every check; without readLegibility its
    // texts are not read for size and contrast.
    void CheckScreen(const std::string& name, bool readLegibility = true) {
        SCOPED_TRACE(std::string(GetParam().name) + " " + name);
        const layout::Pixels frame = Grab();
        DumpScreen(name, frame);
        const TRect<int> bounds(0, 0, app->mWidth, app->mHeight);

        panels.clear();
        buttons.clear();
        inactive.clear();
        beside.clear();
        rolls.clear();
        std::vector<Placed> covers; // screens drawn over others (a menu over the board, a dialog)
        std::vector<Widget*> tops;
        for (Widget* top : app->mWidgetManager->mChildren)
            if (top->mVisible) tops.push_back(top);
        layout::FrameRecorder recorder(&screen);
        for (size_t layer = 0; layer < tops.size(); ++layer) {
            for (Widget* other : tops) other->mVisible = other == tops[layer];
            recorder.Start(layer);
            app->mWidgetManager->DrawScreen();
            recorder.Stop();
            CollectWidgets({tops[layer]}, layer);
            if (!Inside(bounds, ScreenRect(tops[layer])) && tops[layer]->mWidth > 0 && tops[layer]->mHeight > 0)
                covers.push_back({tops[layer], ScreenRect(tops[layer]), layer});
        }
        for (Widget* top : tops) top->mVisible = true;
        // What a screen drawn over its own hides is not seen, nor a text its
        // frame (drawn round it, past its rectangle) covers part of.
        const auto hidden = [&](const layout::Drawn& d) {
            return std::any_of(covers.begin(), covers.end(),
                               [&](const Placed& c) { return c.layer > d.layer && c.rect.Contains(Middle(d.rect)); });
        };
        const auto partlyCovered = [&](const DrawnText& t) {
            return std::any_of(recorder.images.begin(), recorder.images.end(), [&](const DrawnImage& i) {
                return i.layer > t.layer &&
                       std::any_of(covers.begin(), covers.end(), [&](const Placed& c) { return c.layer == i.layer; }) &&
                       ShowsIn(i, t.rect.Intersection(i.clip));
            });
        };
        std::vector<DrawnText> texts;
        for (const DrawnText& t : recorder.texts)
            if (!hidden(t) && !partlyCovered(t)) texts.push_back(t);
        std::vector<DrawnImage> images;
        for (const DrawnImage& i : recorder.images)
            if (!hidden(i)) images.push_back(i);
        EXPECT_FALSE(texts.empty());

        CheckTexts(texts, bounds);
        CheckWidgets(tops, bounds);
        CheckLabelValues(texts, images);
        CheckButtonFaces(texts, images);
        CheckDialogsCentred(tops);
        CheckDialogInsides(tops, recorder.texts, recorder.images);
        CheckStripsInsidePanels(recorder.images);
        CheckTextsOffStripSides(texts, images);
        CheckTextsOffInnerBorders(texts, images);
        CheckNoWordAloneOnALastLine(tops, texts);
        CheckPanelFrames(recorder.images);
        // What lies under the dim (drawn behind an open dialog or a menu over
        // the board) is faded back, not read.
        size_t read = 0;
        for (size_t layer = 0; layer < tops.size(); ++layer)
            if (tops[layer] == app->mUnderDialogWidget.get() && app->mFadeLevel > 0) read = layer;
        if (readLegibility) CheckLegibility(texts, frame, read);
        drawnTexts = std::move(texts);
        drawnImages = std::move(images);
    }

    // Whether the image shows anywhere in the area: a pixel of it drawn there
    // at a quarter opacity or more (a frame round the board with the HUD's
    // plate is clear between the two, and its rim fades out).
    static bool ShowsIn(const DrawnImage& drawn, const TRect<int>& area) {
        constexpr uint32_t kShows = 64;
        const TRect<int> overlap = drawn.rect.Intersection(area);
        if (overlap.width <= 0 || overlap.height <= 0) return false;
        auto* image = dynamic_cast<MemoryImage*>(drawn.image);
        if (image == nullptr || image->GetBits() == nullptr) return true;
        const uint32_t* bits = image->GetBits();
        for (int y = overlap.y; y < overlap.y + overlap.height; ++y)
            for (int x = overlap.x; x < overlap.x + overlap.width; ++x) {
                const int u = (x - drawn.rect.x) * image->GetWidth() / drawn.rect.width;
                const int v = (y - drawn.rect.y) * image->GetHeight() / drawn.rect.height;
                if ((bits[static_cast<size_t>(v) * image->GetWidth() + u] >> 24) >= kShows) return true;
            }
        return false;
    }

    // Where the game draws over its backdrop in the frame as it stands, one
    // flag per pixel of the screen: the pixels of the frame drawn whole that
    // differ from the frame drawn with the board's backdrop alone. Each text
    // and picture of the board, its HUD, its buttons and its effects counts,
    // whoever draws it. A board that paints its scene itself (Diamond Mine's
    // mine) has no backdrop of its own to draw alone; the bare scene where a
    // banner goes is one fill, there anything of another colour than the
    // place's first pixel is drawn over it.
    std::vector<bool> DrawnOverBackdrop(const TRect<int>& place) {
        const layout::Pixels whole = Grab();
        std::vector<bool> drawn(whole.bits.size());
        Widget* backdropWidget = app->mBoard->mBackground;
        if (backdropWidget == nullptr) {
            const uint32_t bare = whole.At(place.x, place.y);
            for (size_t i = 0; i < drawn.size(); ++i) drawn[i] = whole.bits[i] != bare;
            return drawn;
        }
        std::vector<Widget*> over;
        for (Widget* top : app->mWidgetManager->mChildren)
            if (top->mVisible && top != backdropWidget) over.push_back(top);
        for (Widget* top : over) top->mVisible = false;
        const layout::Pixels backdrop = Grab();
        for (Widget* top : over) top->mVisible = true;
        for (size_t i = 0; i < drawn.size(); ++i) drawn[i] = whole.bits[i] != backdrop.bits[i];
        return drawn;
    }
    static void AddDrawn(std::vector<bool>& into, const std::vector<bool>& drawn) {
        for (size_t i = 0; i < into.size(); ++i) into[i] = into[i] || drawn[i];
    }
    static TRect<int> PixelRect(const hostkit::ui::Rect& at) {
        return TRect<int>(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w), static_cast<int>(at.h));
    }

    // The box of the image's pixels that show (as ShowsIn reads them),
    // where it is drawn through its clip; empty when none shows.
    static TRect<int> ShownBox(const DrawnImage& drawn) {
        const TRect<int> seen = drawn.rect.Intersection(drawn.clip);
        auto* image = dynamic_cast<MemoryImage*>(drawn.image);
        if (seen.width <= 0 || seen.height <= 0) return TRect<int>();
        if (image == nullptr || image->GetBits() == nullptr) return seen;
        int left = seen.x + seen.width, top = seen.y + seen.height, right = seen.x, bottom = seen.y;
        for (int y = seen.y; y < seen.y + seen.height; ++y)
            for (int x = seen.x; x < seen.x + seen.width; ++x) {
                const int u = (x - drawn.rect.x) * image->GetWidth() / drawn.rect.width;
                const int v = (y - drawn.rect.y) * image->GetHeight() / drawn.rect.height;
                if ((image->GetBits()[static_cast<size_t>(v) * image->GetWidth() + u] >> 24) < 64) continue;
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
        return left < right ? TRect<int>(left, top, right - left, bottom - top) : TRect<int>();
    }

    // Whether the image shows anywhere outside the area.
    static bool ShowsOutside(const DrawnImage& drawn, const TRect<int>& area) {
        const TRect<int>& r = drawn.rect;
        const int right = area.x + area.width, bottom = area.y + area.height;
        const TRect<int> bands[] = {TRect<int>(r.x, r.y, area.x - r.x, r.height),
                                    TRect<int>(right, r.y, r.x + r.width - right, r.height),
                                    TRect<int>(r.x, r.y, r.width, area.y - r.y),
                                    TRect<int>(r.x, bottom, r.width, r.y + r.height - bottom)};
        return std::any_of(std::begin(bands), std::end(bands), [&](const TRect<int>& band) {
            return band.width > 0 && band.height > 0 && ShowsIn(drawn, band.Intersection(drawn.clip));
        });
    }

    // A banner ad (at its rectangle on the screen, in the game's pixels)
    // lies whole on the screen and over no pixel the game draws (drawn, from
    // DrawnOverBackdrop).
    void CheckBannerPlace(const std::string& name, const TRect<int>& banner, const std::vector<bool>& drawn) {
        ASSERT_GT(Area(banner), 0) << name;
        const std::string what = name + " " + Describe(banner);
        const TRect<int> bounds(0, 0, app->mWidth, app->mHeight);
        EXPECT_TRUE(Inside(banner, bounds)) << what << " leaves the screen";
        const TRect<int> seen = banner.Intersection(bounds);
        int covered = 0, left = bounds.width, top = bounds.height, right = 0, bottom = 0;
        for (int y = seen.y; y < seen.y + seen.height; ++y)
            for (int x = seen.x; x < seen.x + seen.width; ++x) {
                if (!drawn[static_cast<size_t>(y) * app->mWidth + x]) continue;
                ++covered;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        EXPECT_EQ(covered, 0) << what << " covers " << covered << " pixels the game draws, within "
                              << Describe(TRect<int>(left, top, right - left + 1, bottom - top + 1));
    }

    // A panel that draws its frame (over its own drawing) shows it: the
    // frame's image is drawn round the panel's rectangle.
    void CheckPanelFrames(const std::vector<DrawnImage>& images) {
        for (const Placed& p : panels) {
            auto* panel = dynamic_cast<Qv3Widget*>(p.widget);
            if (panel == nullptr || !panel->mDrawFrameAsOverlay || panel->GetCurveAlpha() < 0.5f) continue;
            const bool framed = std::any_of(images.begin(), images.end(), [&](const DrawnImage& i) {
                return i.layer == p.layer && i.image == IMAGE_DIALOG_FRAME && i.rect.Intersects(p.rect);
            });
            EXPECT_TRUE(framed) << Name(p) << " draws no frame";
        }
    }
    // Each text shows words, lies whole on the screen, through its clip and
    // inside its panel (the smallest widget of its screen under its middle),
    // and overlaps no other text. A text drawn again in its place through a
    // narrower clip after it was drawn whole is a highlight over a part of it
    // (a selection), not a cut. A card beside a strip's selected one is cut
    // by the strip's sides, its texts are not: each shows whole or not at all.
    void CheckTexts(const std::vector<DrawnText>& texts, const TRect<int>& bounds) {
        for (auto at = texts.begin(); at != texts.end(); ++at) {
            const DrawnText& t = *at;
            const std::string what = "\"" + Narrow(t.text) + "\" at " + Describe(t.rect);
            const bool highlight = std::any_of(texts.begin(), at, [&](const DrawnText& o) {
                return o.text == t.text && o.rect == t.rect && Inside(o.rect, o.clip);
            });
            EXPECT_FALSE(IsKey(t.text)) << what << " shows a key";
            EXPECT_TRUE(Inside(t.rect, bounds)) << what << " leaves the screen";
            // A credits line rolls in and out through its view's edges.
            const bool rolling = std::find(rolls.begin(), rolls.end(), t.clip) != rolls.end();
            EXPECT_FALSE(Inside(t.rect, bounds) && !highlight && !rolling && !Inside(t.rect, t.clip))
                << what << " is cut by the clip " << Describe(t.clip) << " it is drawn through";
            const Placed* panel = Smallest(panels, t.layer, Middle(t.rect));
            EXPECT_TRUE(panel == nullptr || rolling || Inside(t.rect, panel->rect))
                << what << " leaves its panel " << (panel != nullptr ? Name(*panel) : "");
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const TRect<int> overlap = texts[i].rect.Intersection(texts[j].rect);
                // A text drawn twice in one place (a shadow pass) is one text;
                // two fading into each other take turns in one place.
                const bool same = texts[i].text == texts[j].text && Area(overlap) * 2 > Area(texts[i].rect);
                const bool crossFade = texts[i].fading || texts[j].fading;
                EXPECT_FALSE(!same && !crossFade && Meets(texts[i].rect, texts[j].rect))
                    << "\"" << Narrow(texts[i].text) << "\" " << Describe(texts[i].rect) << " overlaps \""
                    << Narrow(texts[j].text) << "\" " << Describe(texts[j].rect);
            }
    }

    // Each widget seen at all lies whole inside its panels (every widget it
    // is drawn in) and on the screen: one reaching past their common edge on
    // one side is cut where they clip and spills out where they do not. A
    // widget reaching past both sides spans them (a backdrop) and leaves the
    // check to its own widgets. The plane a scroller moves holds its widgets
    // (its cards), which pass through the scroller's view as it scrolls:
    // what the view cuts of their texts is read from the texts' clips. A
    // frame's top button sits across the frame's edge. No two push buttons
    // of one panel overlap.
    void CheckWidgets(const std::vector<Widget*>& tops, const TRect<int>& bounds) {
        for (Widget* top : tops) {
            // A screen-sized layer (a backdrop) may stand shifted: its
            // widgets are still checked on the screen.
            const bool backdrop = top->mWidth >= bounds.width && top->mHeight >= bounds.height;
            CheckWidget(top, bounds, "the screen", backdrop);
        }
    }
    void CheckWidget(Widget* widget, const TRect<int>& room, const std::string& roomName, bool shifts = false) {
        const TRect<int> rect = ScreenRect(widget);
        if (!Meets(rect, room)) return;
        const auto* button = dynamic_cast<Qv3Button*>(widget);
        const bool plane = shifts || dynamic_cast<ScrollWidget*>(widget->mParent) != nullptr;
        EXPECT_FALSE(!plane && (button == nullptr || button->mType != kFrameTopButton) && CutBy(rect, room))
            << TypeName(widget) << " " << Describe(rect) << " reaches out of " << roomName << " " << Describe(room);
        const bool scrolled = dynamic_cast<ScrollWidget*>(widget->mParent) != nullptr;
        const TRect<int> inner = scrolled ? rect : shifts ? room : rect.Intersection(room);
        std::vector<Widget*> pushButtons;
        for (Widget* child : widget->mChildren) {
            if (!child->mVisible || child->mWidth <= 0 || child->mHeight <= 0 || dynamic_cast<Label*>(child) != nullptr)
                continue;
            CheckWidget(child, inner, shifts ? roomName : TypeName(widget));
            const auto* push = dynamic_cast<Qv3Button*>(child);
            if (push != nullptr && push->mType != kFrameTopButton && Meets(ScreenRect(child), inner))
                pushButtons.push_back(child);
        }
        // Buttons side by side: a touch on one must not land on another.
        for (size_t i = 0; i < pushButtons.size(); ++i)
            for (size_t j = i + 1; j < pushButtons.size(); ++j)
                EXPECT_FALSE(Meets(ScreenRect(pushButtons[i]), ScreenRect(pushButtons[j])))
                    << TypeName(pushButtons[i]) << " " << Describe(ScreenRect(pushButtons[i])) << " overlaps "
                    << TypeName(pushButtons[j]) << " " << Describe(ScreenRect(pushButtons[j])) << " in "
                    << TypeName(widget);
    }
    // The button style of a frame's close cross.
    static constexpr Qv3ButtonType kFrameTopButton = 23;

    // A label ending in ':' has its value beside it: a text of its panel to
    // its right whose middle lies on the label's line (on a card beside a
    // strip's selected one the value may lie past the strip's side), or the
    // bar of a chart there: an image drawn under the label's line (before
    // it), one to three of its lines tall, starting clear of the label
    // within a line's height of its end.
    void CheckLabelValues(const std::vector<DrawnText>& texts, const std::vector<DrawnImage>& images) {
        for (const DrawnText& label : texts) {
            if (Trimmed(label.text).empty() || Trimmed(label.text).back() != L':' || Beside(label)) continue;
            const Placed* panel = Smallest(panels, label.layer, Middle(label.rect));
            const auto beside = [&](const layout::Drawn& value) {
                const int middle = Middle(value.rect).y;
                return value.layer == label.layer && value.rect.x >= label.rect.x + label.rect.width &&
                       middle >= label.rect.y && middle < label.rect.y + label.rect.height &&
                       (panel == nullptr || panel->rect.Contains(Middle(value.rect)));
            };
            const bool valued = std::any_of(texts.begin(), texts.end(), beside) ||
                                std::any_of(images.begin(), images.end(), [&](const DrawnImage& bar) {
                                    return bar.order < label.order &&
                                           bar.rect.x <= label.rect.x + label.rect.width + label.rect.height &&
                                           bar.rect.height >= label.rect.height &&
                                           bar.rect.height <= 3 * label.rect.height && beside(bar);
                                });
            EXPECT_TRUE(valued) << "the label \"" << Narrow(label.text) << "\" at " << Describe(label.rect)
                                << " shows no value";
        }
    }

    // A text on a push button lies on the button's face: an image drawn
    // before it under its middle, at least half of it on the button.
    void CheckButtonFaces(const std::vector<DrawnText>& texts, const std::vector<DrawnImage>& images) {
        for (const DrawnText& t : texts) {
            const Placed* button = Smallest(buttons, t.layer, Middle(t.rect));
            if (button == nullptr) continue;
            const bool faced = std::any_of(images.begin(), images.end(), [&](const DrawnImage& i) {
                return i.layer == t.layer && i.order < t.order && i.rect.Contains(Middle(t.rect)) &&
                       Area(i.rect.Intersection(button->rect)) * 2 >= Area(i.rect);
            });
            EXPECT_TRUE(faced) << "the label \"" << Narrow(t.text) << "\" at " << Describe(t.rect) << " of "
                               << Name(*button) << " has no button face under it";
        }
    }

    // Each open dialog is centred on what it covers: the smallest screen
    // drawn before it under its middle, the top-most of equals (a panel it is
    // asked from, else the whole screen, or its dim, centres it on the screen).
    // A board's tip stands above or below the gem it explains instead.
    void CheckDialogsCentred(const std::vector<Widget*>& tops) {
        for (size_t layer = 0; layer < tops.size(); ++layer) {
            Widget* dialog = tops[layer];
            if (!IsDialog(dialog) || dynamic_cast<HintDialog*>(dialog) != nullptr) continue;
            const TRect<int> rect = ScreenRect(dialog);
            Widget* covered = nullptr;
            for (size_t below = 0; below < layer; ++below)
                if (ScreenRect(tops[below]).Contains(Middle(rect)) &&
                    (covered == nullptr || Area(ScreenRect(tops[below])) <= Area(ScreenRect(covered))))
                    covered = tops[below];
            if (covered == nullptr) continue;
            const TRect<int> under = ScreenRect(covered);
            // Twice the centres, so that an odd size has no rounding.
            const int dx = (2 * rect.x + rect.width) - (2 * under.x + under.width);
            const int dy = (2 * rect.y + rect.height) - (2 * under.y + under.height);
            EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1)
                << "the dialog " << TypeName(dialog) << " " << Describe(rect) << " is off the centre of "
                << TypeName(covered) << " " << Describe(under) << " by " << dx / 2 << "," << dy / 2;
        }
    }

    // How far the inner border of a panel's background art lies inside the
    // art's edges. The art's interior is one colour along its middle row (its
    // gradient runs downwards), so the border is where that row, read from
    // the middle outwards, first departs from the middle's colour; the border
    // stands as far in on every side. A box drawn of the art keeps its
    // corners' size, so the border lies as far inside the box.
    static int InnerBorderInset(Image* art) {
        auto* pixels = art != nullptr ? art->AsMemoryImage() : nullptr;
        if (pixels == nullptr || pixels->GetBits() == nullptr) return 0;
        const int w = pixels->GetWidth(), y = pixels->GetHeight() / 2;
        const uint32_t* row = pixels->GetBits() + static_cast<size_t>(y) * w;
        const auto departs = [&](uint32_t a) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((row[w / 2] >> shift) & 0xFF)) > 24)
                    return true;
            return false;
        };
        int x = w / 2;
        while (x > 0 && !departs(row[x - 1])) --x;
        return x;
    }
    // The inside of a panel's background as drawn: inside its inner border.
    static TRect<int> InsideOf(const DrawnImage& background) {
        const int inset = InnerBorderInset(background.image);
        return TRect<int>(background.rect.x + inset, background.rect.y + inset, background.rect.width - 2 * inset,
                          background.rect.height - 2 * inset);
    }
    // A button's face (what it draws with its label left out) shows all round
    // each line of its label as drawn, by a quarter of the line's height.
    void ExpectFaceUnderItsLabel(ButtonWidget* button) {
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        const std::wstring label = button->mLabel;
        button->mLabel.clear();
        const layout::Pixels face = Grab();
        button->mVisible = false;
        const layout::Pixels bare = Grab();
        button->mVisible = true;
        button->mLabel = label;
        int left = face.width, top = face.height, right = 0, bottom = 0;
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x) {
                if (face.At(x, y) == bare.At(x, y)) continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        ASSERT_LT(left, right) << Narrow(label) << " draws no face";
        const TRect<int> faceBox(left, top, right - left, bottom - top);
        TRect<int> around = ScreenRect(button);
        around.Inflate(around.height, around.height);
        int lines = 0;
        for (const DrawnText& t : recorder.texts) {
            if (t.text.empty() || label.find(t.text) == std::wstring::npos || !around.Contains(Middle(t.rect)))
                continue;
            ++lines;
            TRect<int> ink = layout::InkBounds(t);
            ink.Inflate(ink.height / 4, ink.height / 4);
            EXPECT_TRUE(Inside(ink, faceBox)) << "\"" << Narrow(t.text) << "\" " << Describe(ink)
                                              << " (with a quarter of its height round it) leaves the face "
                                              << Describe(faceBox) << " of its button";
        }
        EXPECT_GT(lines, 0) << Narrow(label) << " is not drawn";
    }
    // Each swipe strip drawn on a panel shows between the sides of the inner
    // border of the panel's background (what its clip leaves of it).
    void CheckStripsInsidePanels(const std::vector<DrawnImage>& images) {
        for (const DrawnImage& strip : images) {
            if (strip.image != IMAGE_DIALOG_SWIPE_AREA) continue;
            const TRect<int> shown = strip.rect.Intersection(strip.clip);
            for (const DrawnImage& background : images) {
                if (background.image != IMAGE_DIALOG_DIALOG_BG || background.layer != strip.layer ||
                    !background.rect.Contains(Middle(shown)))
                    continue;
                const TRect<int> inside = InsideOf(background);
                EXPECT_TRUE(shown.x >= inside.x && shown.x + shown.width <= inside.x + inside.width)
                    << "the strip " << Describe(shown) << " leaves the inside " << Describe(inside) << " of its panel";
            }
        }
    }
    // No text lies across the sides of the frame a swipe strip draws round
    // its cards: one level with the strip keeps inside its rim or clear of it.
    void CheckTextsOffStripSides(const std::vector<DrawnText>& texts, const std::vector<DrawnImage>& images) {
        for (const DrawnImage& strip : images) {
            if (strip.image != IMAGE_DIALOG_SWIPE_AREA) continue;
            const TRect<int> inside = InsideOf(strip);
            for (const DrawnText& t : texts) {
                // A card beside the selected one shows its texts whole across the strip's side.
                if (t.layer != strip.layer || !Meets(t.rect, strip.rect) || Beside(t)) continue;
                const int left = t.rect.x, right = t.rect.x + t.rect.width;
                const bool acrossLeft = left < inside.x && right > strip.rect.x;
                const bool acrossRight = right > inside.x + inside.width && left < strip.rect.x + strip.rect.width;
                EXPECT_FALSE(acrossLeft || acrossRight)
                    << "\"" << Narrow(t.text) << "\" at " << Describe(t.rect) << " lies across a side of the strip "
                    << Describe(strip.rect) << " (inside " << Describe(inside) << ")";
            }
        }
    }
    // No text lies across the inner border of a panel's background it is
    // drawn on, at its top or at either side: a panel's heading stands in
    // the band under that border and inside its sides, its letters
    // uncrossed by it.
    void CheckTextsOffInnerBorders(const std::vector<DrawnText>& texts, const std::vector<DrawnImage>& images) {
        for (const DrawnImage& background : images) {
            if (background.image != IMAGE_DIALOG_DIALOG_BG) continue;
            const TRect<int> inside = InsideOf(background);
            for (const DrawnText& t : texts) {
                if (t.layer != background.layer || t.fading || !background.rect.Contains(Middle(t.rect))) continue;
                const TRect<int> ink = layout::InkBounds(t);
                if (ink.height <= 0) continue;
                const auto across = [](int from, int length, int line) { return from <= line && from + length > line; };
                const int right = inside.x + inside.width - 1;
                const bool level = ink.y + ink.height > inside.y; // beside the sides, below the top line
                EXPECT_FALSE(across(ink.y, ink.height, inside.y) || (level && across(ink.x, ink.width, inside.x)) ||
                             (level && across(ink.x, ink.width, right)))
                    << "\"" << Narrow(t.text) << "\" at " << Describe(ink) << " lies across the inner border "
                    << Describe(inside) << " of the panel " << Describe(background.rect);
            }
        }
    }
    // A text's letters as they are read: its colour codes, spaces and line
    // breaks left out.
    static std::wstring Letters(const std::wstring& text) {
        std::wstring letters;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'^' && i + 7 < text.size() && text[i + 7] == L'^') i += 7;
            else if (text[i] != L' ' && text[i] != L'\n') letters += text[i];
        }
        return letters;
    }
    // No word-wrapped text leaves its last word alone on its last line
    // where the line above it has words to share: the lines of each block
    // of text as drawn (the drawn texts inside its place that spell it out,
    // top to bottom). A word after a line break of the text stands alone on
    // purpose.
    void CheckNoWordAloneOnALastLine(const std::vector<Widget*>& tops, const std::vector<DrawnText>& texts) {
        const std::function<void(Widget*, size_t)> visit = [&](Widget* widget, size_t layer) {
            for (Widget* child : widget->mChildren) {
                if (!child->mVisible) continue;
                visit(child, layer);
                auto* label = dynamic_cast<Label*>(child);
                if (label == nullptr || !label->mTextBlockEnabled) continue;
                const TRect<int> place = ScreenRect(label);
                // The texts drawn there, the runs of one colour on one line joined.
                std::vector<DrawnText> drawn;
                for (const DrawnText& t : texts)
                    if (t.layer == layer && !t.fading && place.Contains(Middle(t.rect))) drawn.push_back(t);
                std::sort(drawn.begin(), drawn.end(), [](const DrawnText& a, const DrawnText& b) {
                    return a.rect.y != b.rect.y ? a.rect.y < b.rect.y : a.rect.x < b.rect.x;
                });
                std::vector<DrawnText> runs;
                for (const DrawnText& t : drawn) {
                    const bool sameLine = !runs.empty() && runs.back().rect.y == t.rect.y &&
                                          runs.back().rect.x + runs.back().rect.width <= t.rect.x;
                    if (!sameLine) {
                        runs.push_back(t);
                        continue;
                    }
                    runs.back().text += L" " + t.text;
                    runs.back().rect.width = t.rect.x + t.rect.width - runs.back().rect.x;
                }
                const std::wstring letters = Letters(label->mText);
                std::vector<const DrawnText*> lines;
                size_t read = 0;
                for (const DrawnText& t : runs) {
                    const std::wstring line = Letters(t.text);
                    if (line.empty() || letters.compare(read, line.size(), line) != 0) continue;
                    lines.push_back(&t);
                    read += line.size();
                }
                if (lines.size() < 2 || read != letters.size()) continue;
                const std::wstring last = Trimmed(lines.back()->text), above = Trimmed(lines[lines.size() - 2]->text);
                const size_t gap = label->mText.find_last_of(L" \n", label->mText.find_last_not_of(L' '));
                const bool afterABreak = gap != std::wstring::npos && label->mText[gap] == L'\n';
                EXPECT_FALSE(last.find(L' ') == std::wstring::npos && above.find(L' ') != std::wstring::npos && !afterABreak)
                    << "\"" << Narrow(last) << "\" stands alone under \"" << Narrow(above) << "\" at "
                    << Describe(lines.back()->rect) << " in " << Name({label, place, layer});
            }
        };
        for (size_t layer = 0; layer < tops.size(); ++layer) visit(tops[layer], layer);
    }
    // Each open dialog keeps its texts between the sides of the inner border
    // of its background, and its answer buttons inside that border, centred
    // on the dialog as a row or a column (the frame's close cross aside).
    void CheckDialogInsides(const std::vector<Widget*>& tops, const std::vector<DrawnText>& texts,
                            const std::vector<DrawnImage>& images) {
        for (size_t layer = 0; layer < tops.size(); ++layer) {
            Widget* dialog = tops[layer];
            if (!IsDialog(dialog)) continue;
            const TRect<int> rect = ScreenRect(dialog);
            const auto background = std::find_if(images.begin(), images.end(), [&](const DrawnImage& i) {
                return i.layer == layer && i.image == IMAGE_DIALOG_DIALOG_BG && i.rect == rect;
            });
            if (background == images.end()) continue;
            const TRect<int> inside = InsideOf(*background);
            // Its heading stands inside the border, clear of it.
            const auto* game = dynamic_cast<Qv3Dialog*>(dialog);
            for (const DrawnText& t : texts)
                if (t.layer == layer && !t.fading) {
                    EXPECT_TRUE(t.rect.x >= inside.x && t.rect.x + t.rect.width <= inside.x + inside.width) << "\"" << Narrow(t.text) << "\" at " << Describe(t.rect)
                                                        << " leaves the inside " << Describe(inside) << " of "
                                                        << TypeName(dialog);
                    const TRect<int> ink = layout::InkBounds(t);
                    if (game != nullptr && t.text == game->mHeaderLabel->mText && ink.height > 0) {
                        EXPECT_GT(ink.y, inside.y)
                            << "the heading \"" << Narrow(t.text) << "\" at " << Describe(ink)
                            << " reaches the inner border at y " << inside.y << " of " << TypeName(dialog);
                    }
                }
            int left = rect.x + rect.width, right = rect.x;
            for (Widget* child : dialog->mChildren) {
                auto* button = dynamic_cast<Qv3Button*>(child);
                if (button == nullptr || !button->mVisible || button->mType == kFrameTopButton) continue;
                const TRect<int> at = ScreenRect(button);
                left = std::min(left, at.x);
                right = std::max(right, at.x + at.width);
                // What the button draws (the images on it, reaching past it by
                // at most a quarter of its height: its face) shows within the
                // inner border all round.
                // The face keeps clear of the border's sides, by a quarter
                // of its height at least: it does not sit flush with them.
                TRect<int> around = at;
                around.Inflate(at.height / 4, at.height / 4);
                TRect<int> clear = inside;
                clear.Inflate(-at.height / 4, 0);
                for (const DrawnImage& i : images) {
                    if (i.layer != layer || i.order < background->order || !Inside(i.rect, around)) continue;
                    EXPECT_FALSE(ShowsOutside(i, inside)) << "the button " << Narrow(button->mLabel) << "'s image "
                                                          << Describe(i.rect) << " crosses the inner border "
                                                          << Describe(inside) << " of " << TypeName(dialog);
                    const TRect<int> shown = ShownBox(i);
                    EXPECT_TRUE(shown.width == 0 || (shown.x >= clear.x && shown.x + shown.width <= clear.x + clear.width))
                        << "the button " << Narrow(button->mLabel) << "'s face " << Describe(shown)
                        << " stands within " << at.height / 4 << " px of the inner border's sides " << Describe(inside)
                        << " of " << TypeName(dialog);
                }
            }
            if (left >= right) continue;
            const int dx = (left + right) - (2 * rect.x + rect.width);
            EXPECT_LE(std::abs(dx), 1) << "the buttons of " << TypeName(dialog) << " stand " << dx / 2.0
                                       << " px off its centre";
        }
    }

    // Each text from the layer firstRead up is legible: at least 11 points
    // (of the 1024x768 screen) large, and standing out from what is around
    // its glyphs by at least the small texts' contrast, or 3:1 for large
    // text (24 points and more). A text fading in or out, one another text is fading in or out
    // across (the two take turns in one place, and the pixels around its
    // glyphs are partly the other's), and a shadow pass of a text (its words
    // drawn again over it) are not read: the text is read where it is drawn
    // last, on top. Nor is the greyed-out label of a control switched off:
    // it is drawn to look inactive (inactive controls are exempt from the
    // contrast minimum), nor a text on a card beside a strip's selected one
    // (the strip dims them).
    void CheckLegibility(const std::vector<DrawnText>& texts, const layout::Pixels& frame, size_t firstRead) {
        constexpr double kSmallest = 11, kLarge = 24, kSmallContrast = 4.5;
        for (size_t i = 0; i < texts.size(); ++i) {
            const DrawnText& t = texts[i];
            const bool drawnAgain = std::any_of(texts.begin() + static_cast<std::ptrdiff_t>(i) + 1, texts.end(),
                                             [&](const DrawnText& o) { return o.text == t.text && Meets(o.rect, t.rect); });
            const bool crossFaded = std::any_of(texts.begin(), texts.end(), [&](const DrawnText& o) {
                return o.fading && o.text != t.text && Meets(o.rect, t.rect);
            });
            const bool switchedOff = Smallest(inactive, t.layer, Middle(t.rect)) != nullptr;
            if (t.fading || crossFaded || drawnAgain || switchedOff || Beside(t) || t.layer < firstRead) continue;
            const std::string what = "\"" + Narrow(t.text) + "\" at " + Describe(t.rect);
            EXPECT_GE(t.points, kSmallest) << what << " is only " << t.points << " points large";
            const double wanted = t.points >= kLarge ? 3.0 : kSmallContrast;
            const double contrast = layout::TextContrast(frame, t);
            EXPECT_GE(contrast, wanted) << what << " stands out from what is around it by only " << contrast
                                        << ":1 (" << t.points << " points)";
        }
    }

    // With QV3_LAYOUT_SHOTS naming a folder, each checked frame is written
    // there as "<mode>/<screen>.png" to be looked at.
    void DumpScreen(const std::string& name, const layout::Pixels& frame) {
        const char* folder = std::getenv("QV3_LAYOUT_SHOTS");
        if (folder == nullptr || *folder == '\0') return;
        const std::filesystem::path dir = std::filesystem::path(folder) / GetParam().name;
        std::filesystem::create_directories(dir);
        ImageLib::Image image(frame.width, frame.height);
        std::copy(frame.bits.begin(), frame.bits.end(), image.GetBits());
        ImageLib::WritePNGImage((dir / (name + ".png")).string(), &image);
    }

    bool IsDialog(Widget* widget) const {
        return std::find(app->mDialogList.begin(), app->mDialogList.end(), widget) != app->mDialogList.end();
    }
    // The top-level screen with a button of the id, other than those given.
    Widget* ScreenWithButton(int id, std::initializer_list<Widget*> others) {
        for (Widget* top : app->mWidgetManager->mChildren)
            if (top->mVisible && std::find(others.begin(), others.end(), top) == others.end() &&
                FindButton(top, id) != nullptr)
                return top;
        return nullptr;
    }
    // A screen draws nothing past the pieces it is known to draw: drawn alone,
    // every pixel it sets lies within the box that its recorded pictures and
    // texts span (its frame, the frame's decals and close cross with them).
    void ExpectNothingDrawnPastItsPieces(Widget* panel) {
        std::vector<Widget*> shown;
        for (Widget* other : app->mWidgetManager->mChildren)
            if (other->mVisible) shown.push_back(other);
        for (Widget* other : shown) other->mVisible = other == panel;
        // Each drawn on a cleared screen (drawing keeps what it does not cover).
        const auto cleared = [&] {
            std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), 0u);
            app->mWidgetManager->MarkAllDirty();
            return Grab();
        };
        layout::FrameRecorder recorder(&screen);
        recorder.Start(0);
        const layout::Pixels alone = cleared();
        recorder.Stop();
        panel->mVisible = false;
        const layout::Pixels bare = cleared();
        for (Widget* other : shown) other->mVisible = true;
        int left = alone.width, upper = alone.height, right = 0, bottom = 0;
        const auto span = [&](const layout::Drawn& d) {
            const TRect<int> seen = d.rect.Intersection(d.clip);
            if (seen.width <= 0 || seen.height <= 0) return;
            left = std::min(left, seen.x), upper = std::min(upper, seen.y);
            right = std::max(right, seen.x + seen.width), bottom = std::max(bottom, seen.y + seen.height);
        };
        for (const DrawnImage& i : recorder.images) span(i);
        for (const DrawnText& t : recorder.texts) span(t);
        const TRect<int> pieces(left, upper, right - left, bottom - upper);
        int stray = 0, sx = alone.width, sy = alone.height, ex = 0, ey = 0;
        for (int y = 0; y < alone.height; ++y)
            for (int x = 0; x < alone.width; ++x)
                if (alone.At(x, y) != bare.At(x, y) && !pieces.Contains(TPoint<int>(x, y))) {
                    ++stray;
                    sx = std::min(sx, x), sy = std::min(sy, y), ex = std::max(ex, x), ey = std::max(ey, y);
                }
        EXPECT_EQ(stray, 0) << TypeName(panel) << " sets " << stray << " pixels past its pieces " << Describe(pieces)
                            << ", within " << Describe(TRect<int>(sx, sy, ex - sx + 1, ey - sy + 1));
    }
    // A button of the options strip beside the main menu, tapped.
    void TapStripButton(int id) { Tap(FindButton(Slot(5), id)); }

    std::vector<Placed> panels, buttons;
    std::vector<DrawnText> drawnTexts;
    std::vector<DrawnImage> drawnImages;
    std::vector<Placed> inactive; // the greyed-out labels of controls switched off
    std::vector<Placed> beside;   // where the cards beside a strip's selected one show
    std::vector<TRect<int>> rolls; // the credits rolls' views, which their lines pass through
};

TEST_P(ScreenLayoutTest, TheFirstPlayerTheMainMenuAndTheProfileEditor) {
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9 && Settled(app->mEditProfileDialog); }, 30000))
        << app->mInterfaceState;
    RunFor(1000);
    CheckScreen("new_player");
    ExpectNothingDrawnPastItsPieces(app->mEditProfileDialog);
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    CheckScreen("main_menu");
    Tap(menu->mProfileStrip);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 8 && Settled(app->mEditProfileDialog); }, 5000))
        << app->mInterfaceState;
    RunFor(1000);
    CheckScreen("edit_profile");
    ExpectNothingDrawnPastItsPieces(app->mEditProfileDialog);
    // The name field taken for typing keeps the pictures in view.
    Tap(app->mEditProfileDialog->mNameEdit);
    RunFor(500);
    CheckScreen("edit_profile_typing");
}

// The toast that says where a link would go (no browser opens in a test)
// covers none of the main menu's texts and buttons: the welcome panel with
// the player's profile stays in view.
TEST_P(ScreenLayoutTest, TheToastOfALinkLeavesTheMainMenuInView) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    // The platform's screen in the game's points, as the executable has it.
    hostkit::settings::Override("screen.points", nlohmann::json::array({app->mWidth, app->mHeight}));
    TapStripButton(5);
    ASSERT_TRUE(RunUntil([&] {
        auto* dialog = app->GetDialogCount() != 0 ? dynamic_cast<Qv3Dialog*>(app->mDialogList.back()) : nullptr;
        return dialog != nullptr && dialog->mSlideInDone;
    }, 3000));
    Tap(FindButton(app->mDialogList.back(), 1000));
    const auto toast = [] {
        for (const hostkit::ui::View* view : hostkit::ui::Window::Key().Children())
            if (view->name == "Toast") return view;
        return static_cast<const hostkit::ui::View*>(nullptr);
    };
    ASSERT_TRUE(RunServedUntil([&] { return toast() != nullptr && app->GetDialogCount() == 0; }, 3000));
    RunFor(500);
    ASSERT_NE(toast(), nullptr) << "the toast lasts";
    CheckScreen("main_menu_with_toast");
    const hostkit::ui::Rect at = hostkit::ui::FrameOnScreen(*toast());
    const TRect<int> box(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w), static_cast<int>(at.h));
    EXPECT_TRUE(Inside(box, TRect<int>(0, 0, app->mWidth, app->mHeight))) << "the toast " << Describe(box);
    for (const DrawnText& t : drawnTexts)
        EXPECT_FALSE(Meets(box, t.rect)) << "the toast " << Describe(box) << " covers \"" << Narrow(t.text) << "\" "
                                         << Describe(t.rect);
    for (const Placed& b : buttons)
        EXPECT_FALSE(Meets(box, b.rect)) << "the toast " << Describe(box) << " covers " << Name(b);
    EXPECT_FALSE(Meets(box, ScreenRect(menu->mProfileStrip))) << "the toast " << Describe(box) << " covers the profile panel";
}

TEST_P(ScreenLayoutTest, EachModesIntroAndBoardInPlay) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    WindowRoot root;
    for (const ModeBall& mode : ModeBalls()) {
        SCOPED_TRACE(mode.name);
        // Classic and Zen show their offline banner where no banner loads.
        const bool offline = mode.gameMode == 0 || mode.gameMode == 1;
        hostkit::settings::Override("sim.ads.ironsource.fill", !offline);
        Tap(mode.ball);
        ASSERT_EQ(app->mGameMode, mode.gameMode);
        // The mode's intro: its help panel, or its help dialog over the board
        // (the quest help, or Zen's).
        const auto intro = [&] {
            return app->mInterfaceState == 18 || app->GetDialog(40) != nullptr || app->GetDialog(44) != nullptr;
        };
        ASSERT_TRUE(RunUntil(intro, 8000));
        RunFor(1500);
        CheckScreen(std::string(mode.name) + "_intro");
        if (app->mInterfaceState == 18) {
            auto* help = static_cast<HelpDialog*>(Slot(8));
            ExpectCaptionClearOfTheRim(help, help->mHelpContainer);
            Tap(help->mCloseButton);
            ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 5000));
        }
        ASSERT_TRUE(RunUntil([&] { return Settled(app->mBoard); }, 5000));
        for (int swap = 0; swap < 3; ++swap) EXPECT_TRUE(SwapByTouch());
        RunFor(2000);
        AnswerDialogs();
        CheckScreen(std::string(mode.name) + "_board");
        const TRect<int> place =
            PixelRect(Qv3AdBannerController::Place(app->mGameMode, static_cast<float>(app->mWidth)));
        std::vector<bool> drawn = DrawnOverBackdrop(place);
        if (auto* poker = dynamic_cast<PokerBoard*>(app->mBoard)) {
            // Once skulls stand on the hand list, a losing hand on the table
            // shows the hand to make above the board: each of its texts.
            const int skulls = poker->mSkullLevel, hand = poker->mCurHand;
            poker->mCurHand = -1;
            for (poker->mSkullLevel = 0; poker->mSkullLevel < PokerBoard::kHands - 1; ++poker->mSkullLevel)
                AddDrawn(drawn, DrawnOverBackdrop(place));
            poker->mSkullLevel = skulls;
            poker->mCurHand = hand;
        }
        // The online banner's place in the mode (where its controller puts it).
        CheckBannerPlace("the banner", place, drawn);
        if (offline) {
            // The ad network answers through the main queue.
            ASSERT_TRUE(RunServedUntil([] { return gBannerController && gBannerController->isOfflineBanner(); }, 5000));
            CheckBannerPlace("the offline banner",
                             PixelRect(hostkit::ui::FrameOnScreen(*gBannerController->offlineBannerContainer())), drawn);
        }
        // Left through the pause menu (a control drawn over its button would take a touch).
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

TEST_P(ScreenLayoutTest, ThePauseMenuItsRestartQuestionAndTheResumeQuestion) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    EXPECT_TRUE(SwapByTouch());
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    CheckScreen("pause_menu");
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    ExpectSwipeArrowUnder(pause->mHelpContainer);
    ExpectCaptionClearOfTheRim(pause, pause->mHelpContainer);
    Tap(pause->mRestartButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0; }, 3000));
    RunFor(1500);
    CheckScreen("restart_question");
    // Declined by its second button: the pause menu stays.
    auto* restart = dynamic_cast<Qv3Dialog*>(app->mDialogList.back());
    ASSERT_NE(restart, nullptr);
    const int restartId = restart->mId;
    Tap(restart->mSecondButton != nullptr ? static_cast<Widget*>(restart->mSecondButton) : restart->mCloseButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialog(restartId) == nullptr; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return Settled(pause); }, 3000));
    Tap(pause->mMainMenuButton);
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    // The game left behind is offered again.
    Tap(menu->mScrollContainer->mClassicButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0; }, 5000));
    RunFor(1500);
    CheckScreen("resume_question");
}

// Each page of the end-game menu selected in turn, by taps, in Classic,
// then in Lightning and in Poker, whose third pages are their breakdowns:
// each menu opens on its statistics. Each game ends on the longest score a
// game can make (its score stops growing at the largest int), which the
// line of FINAL SCORE and the page's title show beside each other.
TEST_P(ScreenLayoutTest, TheEndGameMenuOnEachPageWithTheLongestScore) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    for (const ModeBall& mode : ModeBalls()) {
        if (mode.gameMode != 0 && mode.gameMode != 4 && mode.gameMode != 6) continue;
        SCOPED_TRACE(mode.name);
        ASSERT_NO_FATAL_FAILURE(PlayModeToEndGameMenu(mode.ball, mode.gameMode, std::numeric_limits<int>::max()));
        auto* end = static_cast<EndGameMenu*>(Slot(6));
        PageScroller* pages = end->mPageScroller;
        const int y = pages->GetAbsPos().y + pages->mHeight / 2;
        // From the statistics (the page shown first) to the high scores, then
        // on to the last, each by a tap on the page beside the selected one.
        const TRect<int> view = ScreenRect(pages->mScrollWidget);
        ASSERT_EQ(end->GetSelectedPage(), 1);
        Widget* stats = *std::next(pages->mContainer->mChildren.begin());
        EXPECT_TRUE(ScreenRect(stats).Contains(Middle(view))) << "the statistics " << Describe(ScreenRect(stats))
                                                              << " stand in the middle of the strip " << Describe(view);
        TapAt(view.x + view.width / 16, y);
        for (int page = 0; page < pages->GetNumberOfPages(); ++page) {
            ASSERT_TRUE(RunUntil([&] { return end->GetSelectedPage() == page && !pages->mScrollWidget->IsScrolling(); }, 3000))
                << page;
            RunFor(500);
            CheckScreen("end_game_" + std::string(mode.name) + "_page_" + std::to_string(page));
            EXPECT_TRUE(std::any_of(drawnTexts.begin(), drawnTexts.end(), [&](const DrawnText& t) {
                return t.text == CommaSeperate(app->mBoard->mPoints);
            })) << "the score " << Narrow(CommaSeperate(app->mBoard->mPoints)) << " is not drawn";
            ExpectStripSidesShowTheirCards(pages->mScrollWidget);
            TapAt(view.x + view.width - view.width / 16, y);
        }
        ASSERT_TRUE(RunUntil([&] { return Settled(end) && OnTop(end->mMainMenuButton); }, 5000));
        Tap(end->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
}

TEST_P(ScreenLayoutTest, TheOptionsTheAboutAndTheUsageSharingQuestion) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    TapStripButton(1);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    RunFor(1500);
    CheckScreen("options");
    {
        SCOPED_TRACE("the help strip");
        auto* options = static_cast<OptionsMenu*>(Slot(9));
        ExpectViewInItsInlay(options, options->mHelpContainer);
        ExpectSwipeArrowUnder(options->mHelpContainer);
        ExpectCaptionClearOfTheRim(options, options->mHelpContainer);
    }
    Tap(static_cast<OptionsMenu*>(Slot(9))->mAboutButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 14; }, 3000));
    RunFor(1500);
    CheckScreen("about");
    ExpectCreditsInTheirInlay(static_cast<AboutMenu*>(Slot(19)));
    Tap(FindButton(Slot(19), AboutMenu::LINK_USAGE));
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0; }, 3000));
    RunFor(1500);
    CheckScreen("usage_sharing");
    // The answer in force wears the tick: OFF at first, ON once chosen.
    const auto usageSharing = [&] { return dynamic_cast<UsageSharingDialog*>(app->GetDialog(52)); };
    ASSERT_NE(usageSharing(), nullptr);
    ASSERT_FALSE(app->mProfile->mUsageSharing);
    ExpectChosenMarked(usageSharing()->mButton2, usageSharing()->mButton1);
    Tap(usageSharing()->mButton1);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() == 0; }, 3000));
    ASSERT_TRUE(app->mProfile->mUsageSharing);
    Tap(FindButton(Slot(19), AboutMenu::LINK_USAGE));
    ASSERT_TRUE(RunUntil([&] { return usageSharing() != nullptr; }, 3000));
    RunFor(1500);
    ExpectChosenMarked(usageSharing()->mButton1, usageSharing()->mButton2);
    Tap(usageSharing()->mCloseButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() == 0; }, 3000));
    Tap(FindButton(Slot(19), AboutMenu::LINK_QO_MARKETING));
    ASSERT_TRUE(RunUntil([&] { return app->GetDialog(79) != nullptr; }, 3000));
    RunFor(1500);
    CheckScreen("qo_marketing");
    auto* marketing = static_cast<Qv3Dialog*>(app->GetDialog(79));
    const bool marketingOn = app->mProfile->mPublisherMarketing;
    ExpectChosenMarked(marketingOn ? marketing->mFirstButton : marketing->mSecondButton,
                       marketingOn ? marketing->mSecondButton : marketing->mFirstButton);
}

// The legal panel, which no button of the game opens: opened as the
// application's opener opens it.
TEST_P(ScreenLayoutTest, TheLegalPanel) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->DoLegalMenu();
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 15; }, 3000));
    RunFor(1500);
    CheckScreen("legal");
}

TEST_P(ScreenLayoutTest, TheRecordsWithTheirStatisticsTopScoresAndBadges) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = Slot(5);
    TapStripButton(0);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
    RunFor(1500);
    CheckScreen("records");
    ExpectStripSidesShowTheirCards(static_cast<ProfileMenu*>(Slot(14))->mScrollWidget);
    auto* records = Slot(14);
    // Each page of the records is left by its back button (id 0) for the records.
    const auto visit = [&](int button, int state, const std::string& name) {
        Tap(FindButton(records, button));
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == state; }, 3000)) << name;
        RunFor(1500);
        CheckScreen(name);
    };
    const auto back = [&] {
        Tap(FindButton(ScreenWithButton(0, {records, strip}), 0));
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
        RunFor(1500);
    };
    ASSERT_NO_FATAL_FAILURE(visit(2, 6, "records_stats"));
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_NO_FATAL_FAILURE(visit(3, 7, "top_scores"));
    auto* scores = static_cast<HighScoresMenu*>(Slot(16));
    Tap(scores->mPageButtons[1]);
    RunFor(1500);
    CheckScreen("top_scores_page_2");
    Tap(scores->mBackButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
    RunFor(1500);
    ASSERT_NO_FATAL_FAILURE(visit(4, 4, "badges"));
}

TEST_P(ScreenLayoutTest, TheHeartsPanel) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    TapStripButton(2);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 20; }, 3000));
    RunFor(1500);
    CheckScreen("more_games");
    // Its body (the message, the support lines and their link) is written
    // in one size, and the link's letters stand out from the panel under them.
    auto* panel = static_cast<MoreGamesDialog*>(Slot(4));
    const TRect<int> body(ScreenRect(panel).x, ScreenRect(panel->mMessageLabel).y, panel->mWidth,
                          ScreenRect(panel).y + panel->mHeight - ScreenRect(panel->mMessageLabel).y);
    std::vector<const DrawnText*> texts;
    for (const DrawnText& t : drawnTexts)
        if (Inside(t.rect, body) && !Inside(t.rect, ScreenRect(panel->mRateButton))) texts.push_back(&t);
    ASSERT_GE(texts.size(), 4u);
    for (const DrawnText* t : texts)
        EXPECT_NEAR(t->points, texts.front()->points, 0.5) << Narrow(t->text) << " beside " << Narrow(texts.front()->text);
    const auto link = std::find_if(texts.begin(), texts.end(), [&](const DrawnText* t) { return t->text == panel->mSupportLink->mLabel; });
    ASSERT_NE(link, texts.end());
    const layout::Pixels frame = Grab();
    panel->mSupportLink->mVisible = false;
    const layout::Pixels ground = Grab();
    panel->mSupportLink->mVisible = true;
    EXPECT_GE(layout::GroundContrast(frame, ground, **link), 3.0) << "the link's letters on the panel";
    // Its heading stands clear of the divider drawn under it.
    const auto heading = std::find_if(drawnTexts.begin(), drawnTexts.end(),
                                      [&](const DrawnText& t) { return t.text == panel->mHeadingLabel->mText; });
    ASSERT_NE(heading, drawnTexts.end());
    const TRect<int> letters = layout::InkBounds(*heading);
    for (const DrawnImage& divider : drawnImages) {
        if (divider.image != IMAGE_DIALOG_HEADER) continue;
        EXPECT_FALSE(Meets(letters, divider.rect))
            << "the heading " << Describe(letters) << " stands on the divider " << Describe(divider.rect);
    }
}

// The tips the games show, each checked as drawn over its board: Diamond
// Mine's first (it comes at the start, after the quest's help), Poker's skull
// tip (as a game shows it when its first skull comes: the skull bar stands at
// its full while the hand on the table is dealt out by touch, the tips met
// before it answered) and a Classic tip that offers its replay, with its two
// answers (moves swiped until one comes). Their answers stand inside the
// inner border, their texts wrap with no word alone on a last line.
TEST_P(ScreenLayoutTest, TheTipsTheGamesShow) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    const auto tip = [&] { return dynamic_cast<Qv3Dialog*>(app->GetDialog(18)); };
    const auto checkTip = [&](const std::string& name, bool readLegibility = true) {
        ASSERT_TRUE(RunUntil([&] { return tip()->mSlideInDone; }, 5000));
        RunFor(1000);
        CheckScreen(name, readLegibility);
    };
    const auto leave = [&] {
        AnswerDialogs();
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    };

    SRand(1); // a mine whose first tip comes at its start, in every run
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, 2));
    for (int round = 0; round < 3 && tip() == nullptr; ++round) {
        RunUntil([&] { return app->GetDialogCount() != 0; }, 4000);
        if (tip() == nullptr) AnswerDialogs();
    }
    ASSERT_NE(tip(), nullptr) << "no tip at the mine's start";
    ASSERT_NO_FATAL_FAILURE(checkTip("diamond_mine_tip"));
    ASSERT_NO_FATAL_FAILURE(leave());

    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mPokerButton, 6));
    AnswerDialogs();
    auto* poker = dynamic_cast<PokerBoard*>(app->mBoard);
    ASSERT_NE(poker, nullptr);
    poker->mSkullProgress = 1;
    const auto skullTip = [&] { return tip() != nullptr && tip()->mHeader == L"Poker skull" ? tip() : nullptr; };
    for (int move = 0; move < 12 && skullTip() == nullptr; ++move) {
        EXPECT_TRUE(SwapByTouch());
        RunUntil([&] { return skullTip() != nullptr || (app->mBoard->IsBoardStill() && app->GetDialogCount() == 0); },
                 5000);
    }
    ASSERT_NE(skullTip(), nullptr) << "no skull tip after a hand dealt with the skull bar full";
    ASSERT_NO_FATAL_FAILURE(checkTip("poker_skull_tip"));
    ASSERT_NO_FATAL_FAILURE(leave());

    SRand(1); // the same game, and the same moves to its first tip, in every run
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    const auto offersReplay = [&] {
        return tip() != nullptr && tip()->mSecondButton != nullptr && tip()->mSecondButton->mVisible;
    };
    const auto playable = [&] { return app->mBoard->IsBoardStill() && app->mBoard->CanPlay(); };
    for (int move = 0; move < 60 && !offersReplay(); ++move) {
        ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0 || playable(); }, 10000));
        if (offersReplay()) break;
        if (app->GetDialogCount() != 0)
            AnswerDialogs();
        else
            ASSERT_TRUE(SwapByTouch());
    }
    ASSERT_TRUE(offersReplay()) << "no tip offered its replay";
    // Its text's highlighted words are tinted over the letters' outline, which
    // stays white under a colour code; the contrast reading would take that
    // outline for what is around them: this tip is not read for legibility.
    ASSERT_NO_FATAL_FAILURE(checkTip("classic_tip_with_replay", false));
}

// The Zen effects as a player opens them, by the board's button: first
// straight after the Zen intro's CONTINUE, on each tab in turn; then again
// once Zen's pause menu has been opened and left by RESUME.
TEST_P(ScreenLayoutTest, TheZenEffectsOnEachTabFromTheIntroAndAfterThePauseMenu) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    ASSERT_TRUE(RunUntil([&] { return app->GetDialog(44) != nullptr; }, 5000)) << "no Zen intro";
    AnswerDialogs();
    auto* effects = static_cast<ZenOptionsMenu*>(Slot(21));
    const auto open = [&] {
        Widget* button = FindButton(app->mBoard, 5);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(RunUntil([&] { return OnTop(button); }, 3000));
        Tap(button);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 17 && Settled(effects); }, 3000));
        RunFor(1000);
    };
    ASSERT_NO_FATAL_FAILURE(open());
    for (int tab = 0; tab < 3; ++tab) {
        Tap(effects->mTabStrip->mTabs[tab]);
        RunFor(1000);
        CheckScreen("zen_effects_" + std::to_string(tab));
        ExpectFaceUnderItsLabel(effects->mTabStrip->mTabs[tab]);
    }
    Tap(effects->mResumeButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21 && OnTop(app->mBoard->mMenuButton); }, 3000));
    Tap(app->mBoard->mMenuButton);
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16 && Settled(pause); }, 3000));
    RunFor(1000);
    CheckScreen("zen_pause_menu");
    Tap(pause->mResumeButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 3000));
    ASSERT_NO_FATAL_FAILURE(open());
    CheckScreen("zen_effects_after_the_pause_menu");
    ExpectFaceUnderItsLabel(effects->mTabStrip->mTabs[effects->mCurrentMode]);
}

TEST_P(ScreenLayoutTest, TheStoreWithItsPricesOnEachTabAndPage) {
    gametest::SellOnUsStorefront();
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    TapStripButton(6);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000));
    RunFor(1500);
    CheckScreen("store_unlockables");
    auto* store = Slot(23);
    // The title and the row of products stand centred on the store's panel.
    {
        layout::FrameRecorder recorder(&screen);
        DrawRecorded(recorder);
        const TRect<int> panel = ScreenRect(store);
        const auto centreOf = [&](const std::wstring& prefix) {
            for (const DrawnText& t : recorder.texts)
                if (t.text.rfind(prefix, 0) == 0 && Inside(t.rect, panel)) return t.rect.x + t.rect.width / 2.0;
            ADD_FAILURE() << Narrow(prefix) << " is not drawn";
            return 0.0;
        };
        const double middle = panel.x + panel.width / 2.0;
        EXPECT_NEAR(centreOf(L"Game Store"), middle, 2) << "the title";
        EXPECT_NEAR((centreOf(L"Poker") + centreOf(L"REMOVE ADS")) / 2, middle, panel.width / 50.0) << "the products";
    }
    Tap(FindButton(store, 19));
    RunFor(1000);
    CheckScreen("store_packs_1");
    Tap(FindButton(store, 17));
    RunFor(1000);
    CheckScreen("store_packs_2");
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenLayoutTest, ::testing::Values(ModeSwitch{"768", "-768"}, ModeSwitch{"600", "-600"},
                                                                  ModeSwitch{"1200", "-1200"}),
                         [](const ::testing::TestParamInfo<ModeSwitch>& info) { return std::string("at") + info.param.name; });

} // namespace
