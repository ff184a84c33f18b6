#pragma once

#include <memory>
#include <string>

#include "framework/foundation/Point.h"
#include "hostkit/gl/Gl.h"

namespace Vilo {

class iPhoneOSAppDriver;

// The renderer of a GL view: the main OpenGL ES context, a loading context in
// its share group for the loading thread, and the framebuffer with its colour
// renderbuffer that the view's layer shows. ES1Renderer and ES2Renderer differ
// in the API and in the framebuffer entry points (OES extension or core).
class GLRenderer {
public:
    virtual ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Gives the colour renderbuffer storage from the layer; false when the
    // context cannot be made current or the framebuffer is incomplete.
    virtual bool resizeFromLayer(const hostkit::gl::Layer& layer);
    // Makes the framebuffer and renderbuffer anew, forgets the backing size
    // and sizes them from the layer.
    bool forceResizeFromLayer(const hostkit::gl::Layer& layer);
    // Makes the main context current on the calling thread and binds the view's framebuffer.
    virtual bool setCurrentContext() = 0;
    // Makes the loading context current on the calling thread.
    bool setLoadingContext();
    // Whether the main context is current on the calling thread.
    bool isCurrentContext() const;
    // Releases the main context when it is current on the calling thread.
    void clearCurrentContext();
    GLuint getSysFBO() const { return mDefaultFramebuffer; }
    virtual void swapBuffers();
    // Frames are drawn by the frame driver through the render devices; the
    // renderer itself draws nothing.
    void render() {}
    hostkit::gl::Api api() const { return mApi; }

    int mBackingWidth = 0;
    int mBackingHeight = 0;

protected:
    explicit GLRenderer(hostkit::gl::Api api);
    // Runs work with the main context current, then makes the context that
    // was current before current again (none when it was this renderer's).
    template <class Work>
    void WithContext(Work work);
    // Makes both contexts and the GL resources; false when the main context
    // cannot be made or made current.
    bool init();
    void createGLResources();
    void releaseGLResources();
    virtual void BindFramebuffer(GLuint framebuffer) = 0;

    hostkit::gl::Api mApi;
    std::unique_ptr<hostkit::gl::Context> mContext;
    std::unique_ptr<hostkit::gl::Context> mLoadingContext;
    GLuint mDefaultFramebuffer = 0;
    GLuint mColorRenderbuffer = 0;
};

class ES1Renderer : public GLRenderer {
public:
    // Null when no ES 1.1 context can be made current.
    static std::unique_ptr<ES1Renderer> Create();
    bool resizeFromLayer(const hostkit::gl::Layer& layer) override;
    bool setCurrentContext() override;

private:
    ES1Renderer() : GLRenderer(hostkit::gl::Api::ES1) {}
    void BindFramebuffer(GLuint framebuffer) override;
};

class ES2Renderer : public GLRenderer {
public:
    // Null when no ES 2.0 context can be made current.
    static std::unique_ptr<ES2Renderer> Create();
    ~ES2Renderer() override;
    bool resizeFromLayer(const hostkit::gl::Layer& layer) override;
    bool setCurrentContext() override;
    void swapBuffers() override;

    // Builds mProgram from the content's "Shader.vsh" and "Shader.fsh", with
    // the attributes "position" at 0 and "color" at 1, on the current
    // context. On failure the reason is logged, the program deleted and
    // mProgram left 0. The frames the devices draw use their own programs.
    bool loadShaders();
    // Compiles the file's text into a new shader of the type; false (logged)
    // when the file cannot be read or does not compile.
    static bool compileShader(GLuint* shader, GLenum type, const std::string& file);
    // Link and validation of a program; the GL log is written on failure.
    static bool linkProgram(GLuint program);
    static bool validateProgram(GLuint program);

    GLuint mProgram = 0;
    bool mHasDiscardEXT = false;

private:
    ES2Renderer() : GLRenderer(hostkit::gl::Api::ES2) {}
    void BindFramebuffer(GLuint framebuffer) override;
};

// The GL view: an opaque 16-bit layer of its point size times its content
// scale, and the renderer that draws into it. It asks for OpenGL ES 2.0 when
// told to and falls back to ES 1.1.
class EAGLView {
public:
    // Null when neither an ES 2.0 (when asked for) nor an ES 1.1 renderer can be made.
    static std::unique_ptr<EAGLView> initWithFrame(int pointsWidth, int pointsHeight, bool useGLES20);

    // Sizes the renderer's framebuffer from the layer.
    void layoutSubviews();
    GLuint getSysFBO() const { return mRenderer->getSysFBO(); }
    bool setCurrentContext() { return mRenderer->setCurrentContext(); }
    bool setLoadingContext() { return mRenderer->setLoadingContext(); }
    bool isCurrentContext() const { return mRenderer->isCurrentContext(); }
    void clearCurrentContext() { mRenderer->clearCurrentContext(); }
    // A layout change only sizes the framebuffer: the next frame of the frame
    // driver fills it, so the renderer draws nothing here.
    void drawView() { mRenderer->render(); }
    // Presents the frame; the very first frame offered is not presented.
    void swapBuffers();

    void SetContentScaleFactor(float scale) { mView->SetScale(scale); }
    float GetContentScaleFactor() const { return mView->Scale(); }
    TPoint<int> GetSizeInPoints() const { return TPoint<int>(mView->PointsW(), mView->PointsH()); }
    TPoint<int> GetSizeInPixels() { return TPoint<int>(mView->layer().pixelW, mView->layer().pixelH); }
    GLRenderer& renderer() { return *mRenderer; }
    const hostkit::gl::Layer& layer() const { return mView->layer(); }

    bool IsOpenGLES20 = true;
    bool FirstPass = false;

private:
    EAGLView() = default;

    std::unique_ptr<hostkit::gl::View> mView;
    std::unique_ptr<GLRenderer> mRenderer;
};

// The platform layer's ways to the app driver's GL view.
bool IsOpenGLES20(iPhoneOSAppDriver* appDriver);
GLuint GetGLViewSysFBO(iPhoneOSAppDriver* appDriver);
void SetLoadingContext(iPhoneOSAppDriver* appDriver);
void SetGLViewContext(iPhoneOSAppDriver* appDriver);
void PresentGLView(iPhoneOSAppDriver* appDriver);
bool CanSetGLViewScaleFactor(iPhoneOSAppDriver* appDriver);
void SetGLViewScaleFactor(iPhoneOSAppDriver* appDriver, float scale);
float GetGLViewScaleFactor(iPhoneOSAppDriver* appDriver);
TPoint<int> GetScreenSizeInPoints(iPhoneOSAppDriver* appDriver);
TPoint<int> GetGLViewSize(iPhoneOSAppDriver* appDriver);

} // namespace Vilo
