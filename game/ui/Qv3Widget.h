#pragma once

#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Rect.h"
#include "game/ui/Qv3ButtonListener.h"
#include "game/ui/Qv3WidgetBase.h"
#include "game/ui/UiTypes.h"

namespace Vilo {

class CritSect;
class Graphics;
class Qv3Button;
class Qv3Dialog;

// The sliding panel every menu, menu container and the board derive from. A
// show/hide curve copied from the application's curve table fades the panel
// and its children; the show state (showing, hiding, shown, hidden) is driven
// by the application's interface states through Show and Hide. A panel may
// carry a top (close) button, and the last shown panel is the current sliding
// menu that dialogs talk to.
class Qv3Widget : public Qv3WidgetBase, public virtual Qv3ButtonListener {
public:
    enum WidgetState { STATE_SHOWING = 0, STATE_HIDING = 1, STATE_SHOWN = 2, STATE_HIDDEN = 3 };
    enum Transition { TRANSITION_NONE = 0, TRANSITION_SLIDE_BACK_IN = 2, TRANSITION_FADE_IN = 3, TRANSITION_OUT = 4 };

    Qv3Widget(Menu_Type menuType, bool withTopButton, Qv3ButtonType style);
    ~Qv3Widget() override;

    using Widget::Resize;

    void Update() override;
    void UpdateAll(ModalFlags* flags) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void Resize(int x, int y, int width, int height) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void LinkUpAssets() override;
    // Escape presses the panel's close button and Enter its default button,
    // as a dialog's keys press its cancelling and default ones; the other
    // keys are the widget's.
    void KeyDown(KeyCode key) override;

    virtual void DialogFinished(Qv3Dialog*, Qv3ButtonType) {}
    virtual void DialogFinishedSlidingIn(Qv3Dialog*, Qv3ButtonType) {}
    // Makes way for a dialog (slideAway) or comes back after it; whether the
    // panel's alpha is not 0 afterwards.
    virtual bool SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style);
    virtual void Show();
    virtual void Hide();
    virtual bool NeedsShowTransition() { return false; }
    virtual void HideCompleted() {}
    virtual void ShowCompleted() {}
    virtual void InterfaceStateChanged(InterfaceState state);
    virtual void OrderChanged() {}
    virtual void PlayMenuMusic();
    // The curve-table entry Show copies; outside 0..380 the current curve stays.
    virtual int GetShowCurve() { return 23; }
    virtual void ShowBackButton(bool) {}
    // The button Escape presses: the top (close) button, if the panel has one.
    virtual Qv3Button* EscapeButton() { return mTopButton; }
    // The button Enter presses, if the panel has one.
    virtual Qv3Button* EnterButton() { return nullptr; }
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int) override {}
    // True while the panel is shown and no hide is requested.
    bool ButtonsEnabled() override;
    virtual void AllowSlideIn(bool allow, Qv3Button* button);
    // Draws the panel's frame over its whole rectangle.
    virtual void DrawFrame(Graphics* g);

    int GetWidgetState() const { return mWidgetState; }
    void SetTopButtonType(Qv3ButtonType style);
    // Whether the show/hide curve is running.
    bool IsTransitioning();
    bool IsInOutPosition() { return false; }
    void Transition_SlideOut();
    void Transition_FadeOut();
    void Transition_FadeIn();
    void Transition_SlideThenFadeIn();
    // Unless hidden: whether this screen wants the back dimmed while it is
    // the current sliding menu (the application's fade reads it).
    void ResetFadedBack(bool on);
    // Puts the application's fade widget in front of this panel until the fade has gone.
    void MoveUnderFadeWidget();
    void DrawFadedBack(Graphics*) {}
    // The curve's output, the panel's alpha (0 to 1).
    float GetCurveAlpha() { return mCurve.GetOutVal(); }

    static bool SlideCurrent(bool, Qv3Dialog*, Qv3ButtonType) { return false; }
    static void NotifyCurrentDialogFinished(Qv3Dialog* dialog, Qv3ButtonType style);
    static void NotifyCurrentDialogFinishedSlidingIn(Qv3Dialog* dialog, Qv3ButtonType style);
    // Lets the current sliding menu forget a dialog it made way for.
    static void ClearSlide(Qv3Dialog* dialog);
    // Lets every live panel forget a dialog that is going away.
    static void ForgetDialog(Qv3Dialog* dialog);
    static void CenterWidgetAt(int x, int y, Widget* widget, bool centreX, bool centreY);
    static void DisableWidget(Widget* widget, bool disable);
    // The application's lock. Panels built on the loading thread hold it
    // while they look resources up and register with shared services.
    static CritSect& AppLock();
    static void SetOverlayType(OVERLAY_TYPE type) { mOverlayType = type; }

    // Frame drawing shared by every panel, dialog and list. Images are tiled,
    // not stretched; while a panel fades, parts that would overlap other
    // translucent parts are drawn in clipped pieces so nothing blends twice.
    static void DrawDialogBox(Graphics* g, TRect<int> box, bool withFrame, FRAME_DECAL_TOP_TYPE top,
                              FRAME_DECAL_BOTTOM_TYPE bottom, Qv3Button* closeButton);
    static void DrawDialogFrame(Graphics* g, TRect<int> box, FRAME_DECAL_TOP_TYPE top, FRAME_DECAL_BOTTOM_TYPE bottom,
                                Qv3Button* closeButton);
    // A nine-part box with tiled edges and centre; a middle strip of width or
    // height 0 or less gives no tiles.
    static void DrawImageBoxTileCenter(Graphics* g, const TRect<int>& rect, Image* image, bool small, int extraX,
                                       int extraY);
    // The cel scaled into (x - w/2, y - h/2, w, h); w and h of 0 take the cel's size.
    static void DrawImageCentered(Graphics* g, Image* image, int cel, int x, int y, int w, int h);
    static void DrawInlayBox(Graphics* g, TRect<int> rect, int unused, bool card);
    static void DrawBorderInlay(Graphics* g, TRect<int> rect);
    static void DrawSwipeInlay(Graphics* g, int y, int h, int panelWidth, bool unused);
    // The swipe inlay over the columns x to x + w only (a strip whose cards
    // do not fill the panel's width), its gap for the arrow at arrowX.
    static void DrawSwipeInlaySpan(Graphics* g, int x, int w, int y, int h, int arrowX);
    static void DrawSwipeArrow(Graphics* g, int x, int y, bool shadow);
    // The arrow (no shadow) at a widget's bottom centre, drawn in the overlay
    // pass, which draws in screen space: the widget's own place there.
    static void DrawSwipeArrowOverlay(Graphics* g, Widget& widget, const Color& color);
    static void DrawSwipeCard(Graphics* g, TRect<int> rect, bool withShadow);
    static void DrawDividerCentered(Graphics* g, int x, int y, bool unused);
    static void DrawDividerLine(Graphics* g, int width, int y, bool flipped);
    // Whether drawing now lands at full strength (alpha 255 after any pushed multiplier).
    static bool IsOpaque(Graphics* g);
    // The difference of two images' authored offsets in art pixels.
    static int ArtOffsetX(int imageIdA, int imageIdB);
    static int ArtOffsetY(int imageIdA, int imageIdB);

    int mTransition = TRANSITION_NONE;
    int mWidgetState = STATE_HIDDEN;
    InterfaceState mInterfaceState = 0;
    bool mHideRequested = false;
    int mTargetX = 0;
    int mRestX = 0;
    Qv3Button* mTopButton = nullptr; // child
    bool mDrawFrameAsOverlay = false;
    bool mAdvanceCurve = true;
    bool mSlideAllowed = false;
    bool mIsSlidingMenu = true;
    bool mAlwaysUpdate = false;
    bool mFadedBack = false;
    CurvedVal mCurve;
    Menu_Type mMenuType;
    Qv3Button* mLinkedTopButton = nullptr;
    Qv3Dialog* mSlideDialog = nullptr;
    bool mMoveUnderPending = false;

    static Qv3Widget* mCurrentSlidingMenu;
    static bool mLeaveFrame;
    static bool mLeaveSwipeArrow;
    static TRect<int>* mBorderInlayClipRect;
    static int mDialogBoxDrawnThisFrame;
    static OVERLAY_TYPE mOverlayType;
    static constexpr float SWIPE_AREA_FADE_SPEED = 0.3f;

    static const Color COLOR_INGAME_ANNOUNCEMENT;
    static const Color COLOR_SCORE;
    static const Color COLOR_DIGBOARD_SCORE_GLOW;
    static const Color COLOR_DIGBOARD_SCORE_STROKE;
    static const Color COLOR_TRANSPARENT;
    static const Color COLOR_FORCE_WHITE;
    static const Color COLOR_HYPERLINK_FILL;
    static const Color COLOR_HEADING_GLOW_1;
    static const Color COLOR_CRYSTALBALL_FONT;
    static const Color COLOR_SWIPE_AREA_STROKE;
    static const Color COLOR_SUBHEADING_1_FILL;
    static const Color COLOR_SUBHEADING_1_STROKE;
    static const Color COLOR_SUBHEADING_4_FILL;
    static const Color COLOR_SUBHEADING_4_STROKE;
    static const Color COLOR_SUBHEADING_4_STROKE_HIGHLIGHTED;
    static const Color COLOR_SUBHEADING_5_FILL;
    static const Color COLOR_SUBHEADING_5_STROKE;
    static const Color COLOR_SUBHEADING_5_STROKE_HIGHLIGHTED;
    static const Color COLOR_SUBHEADING_6_FILL;
    static const Color COLOR_SUBHEADING_6_STROKE;
    static const Color COLOR_SUBHEADING_6_STROKE_HIGHLIGHTED;
    static const Color COLOR_TOOLTIP_FILL;
    static const Color COLOR_SUBHEADING_HYPERLINK_FILL;
    static const Color COLOR_SUBHEADING_HYPERLINK_STROKE;
    static const Color COLOR_DIALOG_WHITE;
    static const Color COLOR_DIALOG_1_FILL;
    static const Color COLOR_DIALOG_4_FILL;
    static const Color COLOR_DIALOG_HYPERLINK;

protected:
    // Copies a curve-table entry into mCurve and restarts it, keeping the
    // input value reached when asked.
    void CopyCurve(int entry, bool keepInput);
    // Whether the curve has finished: no curve, or its input at the end.
    bool CurveFinished();
    // Moves the drawing origin to the panel's corner for drawing done as an
    // overlay, outside the panel's own drawing pass.
    void TranslateToPanel(Graphics* g);
    // Places the top button at the panel's top right.
    void PlaceTopButton();
};

} // namespace Vilo
