// The image table of an animation: parsing image names, finding and
// preparing the image files and the texture chunks of the batched path.

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimText.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"

namespace Vilo {

namespace {

// Largest triangle list a chunk keeps; longer ones are drawn as quads.
constexpr int kMaxChunkTris = 1024;

// Splits "before<open>inside<close>after" at the first open and a later
// close; false when there is no such pair.
bool SplitEnclosed(const std::string& text, char open, char close, std::string* inside, std::string* rest) {
    // For the parentheses, "(add)leaf" yields inside "add" and rest "leaf". On failure neither
    // output is touched.
    const size_t first = text.find(open);
    if (first == std::string::npos) return false;
    const size_t last = text.find(close, first + 1);
    if (last == std::string::npos) return false;
    *inside = text.substr(first + 1, last - first - 1);
    *rest = Trim(text.substr(0, first) + text.substr(last + 1));
    return true;
}

} // namespace

// Resolves an image name of the form mode, file list, cel grid. "add$sheet[4,2]" means additive
// drawing, the file sheet, 4 columns and 2 rows; "sheet(add)[4,2]" says the same. It then loads
// the images, builds the chunks and mirrors what is newly loaded.
bool KelAnim::PrepareImage(KAImage* image) {
    std::string name = Remap(image->mImageName);
    std::string drawModeText, inside, rest;
    if (SplitEnclosed(name, '(', ')', &inside, &rest)) {
        drawModeText = StringToLower(inside);
        name = rest;
    } else if (const size_t dollar = name.find('$'); dollar != std::string::npos) {
        drawModeText = StringToLower(name.substr(0, dollar));
        name = Trim(name.substr(dollar + 1));
    }

    // A name without brackets, or with brackets that hold no comma, is a single cel.
    image->mCols = image->mRows = 1;
    if (SplitEnclosed(name, '[', ']', &inside, &rest)) {
        name = rest;
        if (const size_t comma = inside.find(','); comma != std::string::npos) {
            image->mCols = ParseLeadingInt(inside.substr(0, comma));
            image->mRows = ParseLeadingInt(inside.substr(comma + 1));
        }
    }
    // The product is formed in 64 bits, because two large factors such as 65536 by 65536 would
    // overflow an int and could slip past the limit. The test must precede MakeChunks, which
    // allocates a chunk per cel.
    if (image->mCols < 1 || image->mRows < 1 || int64_t(image->mCols) * image->mRows > kMaxCels)
        return Fail("Corrupt animation file " + mLoadedKamFile + ": bad cel grid in image name " + name);
    // A substring is enough, so "additive" selects the additive mode as well; other text means
    // normal drawing.
    image->mDrawMode = drawModeText.find("add") != std::string::npos ? 1 : 0;
    image->mImageName = name;

    if (!name.empty()) {
        const std::string folder = GetFileDir(mLoadedKamFile);
        // The result of each load is not tested here. A file that cannot be found records an
        // error, and the check of mError at the end refuses the whole image.
        for (const std::string& part : SplitText(name, ','))
            Load_GetImage(image, folder, part, part);
    } else {
        // An image without a name becomes a single white pixel, which a placement's matrix and
        // colour can turn into a filled rectangle.
        bool isNew = false;
        SharedImageRef white = gViloAppBase->GetSharedImage("!whitepixel", "", &isNew, true, false);
        MemoryImage* pixel = white;
        if (pixel == nullptr) return Fail("Unable to load image: !whitepixel");
        // The pixel is shared between animations, so only the request that created it fills it in.
        if (isNew) {
            pixel->Create(1, 1);
            pixel->SetImageMode(false, false);
            pixel->GetBits()[0] = 0xFFFFFFFF;
            pixel->BitsChanged();
        }
        image->mImages.push_back(white);
        image->mImageIsNew.push_back(isNew);
    }

    MakeChunks(image);
    // An image that was already loaded has been flipped by its first user; flipping it again would
    // undo that.
    if (mMirror)
        for (size_t i = 0; i < image->mImages.size(); ++i)
            if (image->mImageIsNew[i]) gViloAppBase->MirrorImage(image->mImages[i]);
    Load_PostImageLoadHook(image);
    return mError.empty();
}

void KelAnim::MakeChunks(KAImage* image) {
    const int celCount = image->mCols * image->mRows;
    // Starts from empty chunks. One that stays without an image is not drawn by DrawImageAccel;
    // one with an image but no triangles is drawn as a quad.
    image->mChunks.assign(size_t(celCount), KelAnimTextureChunk());
    const size_t imageCount = image->mImages.size();
    if (imageCount == 0) return;
    for (int j = 0; j < celCount; ++j) {
        // Cel j of a single image, or the first cel of image j.
        const bool ofFirst = j == 0 || imageCount == 1;
        if (!ofFirst && size_t(j) >= imageCount) continue;
        MemoryImage* source = image->mImages[ofFirst ? 0 : size_t(j)];
        if (source == nullptr) continue;
        TRect<int> rect = source->GetCelRect(ofFirst ? j : 0);
        if (!RectInsideImage(rect, source)) continue;

        KelAnimTextureChunk& chunk = image->mChunks[size_t(j)];
        Image* texture = source;
        int offsetX = 0, offsetY = 0;
        // For a picture packed into a larger texture, the chunk refers to the parent and shifts
        // the rectangle by the picture's place in it. Only such a picture makes the animation
        // eligible for the batched path in Draw.
        if (source->mParentImage != nullptr) {
            texture = source->mParentImage;
            offsetX = source->mParentLeft;
            offsetY = source->mParentTop;
            mMainAnimDef->mHasTextureChunks = true;
        }
        const float textureW = float(texture->GetWidth()), textureH = float(texture->GetHeight());
        if (textureW <= 0 || textureH <= 0) continue;
        chunk.mImage = texture;
        // Texture coordinates are fractions of the whole texture. A cel at x 32 and 64 wide, in a
        // picture at 100 of a 512-wide parent, runs from 132 / 512 = 0.258 to 196 / 512 = 0.383.
        chunk.mU0 = (rect.x + offsetX) / textureW;
        chunk.mV0 = (rect.y + offsetY) / textureH;
        chunk.mU1 = (rect.x + rect.width + offsetX) / textureW;
        chunk.mV1 = (rect.y + rect.height + offsetY) / textureH;
        chunk.mWidth = float(rect.width);
        chunk.mHeight = float(rect.height);

        if (source->HasImageFlag(IMGFLAG_NOTRIREP) || gViloAppBase->mWidth <= 0 || gViloAppBase->mHeight <= 0)
            continue;
        // The share of the screen the cel covers decides the level of detail: 200 by 150 on an 800
        // by 600 screen is 0.0625.
        const float usage = float(rect.width) * float(rect.height) /
                            (float(gViloAppBase->mWidth) * float(gViloAppBase->mHeight));
        MemoryImage::TriRep::Level* level = source->mNormalTriRep.GetLevelForScreenSpaceUsage(usage, false);
        int count = 0;
        const MemoryImage::TriRep::Tri* tris = level ? level->GetRegionTrisPtr(&count, source, rect, false) : nullptr;
        // Leaving here is not a failure: the chunk already has its texture and corners, so it is
        // drawn as a quad.
        if (tris == nullptr || count <= 0 || count > kMaxChunkTris) continue;
        // Positions come normalised to the whole image; the batched path
        // maps the unit square onto the cel, so they become cel units.
        chunk.mTris.assign(tris, tris + count);
        for (MemoryImage::TriRep::Tri& tri : chunk.mTris)
            for (MemoryImage::TriRep::Tri::Vertex& v : tri.mVertices) {
                // In a picture 256 wide with a cel at x 64 and 64 wide, a vertex at 0.375 is pixel
                // 96 and becomes (96 - 64) / 64 = 0.5. The texture coordinates in u and v stay as
                // they are.
                v.x = (v.x * float(source->GetWidth()) - float(rect.x)) / float(rect.width);
                v.y = (v.y * float(source->GetHeight()) - float(rect.y)) / float(rect.height);
            }
        chunk.mNumTris = count;
    }
}

SharedImageRef KelAnim::Load_GetImageHook(const std::string& path, const std::string& fileName,
                                          const std::string& imageName) {
    if (imageName.empty()) {
        Fail("No image file name specified");
        return SharedImageRef();
    }
    // The variant keeps flipped pictures apart from the plain ones of the same file, so a mirrored
    // and an unmirrored animation can be loaded side by side.
    const std::string variant = (mMirror ? std::string("MIRRORED") : std::string()) + mModImageVariant;
    // Search paths are tried in order and the first that yields an image wins; the error is raised
    // only after all have been tried.
    for (const std::string& searchPath : mImageSearchPathVector) {
        std::string file = GetPathFrom(searchPath, path);
        if (!file.empty() && file.back() != '\\' && file.back() != '/') file += '\\';
        file += imageName;
        // This call also sets mImagesAreNew, which Load_GetImage reads right afterwards and stores
        // beside the image.
        SharedImageRef image = gViloAppBase->GetSharedImage(file, variant, &mImagesAreNew, true, false);
        if (MemoryImage* memoryImage = image) {
            memoryImage->Palletize();
            return image;
        }
    }
    Fail("Unable to load image: " + imageName + " (" + fileName + ")");
    return SharedImageRef();
}

bool KelAnim::Load_GetImage(KAImage* image, const std::string& path, const std::string& fileName,
                            const std::string& imageName) {
    SharedImageRef ref = Load_GetImageHook(path, fileName, imageName);
    MemoryImage* loaded = ref;
    if (loaded == nullptr) return false;
    // The grid has to be on the image before MakeChunks and PickImage ask it for cel rectangles.
    loaded->mCelCols = image->mCols;
    loaded->mCelRows = image->mRows;
    // Only the first image of an entry shifts the transform, and only when both original sizes are
    // known; -1 in either turns the shift off. The shift keeps a bitmap of a different size
    // centred: original width 100, image scale 1, one column and a loaded width of 90 give (100 -
    // 90) / 2 = 5.
    if (image->mImages.empty() && image->mOrigWidth != -1 && image->mOrigHeight != -1) {
        image->mTransform.m02 += (image->mOrigWidth * mImageScale - loaded->GetWidth()) / (loaded->mCelCols + 1);
        image->mTransform.m12 += (image->mOrigHeight * mImageScale - loaded->GetHeight()) / (loaded->mCelRows + 1);
    }
    // The image and its new flag are pushed together, as PrepareImage reads both lists by the same
    // index.
    image->mImages.push_back(ref);
    image->mImageIsNew.push_back(mImagesAreNew);
    return true;
}

} // namespace Vilo
