#pragma once

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Ui.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The platform's own screens as plain view trees: a root that covers the
// panel's frame, with boxes, labels, images and buttons in it in one plain
// look. The panel owns its views. While shown its root is the top-most child
// of its parent (the key window by default), so it is drawn over the game
// and, taking touches, gets those over it; it leaves the parent when hidden
// or destroyed. Frames are in the parent view's space (the root's when no
// parent is given). Main thread only.
namespace hostkit::ui {

namespace look {
inline const Color kBackdrop = Color::Grey(0.0, 0.55);   // dims what a modal screen covers
inline const Color kCard = Color::Grey(0.97);            // a card over the game (banners)
inline const Color kSheet = Color::Rgb(0.94, 0.94, 0.96); // a full-screen system screen
inline const Color kBar = Color::Rgb(0.98, 0.98, 0.99);   // a screen's title bar
inline const Color kText = Color::Grey(0.08);
inline const Color kSubtle = Color::Grey(0.42);
inline const Color kTint = Color::Rgb(0.0, 0.42, 0.92);   // buttons and links
inline const Color kOnTint = Color::Grey(1.0);
inline const Color kRule = Color::Grey(0.80);
inline constexpr double kTitleSize = 22;
inline constexpr double kBodySize = 17;
inline constexpr double kSmallSize = 14;
Font Regular(double size);
Font Bold(double size);
} // namespace look

class Panel {
public:
    // The root covers frame with the colour; a clear root with user
    // interaction off lets touches through (a toast).
    explicit Panel(Rect frame, Color background = look::kSheet);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    Control& Root() { return *mRoot; }
    Control& AddBox(Rect frame, Color colour, View* parent = nullptr);
    Label& AddLabel(Rect frame, std::string text, Font font, TextAlignment alignment = TextAlignment::Left,
                    Color colour = look::kText, View* parent = nullptr);
    ImageView& AddImage(Rect frame, std::shared_ptr<Image> image, View* parent = nullptr);
    // A tinted button with a white title; the action runs on a tap.
    Button& AddButton(Rect frame, const std::string& title, std::function<void()> action, View* parent = nullptr);
    // A full-screen sheet's title bar across the top of the root, kBarHeight
    // high: the title in the middle and one button at the left (Cancel) or
    // the right (Done), which Escape presses. Answers the title.
    static constexpr float kBarHeight = 64;
    enum class Side { Left, Right };
    Label& AddTitleBar(const std::string& title, const std::string& button, Side side, std::function<void()> action);
    // Forgets the views added (the root stays), for a screen that refills.
    void ClearViews();

    // On top of the parent; a shown panel moves to the top.
    void Show(View& parent = Window::Key());
    void Hide();
    bool Shown() const { return mRoot->Superview() != nullptr; }

private:
    template <class V>
    V& Add(std::unique_ptr<V> view, View* parent);

    std::unique_ptr<Control> mRoot;
    std::vector<std::unique_ptr<View>> mViews;
};

// The first button under root whose current title is title, or none.
Button* FindButton(View& root, const std::string& title);

} // namespace hostkit::ui
