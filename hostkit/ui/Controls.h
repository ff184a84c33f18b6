#pragma once

#include "hostkit/events/Events.h"
#include "hostkit/ui/Measure.h"
#include "hostkit/ui/Ui.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Stand-ins for the platform's controls: colours, images with cap insets,
// image views, labels (plain and outlined), buttons with per-state looks,
// sliders, styled text fields, text views with attributed text and links,
// toolbars, button-less alerts and the progress overlay. Headless: they keep
// what they were given so that tests can read it back. Main thread only.
namespace hostkit::ui {

// A colour in its colour space: red, green, blue, alpha; grey, alpha; or a
// pattern, which has no components.
struct Color {
    enum class Space { RGB, Monochrome, Pattern };
    Space space = Space::RGB;
    std::vector<double> components;

    static Color Rgb(double r, double g, double b, double a = 1.0) { return {Space::RGB, {r, g, b, a}}; }
    static Color Grey(double white, double a = 1.0) { return {Space::Monochrome, {white, a}}; }
    static Color Clear() { return Grey(0.0, 0.0); }
    bool operator==(const Color&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// Pixels held in memory: premultiplied ARGB, 32 bits a pixel in native byte
// order, stride bytes a row.
struct Pixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> data;
};

// A picture: where it came from (a file, or pixels in memory), its size in
// pixels and, once made resizable, the cap insets whose border bands keep
// their size.
class Image {
public:
    // The PNG file's picture; none when the file is missing or no PNG.
    static std::shared_ptr<Image> FromFile(const std::string& path);
    // A copy that stretches its interior and keeps the insets' bands.
    std::shared_ptr<Image> Resizable(const EdgeInsets& caps) const;

    std::string path;
    std::shared_ptr<const Pixels> pixels;
    int width = 0;
    int height = 0;
    std::optional<EdgeInsets> capInsets;
};

// A 2-D translation applied to a view (the only transform the stand-ins need).
struct Translation {
    double x = 0, y = 0;
    bool operator==(const Translation&) const = default;
};

// A view that lays out its children; LayoutIfNeeded runs one layout pass.
class Control : public View {
public:
    using View::View;
    virtual void LayoutSubviews() {}
    void LayoutIfNeeded() { LayoutSubviews(); }
    // Runs once a layout has made the view and set its properties.
    virtual void AwakeFromNib() {}
    void SetNeedsDisplay() { ++displayRequests; }

    std::optional<Color> backgroundColor;
    // The layer's look: rounded corners and a border drawn inside the frame.
    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor = Color::Grey(0.0);
    Translation transform;
    int displayRequests = 0;
};

class ImageView : public Control {
public:
    using Control::Control;
    std::shared_ptr<Image> image;
};

// An image view that takes its input itself (a web page): the touches that
// begin on it, in its own points, the wheel over it, and the keys and text
// typed while it was the last such view touched and no text field has the
// keyboard.
class PageView : public ImageView {
public:
    using ImageView::ImageView;
    ~PageView() override;
    virtual void TouchInPage(events::Phase phase, Point at) = 0;
    virtual void WheelInPage(Point at, float lines) = 0;
    virtual void KeyInPage(int code, events::KeyAction action) = 0;
    virtual void TextInPage(const std::u32string& text) = 0;
    // Escape over the page's screen while the page does not have the keys:
    // the page presses its own cancel button (its Close, Cancel, Done or
    // Back) if it shows one.
    virtual void CancelInPage() {}
};

enum class TextAlignment { Left, Center, Right };

class Label : public Control {
public:
    using Control::Control;
    std::string text;
    Color textColor = Color::Grey(0.0);
    Font font;
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    // The size the text needs within the given width (height unbounded).
    Size SizeThatFits(Size size) const;
};

// A label that outlines its text with a stroke of a set size and colour.
class OutlinedLabel : public Label {
public:
    using Label::Label;
    double strokeSize = 0.0;
    std::optional<Color> strokeColor;
};

enum class ControlState { Normal, Disabled };

// A button: per-state title, title colour and background image, a title
// label as its child, and actions run on touch-up-inside.
class Button : public Control {
public:
    explicit Button(Rect frame = {});
    ~Button() override;

    virtual void SetTitle(const std::string& title, ControlState state);
    std::optional<std::string> Title(ControlState state) const;
    void SetTitleColor(const Color& colour, ControlState state) { mTitleColors[state] = colour; }
    std::optional<Color> TitleColor(ControlState state) const;
    void SetBackgroundImage(std::shared_ptr<Image> image, ControlState state) { mBackgrounds[state] = image; }
    std::shared_ptr<Image> BackgroundImage(ControlState state) const;

    bool enabled = true;
    // The key that presses the button while the screen it is on is on top:
    // Escape (27) for a screen's Close, Cancel or Done, Enter (13) for its
    // default button; 0 for none.
    int keyEquivalent = 0;
    // While a touch that began on the button is over it.
    bool highlighted = false;
    ControlState State() const { return enabled ? ControlState::Normal : ControlState::Disabled; }
    // The title label shows the current state's title and colour.
    Label& TitleLabel() { return *mTitleLabel; }
    const Label& TitleLabel() const { return *mTitleLabel; }
    void LayoutSubviews() override;

    void AddAction(std::function<void(Button&)> action) { mActions.push_back(std::move(action)); }
    // A touch that ends inside: the actions run while the button is enabled,
    // shown and taking touches (user interaction on).
    void Tap();

private:
    std::unique_ptr<Label> mTitleLabel;
    std::map<ControlState, std::string> mTitles;
    std::map<ControlState, Color> mTitleColors;
    std::map<ControlState, std::shared_ptr<Image>> mBackgrounds;
    std::vector<std::function<void(Button&)>> mActions;
};

class Slider : public Control {
public:
    using Control::Control;
    float minimumValue = 0;
    float maximumValue = 1;
    float Value() const { return mValue; }
    // Clamped to the range; no action runs.
    void SetValue(float value);
    std::shared_ptr<Image> thumbImage;
    std::shared_ptr<Image> minimumTrackImage;
    std::shared_ptr<Image> maximumTrackImage;
    void AddAction(std::function<void(Slider&)> action) { mActions.push_back(std::move(action)); }
    // The user drags the thumb to the value: it is set and the actions run.
    void Drag(float value);

private:
    float mValue = 0;
    std::vector<std::function<void(Slider&)>> mActions;
};

// A bar of items: flexible spaces and buttons with an action.
class Toolbar : public Control {
public:
    using Control::Control;
    struct Item {
        enum class Kind { FlexibleSpace, Done } kind = Kind::FlexibleSpace;
        std::function<void()> action;
    };
    std::vector<Item> items;
};

enum class BorderStyle { None, RoundedRect };

// A text field with the look the platform's field has: text colour, border,
// background picture and a bar shown above the keyboard.
class StyledTextField : public TextField {
public:
    Color textColor = Color::Grey(0.0);
    BorderStyle borderStyle = BorderStyle::RoundedRect;
    std::shared_ptr<Image> background;
    std::shared_ptr<Toolbar> inputAccessory;
    // Editing ended (the field resigned): the actions run.
    void AddEndEditingAction(std::function<void(StyledTextField&)> action) {
        mEndEditing.push_back(std::move(action));
    }
    void EndEditing();

private:
    std::vector<std::function<void(StyledTextField&)>> mEndEditing;
};

// Text with attributes over ranges (byte offsets into the UTF-8 text).
struct TextAttributes {
    std::optional<Color> foreground;
    std::optional<Font> font;
    std::optional<double> strokeWidth;
    std::optional<Color> strokeColor;
    std::optional<TextAlignment> paragraphAlignment;
    std::optional<std::string> link;
    bool operator==(const TextAttributes&) const = default;
};

struct AttributedString {
    struct Run {
        size_t location = 0;
        size_t length = 0;
        TextAttributes attributes;
    };
    std::string text;
    std::vector<Run> runs; // in order, covering the text

    // The whole text with the attributes.
    static AttributedString Make(std::string text, TextAttributes attributes);
    // The range takes the attributes in place of what it had.
    void SetAttributes(size_t location, size_t length, const TextAttributes& attributes);
    // The attributes at the offset.
    const TextAttributes* At(size_t offset) const;
};

class TextView;
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // Whether the tapped link may be followed (the platform then opens it).
    virtual bool ShouldInteractWithURL(TextView&, const std::string& /*url*/) { return true; }
};

class TextView : public Control {
public:
    using Control::Control;
    AttributedString attributedText;
    TextAttributes linkTextAttributes;
    TextAlignment alignment = TextAlignment::Left;
    bool scrollEnabled = true;
    TextViewDelegate* delegate = nullptr;
    // A tap on the link covering the offset: when the delegate allows it,
    // the address goes to the open-URL service. Answers whether it opened.
    bool TapLink(size_t offset);
};

class AlertView;
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void DidDismiss(AlertView&, int /*buttonIndex*/) {}
};

class SystemPanel;

// An alert; with no buttons the user cannot close it. While it shows, it is
// drawn on the system layer (SystemPanel.h) and a tap on a button presses
// it; the first button is the cancel button.
class AlertView {
public:
    // The text fields it asks for: none, one, one showing bullets, or a
    // login and a password.
    enum class Style { Default, PlainTextInput, SecureTextInput, LoginAndPassword };

    AlertView();
    std::string title;
    std::string message;
    AlertViewDelegate* delegate = nullptr;
    std::vector<std::string> buttons;
    Style style = Style::Default;
    void Show();
    bool Visible() const { return mVisible; }
    // As if the button had been pressed: hidden, then the delegate hears it.
    void DismissWithClickedButtonIndex(int index, bool animated);
    ~AlertView();
    // The alerts showing now, oldest first.
    static std::vector<AlertView*> Showing();
    // The views that show it once shown (on screen while Visible); null before.
    SystemPanel* Panel() const { return mPanel.get(); }
    // Its text fields (of the style's, in order) once shown; null otherwise.
    StyledTextField* TextFieldAt(size_t index) const;

private:
    bool mVisible = false;
    std::shared_ptr<SystemPanel> mPanel;
};

// The progress overlay: a view put over another, with a spinner or text
// only, a main and a detail label and a button.
class ProgressHud : public Control {
public:
    using Control::Control;
    enum class Mode { Indeterminate, Text };
    // A new overlay added over the view and shown.
    static std::unique_ptr<ProgressHud> ShowOn(View& view, bool animated);
    void Hide(bool animated);
    bool Shown() const { return mShown; }
    Size minSize;
    std::string labelText;
    std::string detailsLabelText;
    Mode mode = Mode::Indeterminate;
    Button& GetButton() { return mButton; }

private:
    bool mShown = false;
    Button mButton;
};

// The device's interface idiom, from the setting "device.idiom" ("phone",
// "pad"); none when the device reports none.
enum class Idiom { Phone, Pad };
std::optional<Idiom> DeviceIdiom();

// Notification names of the keyboard and of text fields.
inline constexpr char kKeyboardWillShow[] = "keyboardWillShow";
inline constexpr char kKeyboardDidShow[] = "keyboardDidShow";
inline constexpr char kKeyboardWillHide[] = "keyboardWillHide";
inline constexpr char kKeyboardDidHide[] = "keyboardDidHide";
inline constexpr char kTextFieldTextDidChange[] = "textFieldTextDidChange";

} // namespace hostkit::ui
