/*
 * Paints view trees with cairo and pango, onto a canvas or into a cropped layer. Draw and
 * DrawScreen wrap the canvas in a Surface, which copies its pixels in when built and back when
 * destroyed; DrawScreenLayer records the drawing and turns only the inked part into pixels. All of
 * them go through DrawTree, which moves to a view's frame, has DrawOwn paint it and then descends
 * to its children. gMovesWithClock is cleared before a screen is drawn and set by spinners and
 * focused text fields on the way.
 */
#include "hostkit/ui/Render.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/ui/ActivityIndicator.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Overlay.h"
#include "hostkit/ui/Painter.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace hostkit::ui {

namespace {

const Color kTint = Color::Rgb(0.0, 0.48, 1.0);

bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Whether the screen being drawn shows something that moves with the clock.
bool gMovesWithClock = false;

// The busy indicator, which turns with the clock.
void Spin(cairo_t* cr, double cx, double cy, double diameter, const Color& colour, double alpha) {
    // Set while drawing, so a spinner in a hidden tree, which DrawTree skips, does not count.
    gMovesWithClock = true;
    paint::Spinner(cr, cx, cy, diameter, colour, alpha);
}

std::string Describe(const View& view) {
    return view.name.empty() ? std::string("a view") : "the view \"" + view.name + "\"";
}

// A text in a box: laid out to the box's width, centred in its height.
void TextInBox(cairo_t* cr, const std::string& text, const text::Style& style, double x, double w, double h,
               const Color& colour, double alpha) {
    if (text.empty())
        return;
    text::Layout layout(text, style, w, h);
    const Rect logical = layout.Logical();
    paint::SetColor(cr, colour, alpha);
    // Taking off logical.y allows for a layout whose box does not start at 0. A text 20 high in a
    // box of 44 starts at 12; one 60 high starts at -8 and spills evenly above and below.
    layout.Show(cr, x, (h - logical.h) / 2 - logical.y);
}

void DrawLabel(cairo_t* cr, const Label& label, double alpha) {
    const double w = label.frame.w, h = label.frame.h;
    if (label.text.empty())
        return;
    text::Layout layout(label.text, {label.font, label.alignment, label.lineBreakMode}, w, h);
    const Rect logical = layout.Logical();
    const double y = (h - logical.h) / 2 - logical.y;
    // The other modes fit their lines to the frame; a clipping label's line
    // is cut at its edges.
    cairo_save(cr);
    if (label.lineBreakMode == LineBreakMode::Clip) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
    }
    const auto* outlined = dynamic_cast<const OutlinedLabel*>(&label);
    if (outlined && outlined->strokeSize > 0 && outlined->strokeColor) {
        // The path starts at the current point, which has to match the place where the text is
        // shown below.
        cairo_move_to(cr, 0, y);
        pango_cairo_layout_path(cr, layout.Get());
        paint::SetColor(cr, *outlined->strokeColor, alpha);
        // A stroke lies half inside its path, and the fill drawn afterwards covers that half. So
        // strokeSize 2 is stroked 4 wide and leaves 2 points visible around the letters.
        cairo_set_line_width(cr, outlined->strokeSize * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    paint::SetColor(cr, label.textColor, alpha);
    layout.Show(cr, 0, y);
    cairo_restore(cr);
}

void DrawButton(cairo_t* cr, const Button& button, double alpha) {
    const double w = button.frame.w, h = button.frame.h;
    // A disabled button shows at 40 percent of the alpha it would have.
    const double shown = button.enabled ? alpha : alpha * 0.4;
    if (std::shared_ptr<Image> image = button.BackgroundImage(button.State()))
        paint::DrawImage(cr, *image, w, h, shown);
    // A state without a title or colour of its own takes the normal state's, and after that an
    // empty title or the tint.
    const std::string title = button.Title(button.State()).value_or(button.Title(ControlState::Normal).value_or(""));
    const Color colour = button.TitleColor(button.State()).value_or(button.TitleColor(ControlState::Normal).value_or(kTint));
    // A button whose title label was taken out of it (a label of its own
    // over it shows the title) draws no title itself.
    const Label& label = button.TitleLabel();
    if (label.Superview() == &button)
        TextInBox(cr, title, {label.font, TextAlignment::Center, LineBreakMode::TruncateMiddle}, 0, w, h, colour,
                  button.highlighted ? shown * 0.45 : shown);
    // Painted last, so the shade darkens the background image and the title alike.
    if (button.highlighted) {
        paint::RoundedRect(cr, 0, 0, w, h, button.cornerRadius);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.15 * alpha);
        cairo_fill(cr);
    }
}

void DrawTextField(cairo_t* cr, const TextField& field, double alpha) {
    const double w = field.frame.w, h = field.frame.h;
    const auto* styled = dynamic_cast<const StyledTextField*>(&field);
    // A background image takes the place of the box. A plain field has the box, a styled one only
    // with the rounded border style.
    if (styled && styled->background) {
        paint::DrawImage(cr, *styled->background, w, h, alpha);
    } else if (!styled || styled->borderStyle == BorderStyle::RoundedRect) {
        paint::Box(cr, w, h, 5, Color::Grey(1.0), 1, Color::Grey(0.75), alpha);
    }
    constexpr double kInset = 7;
    const Color colour = styled ? styled->textColor : Color::Grey(0.0);
    text::Layout layout(events::EncodeUtf8(field.DisplayedText()), {field.font, TextAlignment::Left, LineBreakMode::Clip}, 0, 0);
    const Rect logical = layout.Logical();
    // The clear button: a grey disc with a white cross at the right end; the
    // text keeps clear of it.
    const Rect clear = ClearButtonFrame(field);
    if (clear.w > 0) {
        // For a button 19 wide, r is 9.5 and each arm of the cross reaches 3.8 points from the
        // centre along both axes.
        const double cx = clear.x + clear.w / 2, cy = clear.y + clear.h / 2, r = clear.w / 2, arm = r * 0.4;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.56, 0.56, 0.58, alpha);
        cairo_fill(cr);
        cairo_move_to(cr, cx - arm, cy - arm);
        cairo_line_to(cr, cx + arm, cy + arm);
        cairo_move_to(cr, cx + arm, cy - arm);
        cairo_line_to(cr, cx - arm, cy + arm);
        cairo_set_line_width(cr, std::max(1.5, r * 0.22));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
        cairo_stroke(cr);
    }
    // Where the text has to end. A field 200 wide has its clear button at 174, so this is 170;
    // without the button it is 193. A text 250 wide then starts at 193 - 250 = -57, while one 100
    // wide keeps the inset of 7.
    const double right = clear.w > 0 ? clear.x - 4 : w - kInset;
    cairo_save(cr);
    cairo_rectangle(cr, 4, 0, right - 4, h);
    cairo_clip(cr);
    // A text longer than the field shows its end, where the caret is.
    const double x = std::min(kInset, right - logical.w);
    paint::SetColor(cr, colour, alpha);
    if (!field.Text().empty())
        layout.Show(cr, x, (h - logical.h) / 2 - logical.y);
    // The caret blinks.
    gMovesWithClock = gMovesWithClock || field.IsFirstResponder();
    // The caret shows for 530 ms and hides for 530 ms: at 1000 ms the quotient is 1 and it is
    // hidden, at 1100 ms it is 2 and it shows. The flag above is set in the hidden half too, as
    // the caret has to come back.
    if (field.IsFirstResponder() && clock::MonotonicMs() / 530 % 2 == 0) {
        // A point size that is zero, negative, not a number or 4096 and up counts as 17, which
        // makes the caret 20.4 high.
        const double size = field.font.pointSize > 0 && field.font.pointSize < 4096 ? field.font.pointSize : 17;
        paint::SetColor(cr, kTint, alpha);
        cairo_rectangle(cr, x + (field.Text().empty() ? 0 : logical.w) + 1, (h - size * 1.2) / 2, 2, size * 1.2);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void DrawTextView(cairo_t* cr, const TextView& view, double alpha) {
    const AttributedString& s = view.attributedText;
    if (s.text.empty())
        return;
    // The first character's font is the base of the layout; runs with a font of their own override
    // it below.
    const TextAttributes* first = s.At(0);
    const Font font = first && first->font ? *first->font : Font{};
    text::Layout layout(s.text, {font, view.alignment, LineBreakMode::WordWrap}, view.frame.w, 0);
    // Runs over byte ranges, as pango counts them.
    PangoAttrList* list = pango_attr_list_new();
    // A new pango attribute covers the whole text, so the range must be set before it goes in. The
    // list then owns the attribute, which is why nothing here frees it.
    const auto add = [list](PangoAttribute* a, size_t from, size_t length) {
        a->start_index = static_cast<guint>(from);
        a->end_index = static_cast<guint>(from + length);
        pango_attr_list_insert(list, a);
    };
    // Gives channel i in pango's 16-bit range, so 1.0 becomes 65535. A colour that is not RGB uses
    // its first component for all three channels, and one without components gives a middle grey.
    const auto colour16 = [](const Color& c, int i) {
        const auto& v = c.components;
        const double x = c.space == Color::Space::RGB && v.size() >= 3 ? v[size_t(i)] : v.empty() ? 0.5 : v[0];
        return static_cast<guint16>(std::clamp(x, 0.0, 1.0) * 65535);
    };
    for (const AttributedString::Run& run : s.runs) {
        // A copy, since a link's colour is changed for drawing only.
        TextAttributes a = run.attributes;
        if (a.link) {
            // The view's link colour wins, then the run's own colour, then the tint.
            a.foreground = view.linkTextAttributes.foreground.value_or(a.foreground.value_or(kTint));
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), run.location, run.length);
        }
        if (a.foreground)
            add(pango_attr_foreground_new(colour16(*a.foreground, 0), colour16(*a.foreground, 1),
                                          colour16(*a.foreground, 2)),
                run.location, run.length);
        if (a.font) {
            PangoFontDescription* d = text::Describe(*a.font);
            add(pango_attr_font_desc_new(d), run.location, run.length);
            // The attribute has its own copy of the description.
            pango_font_description_free(d);
        }
    }
    layout.SetAttributes(list);
    pango_attr_list_unref(list);
    // The text shows inside the view, whose frame it may outgrow.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, view.frame.w, view.frame.h);
    cairo_clip(cr);
    // The colour of text whose runs name none.
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    layout.Show(cr, 0, 0);
    cairo_restore(cr);
}

void DrawPicker(cairo_t* cr, const Picker& picker, double alpha) {
    const auto& children = picker.Children();
    if (children.size() < 3 || picker.NumberOfComponents() == 0)
        return;
    // The selection band between the two indicator lines.
    const Rect top = children[1]->frame, bottom = children[2]->frame;
    // The extra point takes in the lower line's own thickness: lines at 92 and 124 give a band 33
    // high. It is painted before the children, so the rows lie over it.
    paint::RoundedRect(cr, 4, top.y, picker.frame.w - 8, bottom.y - top.y + 1, 7);
    cairo_set_source_rgba(cr, 0.46, 0.46, 0.5, 0.16 * alpha);
    cairo_fill(cr);
}

void DrawSlider(cairo_t* cr, const Slider& slider, double alpha) {
    const double w = slider.frame.w, h = slider.frame.h, thumb = std::min(h, 28.0);
    const double span = slider.maximumValue - slider.minimumValue;
    // An empty or reversed range leaves the thumb at the left end instead of dividing by zero.
    const double f = span > 0 ? std::clamp((slider.Value() - slider.minimumValue) / span, 0.0, 1.0) : 0.0;
    // The thumb's centre stays half a thumb away from both ends. With a width of 200 and a thumb
    // of 28, half way is 14 + 0.5 * 172 = 100.
    const double x = thumb / 2 + f * (w - thumb);
    paint::RoundedRect(cr, thumb / 2, h / 2 - 2, w - thumb, 4, 2);
    cairo_set_source_rgba(cr, 0.8, 0.8, 0.82, alpha);
    cairo_fill(cr);
    paint::RoundedRect(cr, thumb / 2, h / 2 - 2, x - thumb / 2, 4, 2);
    paint::SetColor(cr, kTint, alpha);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, x - thumb / 2, (h - thumb) / 2);
    if (slider.thumbImage)
        paint::DrawImage(cr, *slider.thumbImage, thumb, thumb, alpha);
    else
        paint::Box(cr, thumb, thumb, thumb / 2, Color::Grey(1.0), 0.5, Color::Grey(0.6), alpha);
    cairo_restore(cr);
}

void DrawToolbar(cairo_t* cr, const Toolbar& bar, double alpha) {
    const double w = bar.frame.w, h = bar.frame.h;
    if (!bar.backgroundColor) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, alpha);
        cairo_fill(cr);
    }
    // Items of other kinds draw nothing here. The box ends 12 points before the bar does, which is
    // the right margin of the text.
    for (const Toolbar::Item& item : bar.items)
        if (item.kind == Toolbar::Item::Kind::Done)
            TextInBox(cr, "Done", {{"DejaVuSans-Bold", 17}, TextAlignment::Right, LineBreakMode::Clip}, 0, w - 12, h,
                      kTint, alpha);
}

void DrawHud(cairo_t* cr, const ProgressHud& hud, double alpha) {
    // The panel is a square, as large as the larger side of minSize but at least 100.
    const double side = std::max({100.0, hud.minSize.width, hud.minSize.height});
    const double x = (hud.frame.w - side) / 2, y = (hud.frame.h - side) / 2;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    paint::Box(cr, side, side, 10, Color::Grey(0.0, 0.8), 0, Color::Grey(0.0), alpha);
    const bool spinning = hud.mode == ProgressHud::Mode::Indeterminate;
    if (spinning)
        Spin(cr, side / 2, side * 0.38, ActivityIndicator::kLargeSide, Color::Grey(1.0), alpha);
    const text::Style style{{"DejaVuSans-Bold", 16}, TextAlignment::Center, LineBreakMode::TruncateTail};
    // TextInBox always starts at the origin's height, so the origin itself is moved down for each
    // line. With a side of 100 the label's box starts at 62 under a spinner and at 30 without one.
    cairo_translate(cr, 0, spinning ? side * 0.62 : side * 0.3);
    TextInBox(cr, hud.labelText, style, 8, side - 16, 24, Color::Grey(1.0), alpha);
    cairo_translate(cr, 0, 24);
    TextInBox(cr, hud.detailsLabelText, {{"DejaVuSans", 12}, TextAlignment::Center, LineBreakMode::TruncateTail}, 8,
              side - 16, 20, Color::Grey(1.0), alpha);
    cairo_restore(cr);
}

// What the view itself shows (its children come after), in its own points.
void DrawOwn(cairo_t* cr, const View& view, double alpha) {
    // DrawTree has already moved the origin to the view's corner, so everything is painted from 0,
    // 0 to w, h.
    const double w = view.frame.w, h = view.frame.h;
    const auto* control = dynamic_cast<const Control*>(&view);
    // Painted first, so that the content drawn below lies over the background and border.
    if (control)
        paint::Box(cr, w, h, control->cornerRadius, control->backgroundColor, control->borderWidth,
                   control->borderColor, alpha);
    // The first cast that fits decides. A kind that derives from another one in this chain has to
    // be tested before it, or it would be drawn as its base.
    if (const auto* overlay = dynamic_cast<const Overlay*>(&view)) {
        if (overlay->Animating())
            Spin(cr, w / 2, h / 2, ActivityIndicator::kLargeSide, Color::Grey(1.0), alpha);
    } else if (const auto* hud = dynamic_cast<const ProgressHud*>(&view)) {
        DrawHud(cr, *hud, alpha);
    } else if (const auto* picker = dynamic_cast<const Picker*>(&view)) {
        DrawPicker(cr, *picker, alpha);
    } else if (const auto* spinner = dynamic_cast<const ActivityIndicator*>(&view)) {
        const bool grey = spinner->GetStyle() == ActivityIndicator::Style::Gray;
        Spin(cr, w / 2, h / 2, std::min(w, h), grey ? Color::Grey(0.45) : Color::Grey(1.0), alpha);
    } else if (const auto* slider = dynamic_cast<const Slider*>(&view)) {
        DrawSlider(cr, *slider, alpha);
    } else if (const auto* bar = dynamic_cast<const Toolbar*>(&view)) {
        DrawToolbar(cr, *bar, alpha);
    } else if (const auto* button = dynamic_cast<const Button*>(&view)) {
        DrawButton(cr, *button, alpha);
    } else if (const auto* textView = dynamic_cast<const TextView*>(&view)) {
        DrawTextView(cr, *textView, alpha);
    } else if (const auto* label = dynamic_cast<const Label*>(&view)) {
        DrawLabel(cr, *label, alpha);
    } else if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (imageView->image)
            paint::DrawImage(cr, *imageView->image, w, h, alpha);
    } else if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        DrawTextField(cr, *field, alpha);
    }
}

// Whether the view itself puts anything on the screen.
bool DrawsItself(const View& view) {
    const auto* control = dynamic_cast<const Control*>(&view);
    // Among views that are not controls, only text fields paint something.
    if (!control)
        return dynamic_cast<const TextField*>(&view) != nullptr;
    // The last component is read as the alpha, so a fully transparent background does not count as
    // drawing.
    if ((control->backgroundColor && !control->backgroundColor->components.empty() &&
         control->backgroundColor->components.back() > 0) ||
        control->borderWidth > 0)
        return true;
    if (const auto* label = dynamic_cast<const Label*>(&view))
        return !label->text.empty();
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view))
        return imageView->image != nullptr;
    if (const auto* overlay = dynamic_cast<const Overlay*>(&view))
        return overlay->Animating();
    // A plain control draws nothing of its own; the kinds below do.
    return typeid(view) != typeid(Control);
}

void DrawTree(cairo_t* cr, const View& view, double parentAlpha) {
    const Presentation shown = PresentationOf(view);
    // Alpha multiplies down the tree: a view at 0.5 inside a parent at 0.5 is drawn at 0.25. At
    // 0.01 or less the view is skipped together with all its children.
    const double alpha = parentAlpha * std::clamp(double(shown.alpha), 0.0, 1.0);
    if (view.hidden || alpha <= 0.01)
        return;
    // A translation that is not finite would put the cairo context into an error state, and
    // everything drawn after it would be lost. The whole subtree is left out instead.
    if (!Finite(view.frame) || !Finite(shown.frame)) {
        paint::LogOnce("hostkit ui: " + Describe(view) + " has a frame that is not a number; it is not drawn");
        return;
    }
    cairo_save(cr);
    const auto* control = dynamic_cast<const Control*>(&view);
    // The frame comes from the running animation, so the view is drawn where it has got to.
    // Children need no offset of their own for this, as they are drawn in the moved coordinates.
    cairo_translate(cr, shown.frame.x + shown.transform.x, shown.frame.y + shown.transform.y);
    // A view whose size animates shows its content stretched to the size it
    // has got to.
    if (shown.frame.w != view.frame.w && view.frame.w > 0 && shown.frame.w > 0)
        cairo_scale(cr, shown.frame.w / view.frame.w, 1);
    // Both sizes must be above zero: the old one is divided by, and cairo takes a scale of 0 as an
    // error.
    if (shown.frame.h != view.frame.h && view.frame.h > 0 && shown.frame.h > 0)
        cairo_scale(cr, 1, shown.frame.h / view.frame.h);
    if (view.frame.w > 0 && view.frame.h > 0)
        DrawOwn(cr, view, alpha);
    else if (DrawsItself(view))
        paint::LogOnce("hostkit ui: " + Describe(view) + " has a zero or negative size; only its subviews are drawn");
    // A picker's rows show only inside it, and so do the subviews of a
    // view that clips them.
    if (view.clipsToBounds || dynamic_cast<const Picker*>(&view)) {
        // Set after DrawOwn, so the clip cuts the children but not the view's own border. A
        // negative size counts as 0.
        paint::RoundedRect(cr, 0, 0, std::max(0.0f, view.frame.w), std::max(0.0f, view.frame.h),
                           control ? control->cornerRadius : 0);
        cairo_clip(cr);
    }
    const auto* button = dynamic_cast<const Button*>(&view);
    for (const View* child : view.Children())
        if (!button || child != &button->TitleLabel()) // the button draws its title itself
            DrawTree(cr, *child, alpha);
    // Takes back the move, the stretch and the clip, so that the next sibling starts from the
    // parent's coordinates.
    cairo_restore(cr);
}

// Follows the skipping rules of DrawTree without drawing, and stops at the first view that shows
// something. A view without a size does not count itself, but its children still may.
bool TreeDraws(const View& view) {
    if (view.hidden || PresentationOf(view).alpha <= 0.01f)
        return false;
    if (view.frame.w > 0 && view.frame.h > 0 && DrawsItself(view))
        return true;
    return std::any_of(view.Children().begin(), view.Children().end(), [](const View* c) { return TreeDraws(*c); });
}

// Lends a canvas to cairo for one scope. The canvas's buffer has to outlive this object, because
// the destructor writes to it. The order of the fields matters: they are initialised from top to
// bottom, and cr is created from surface.
struct Surface {
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas canvas;

    // The canvas's pixels, premultiplied, in cairo's native order.
    explicit Surface(Canvas c)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height)), cr(cairo_create(surface)),
          canvas(c) {
        // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty once
        // they have been changed.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // A surface that could not be made has no data; the copy is then skipped here and in the
        // destructor, and the canvas keeps its pixels.
        for (int y = 0; data && y < c.height; ++y) {
            const uint8_t* p = c.rgba + size_t(y) * size_t(c.width) * 4;
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < c.width; ++x, p += 4) {
                // Cairo wants each colour multiplied by its alpha, and 127 is added to round to
                // nearest. Red 200 at alpha 128 becomes (25600 + 127) / 255 = 100. Opaque pixels
                // need no arithmetic.
                const uint32_t a = p[3];
                row[x] = a == 255 ? 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]
                                  : a << 24 | (p[0] * a + 127) / 255 << 16 | (p[1] * a + 127) / 255 << 8 |
                                        (p[2] * a + 127) / 255;
            }
        }
        cairo_surface_mark_dirty(surface);
    }

    // The drawing back into the canvas.
    ~Surface() {
        // The context goes first, then the flush completes the drawing before the pixels are read.
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; data && y < canvas.height; ++y) {
            uint8_t* p = canvas.rgba + size_t(y) * size_t(canvas.width) * 4;
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < canvas.width; ++x, p += 4) {
                const uint32_t v = row[x], a = v >> 24;
                // Undoes the multiplication: 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a
                // translucent colour can come back one step away from where it began. Alpha 0
                // gives black and avoids the division by zero.
                const auto un = [a](uint32_t c) { return uint8_t(a == 255 ? c : a ? (c * 255 + a / 2) / a : 0); };
                p[0] = un(v >> 16 & 0xFF);
                p[1] = un(v >> 8 & 0xFF);
                p[2] = un(v & 0xFF);
                p[3] = uint8_t(a);
            }
        }
        cairo_surface_destroy(surface);
    }
    // A copy would destroy the same cairo objects a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// 32767 is the largest side of a cairo image surface.
bool UsableSize(int width, int height) { return width > 0 && height > 0 && width <= 32767 && height <= 32767; }
bool Usable(Canvas c) { return c.rgba && UsableSize(c.width, c.height); }

} // namespace

void Draw(const View& view, Canvas canvas, float pixelsPerPoint) {
    // Written as a negation so that a scale that is not a number is refused as well.
    if (!Usable(canvas) || !(pixelsPerPoint > 0))
        return;
    Surface s(canvas);
    cairo_scale(s.cr, pixelsPerPoint, pixelsPerPoint);
    // DrawTree adds the view's frame origin, so it is taken off here: a view at 40, 60 lands on
    // the canvas's corner.
    cairo_translate(s.cr, -view.frame.x, -view.frame.y);
    DrawTree(s.cr, view, 1.0);
}

Rect FrameOnScreen(const View& view) {
    // Works on the frames as set, not on those of a running animation. Each ancestor adds its
    // origin and its transform's offset: a view at 10, 20 in a parent at 100, 50 ends up at 110,
    // 70.
    Rect r = view.frame;
    const auto* own = dynamic_cast<const Control*>(&view);
    if (own) {
        r.x += float(own->transform.x);
        r.y += float(own->transform.y);
    }
    for (const View* v = view.Superview(); v; v = v->Superview()) {
        const auto* control = dynamic_cast<const Control*>(v);
        r.x += v->frame.x + (control ? float(control->transform.x) : 0.f);
        r.y += v->frame.y + (control ? float(control->transform.y) : 0.f);
    }
    return r;
}

Rect InterfaceBounds() {
    Rect r = Screen::Main().Bounds();
    const int o = StatusBar::Orientation();
    const bool landscape = o == kLandscapeLeft || o == kLandscapeRight;
    // Swaps the sides only when the screen's shape disagrees with the status bar's orientation:
    // bounds of 320 by 480 in landscape become 480 by 320.
    if (landscape != (r.w > r.h))
        std::swap(r.w, r.h);
    return r;
}

View& SystemLayer() {
    static View* layer = [] {
        auto* v = new View(InterfaceBounds()); // lives for the process, like the key window
        v->name = "systemLayer";
        return v;
    }();
    return *layer;
}

namespace {
std::function<void()>& ScreenAddedHook() {
    // Made on first use, so a hook can be set even while other globals are still being
    // initialised.
    static std::function<void()> hook;
    return hook;
}
} // namespace

// There is one hook: a later call replaces it, and an empty function removes it.
void OnScreenAdded(std::function<void()> hook) { ScreenAddedHook() = std::move(hook); }

namespace detail {
void ScreenAdded() {
    // Calling an empty std::function would throw.
    if (ScreenAddedHook())
        ScreenAddedHook()();
}
} // namespace detail

bool ScreenDraws() {
    // The width check also protects DrawScreenViews, which divides by it.
    return (TreeDraws(Window::Key()) || TreeDraws(SystemLayer())) && InterfaceBounds().w > 0;
}

bool ScreenMovesWithClock() { return gMovesWithClock; }

namespace {

// The key window's views, then the system layer's, scaled from the
// interface's points to a canvas `width` pixels wide.
void DrawScreenViews(cairo_t* cr, int width) {
    gMovesWithClock = false;
    const Rect screen = InterfaceBounds();
    // The width alone sets the scale for both axes: a canvas 960 wide for 480 points draws at 2
    // pixels a point.
    const double scale = double(width) / screen.w;
    cairo_scale(cr, scale, scale);
    DrawTree(cr, Window::Key(), 1.0);
    View& system = SystemLayer();
    // Set at every drawing, so the layer follows a turn of the interface.
    system.frame = screen;
    DrawTree(cr, system, 1.0);
}

} // namespace

bool DrawScreen(Canvas canvas) {
    // On false the canvas has not been touched.
    if (!Usable(canvas) || !ScreenDraws())
        return false;
    Surface s(canvas);
    DrawScreenViews(s.cr, canvas.width);
    return true;
}

bool DrawScreenLayer(int width, int height, ScreenLayer& layer) {
    // Stays empty when nothing draws, so a layer that held pixels is then emptied and reported as
    // changed.
    ScreenLayer drawn;
    if (UsableSize(width, height) && ScreenDraws()) {
        // Recorded first: the recording's ink extents are the part of the
        // canvas the views cover, and only that part is drawn in pixels.
        const cairo_rectangle_t canvas{0, 0, double(width), double(height)};
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &canvas);
        cairo_t* cr = cairo_create(recording);
        DrawScreenViews(cr, width);
        cairo_destroy(cr);
        double x = 0, y = 0, w = 0, h = 0;
        cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
        // Rounded outwards to whole pixels, then kept inside the canvas: ink from 10.3 to 15.5
        // takes pixels 10 to 16, a width of 6. The lower bound on the right and bottom edges keeps
        // the sizes from going negative.
        drawn.x = std::clamp(int(std::floor(x)), 0, width);
        drawn.y = std::clamp(int(std::floor(y)), 0, height);
        drawn.width = std::clamp(int(std::ceil(x + w)), drawn.x, width) - drawn.x;
        drawn.height = std::clamp(int(std::ceil(y + h)), drawn.y, height) - drawn.y;
        if (drawn.width > 0 && drawn.height > 0) {
            // Starts transparent. The surface below draws straight into this vector, which must
            // not be resized or moved until that surface is destroyed.
            drawn.argb.assign(size_t(drawn.width) * size_t(drawn.height), 0);
            cairo_surface_t* pixels = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(drawn.argb.data()), CAIRO_FORMAT_ARGB32, drawn.width, drawn.height,
                drawn.width * 4);
            cr = cairo_create(pixels);
            // Shifts the recording so that its first inked pixel falls on the layer's corner.
            cairo_set_source_surface(cr, recording, -drawn.x, -drawn.y);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(pixels);
        } else {
            // Clears the position too, so that two empty layers compare equal.
            drawn = {};
        }
        cairo_surface_destroy(recording);
    }
    // The pixels are compared only when position and size agree. An unchanged layer keeps its own
    // buffer.
    const bool changed = drawn.x != layer.x || drawn.y != layer.y || drawn.width != layer.width ||
                         drawn.height != layer.height || drawn.argb != layer.argb;
    if (changed)
        layer = std::move(drawn);
    return changed;
}

Rect ClearButtonFrame(const TextField& field) {
    // An empty rectangle means no button, which DrawTextField recognises by its zero width.
    if (!field.ClearButtonShown() || field.Text().empty())
        return {};
    // Leaves 4 points above and below up to a side of 19: a field 20 high gets a button of 12, and
    // one 8 high or less gets none.
    const float side = std::min(19.0f, field.frame.h - 8);
    if (!(side > 0) || field.frame.w < side + 14)
        return {};
    // Ends 7 points before the right edge: a field of 200 by 31 gives x 174, y 6 and a side of 19.
    return {field.frame.w - 7 - side, (field.frame.h - side) / 2, side, side};
}

Rect TextInkRect(const Label& label) {
    if (label.text.empty())
        return {};
    // Has to lay out and centre the text just as DrawLabel does, or the result no longer matches
    // what is drawn. The rectangle is in the label's own coordinates; x needs no shift, as
    // DrawLabel shows the layout at 0.
    text::Layout layout(label.text, {label.font, label.alignment, label.lineBreakMode}, label.frame.w, label.frame.h);
    const Rect logical = layout.Logical();
    Rect ink = layout.Ink();
    ink.y += (label.frame.h - logical.h) / 2 - logical.y;
    return ink;
}

} // namespace hostkit::ui
