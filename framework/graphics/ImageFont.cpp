// The image font: construction, tags and sizes, the active layers with their
// scaled glyph images and metrics, and measuring text.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "hostkit/log/Log.h"

namespace Vilo {

bool ImageFont::mOrderedHash = false;
bool ImageFont::mAlphaCorrectionEnabled = false;

ImageFont::ImageFont() : mFontData(new FontData()) {
    mFontData->Ref();
    Register();
}

ImageFont::ImageFont(ViloAppBase* app, const std::string& path, const std::string& imagePathPrefix) : ImageFont() {
    mFontData->mImagePathPrefix = imagePathPrefix;
    if (RestoreFromCacheFile(app, path)) return;
    mFontData->Load(app, path);
    mPointSize = mFontData->mDefaultPointSize;
    mIgnoreLayerTags = false;
    GenerateActiveFontLayers();
    mActiveLayersValid = true;
    mForceScaledImagesWhite = false;
    // A definition that failed to load is not cached: it would come back
    // broken on every later run even once its files are mended.
    if (app != nullptr && app->mWriteFontCacheFiles && mFontData->mLoaded) WriteCacheFile(app, path);
}

ImageFont::ImageFont(Image* image) : ImageFont() {
    mFontData->mLoaded = true;
    bool nameTaken = false;
    FontLayer* layer = mFontData->AddLayer("", nullptr, &nameTaken);
    layer->mImage = image != nullptr ? image->AsMemoryImage() : nullptr;
    layer->mDefaultHeight = layer->mAscent = image != nullptr ? image->mHeight : 0;
    mSourceImage = image;
    mPointSize = mFontData->mDefaultPointSize;
}

ImageFont::ImageFont(Image* image, const std::string& path) : ImageFont() {
    mFontData->LoadLegacy(image, path);
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveFontLayers();
    mActiveLayersValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTags(other.mTags),
      mIgnoreLayerTags(other.mIgnoreLayerTags),
      mActiveLayersValid(other.mActiveLayersValid),
      mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite),
      mAllowAlphaCorrection(other.mAllowAlphaCorrection),
      mSourceImage(other.mSourceImage),
      mActiveLayersRevision(other.mActiveLayersRevision) {
    mFontData->Ref();
    if (mActiveLayersValid) mActiveLayers = other.mActiveLayers;
    Register();
}

ImageFont::~ImageFont() {
    if (ViloAppBase* app = gViloAppBase) {
        AutoCrit lock(app->mCritSect);
        app->mImageFontSet.erase(this);
    }
    mActiveLayers.clear();
    mFontData->DeRef();
}

void ImageFont::Register() {
    if (ViloAppBase* app = gViloAppBase) {
        AutoCrit lock(app->mCritSect);
        app->mImageFontSet.insert(this);
    }
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

void ImageFont::SetPointSize(int size) {
    if (size == mPointSize) return;
    mPointSize = size;
    mActiveLayersValid = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

void ImageFont::SetScale(double scale) {
    if (scale == mScale) return;
    mScale = scale;
    mActiveLayersValid = false;
}

ImageFont* ImageFont::ScaledCopy(double scale) {
    // The copy is drawn in this font's place, so the colours pushed over this
    // font's layers are pushed over the copy's too. They are taken first: a
    // first copy may rebuild the shared sheets, and this font's layers with them.
    Prepare();
    std::vector<std::pair<const FontLayer*, std::vector<Color>>> pushed;
    for (const ActiveFontLayer& own : mActiveLayers) pushed.emplace_back(own.mBaseLayer, own.mColorStack);
    // A text whose scale moves (a pulse, a zoom) would make a copy a frame:
    // past a few scales the copies are made anew.
    constexpr size_t kMostCopies = 8;
    if (mScaledCopies.size() >= kMostCopies && mScaledCopies.count(scale) == 0) mScaledCopies.clear();
    std::unique_ptr<ImageFont>& copy = mScaledCopies[scale];
    if (copy == nullptr) {
        copy = std::make_unique<ImageFont>(*this);
        copy->SetScale(mScale * scale);
    }
    copy->Prepare(); // its metrics are the scaled ones from the first draw on
    for (ActiveFontLayer& drawn : copy->mActiveLayers)
        for (const auto& [layer, colors] : pushed)
            if (layer == drawn.mBaseLayer) drawn.mColorStack = colors;
    return copy.get();
}

bool ImageFont::AddTag(const std::string& tag) {
    if (HasTag(tag)) return false;
    mTags.push_back(StringToUpper(tag));
    mActiveLayersValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    auto found = std::find(mTags.begin(), mTags.end(), StringToUpper(tag));
    if (found == mTags.end()) return false;
    mTags.erase(found);
    mActiveLayersValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) {
    return std::find(mTags.begin(), mTags.end(), StringToUpper(tag)) != mTags.end();
}

std::wstring ImageFont::GetDefine(const std::wstring& name) {
    DataElement* element = mFontData->Dereference(name);
    return element != nullptr ? mFontData->DataElementToString(element, true) : std::wstring();
}

void ImageFont::Prepare() {
    if (mActiveLayersValid && mActiveLayersRevision == mFontData->mRevision) return;
    GenerateActiveFontLayers();
    mActiveLayersValid = true;
}

wchar_t ImageFont::GetMappedChar(wchar_t c) {
    auto found = mFontData->mCharMap.find(c);
    return found != mFontData->mCharMap.end() ? found->second : c;
}

namespace {

bool IsModLayerName(const std::string& name) { return name.size() >= 6 && name.find("__MOD") != std::string::npos; }

bool Contains(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool TagsAllow(const FontLayer& layer, const std::vector<std::string>& tags) {
    for (const std::string& tag : layer.mRequiredTags)
        if (!Contains(tags, tag)) return false;
    for (const std::string& tag : tags)
        if (Contains(layer.mExcludedTags, tag)) return false;
    return true;
}

// The glyph sheet of a layer, with transparent padding, such that every glyph
// has a transparent column on both sides and all glyphs the same vertical
// extent; the glyphs' rectangles and offsets are rewritten to match, so they
// draw in the same place as before. Scaling then never samples a neighbour's
// pixels.
// False when the sheet was uniform already or could not be made.
bool MakeUniformSheet(FontLayer& layer, ViloAppBase* app) {
    long long minY = 0, maxY = 0, total = 0;
    bool uniform = true;
    for (const CharData& glyph : layer.mCharData.mCharData) {
        long long top = glyph.mOffset.y, bottom = top + glyph.mImageRect.height;
        minY = std::min(minY, top);
        maxY = std::max(maxY, bottom);
        if (minY != top || maxY != bottom) uniform = false;
        total += glyph.mImageRect.width + 2LL;
    }
    if (uniform || !IsValidImageSize(total, maxY - minY)) return false;

    auto sheet = std::make_shared<MemoryImage>(app);
    sheet->Create(int(total), int(maxY - minY));
    sheet->SetImageMode(true, true);
    Graphics g(sheet.get());
    Image* source = layer.mImage;
    long long x = 0;
    for (CharData& glyph : layer.mCharData.mCharData) {
        if (source != nullptr)
            g.DrawImage(source, int(x + 1), int(glyph.mOffset.y - minY), glyph.mImageRect);
        glyph.mOffset = TPoint<int>(FontClampToInt(glyph.mOffset.x - 1.0), int(minY));
        int width = FontClampToInt(glyph.mImageRect.width + 2.0);
        glyph.mImageRect = TRect<int>(FontClampToInt(double(x)), 0, width, int(maxY - minY));
        x += width;
    }
    layer.mImage = sheet.get();
    layer.mOwnedImage = sheet;
    return true;
}

// The factor and divisor a layer's glyphs scale by at a point size and scale;
// false when the layer draws from its own sheet unscaled.
bool LayerScaling(const FontLayer& layer, int pointSize, double scale, double* factor, double* divisor) {
    *factor = scale;
    *divisor = 1;
    const bool scaled = scale != 1.0 || (layer.mPointSize != 0 && layer.mPointSize != pointSize);
    if (scaled && layer.mPointSize != 0) {
        *factor = pointSize * scale;
        *divisor = layer.mPointSize;
    }
    return scaled;
}

// The size of a glyph's image in a scaled layer: its offset and rectangle
// scaled by factor / divisor.
TPoint<int> ScaledGlyphSize(const CharData& glyph, double factor, double divisor) {
    const TRect<int>& r = glyph.mImageRect;
    double left = std::floor(glyph.mOffset.x * factor / divisor);
    double right = std::ceil((double(glyph.mOffset.x) + r.width) * factor / divisor);
    double top = std::floor(glyph.mOffset.y * factor / divisor);
    double bottom = std::ceil((double(glyph.mOffset.y) + r.height) * factor / divisor);
    return TPoint<int>(std::max(0, FontClampToInt(right - left - 1)), std::max(0, FontClampToInt(bottom - top - 1)));
}

// Where the glyphs of a scaled layer go on its sheet: side by side, in rows
// as high as the highest glyph and no wider than an image may be (the glyphs
// of a large font at a large scale are more than one row holds), and the size
// of the sheet that holds them: as wide as its widest row, as high as all its
// rows.
struct ScaledSheet {
    std::vector<TRect<int>> targets;
    long long width = 0, height = 0;
};

ScaledSheet PackScaledGlyphs(const FontLayer& layer, double factor, double divisor) {
    std::vector<TPoint<int>> sizes;
    int maxHeight = 0;
    for (const CharData& glyph : layer.mCharData.mCharData) {
        sizes.push_back(ScaledGlyphSize(glyph, factor, divisor));
        maxHeight = std::max(maxHeight, sizes.back().y);
    }
    ScaledSheet sheet;
    long long x = 0, y = 0;
    for (const TPoint<int>& size : sizes) {
        if (x > 0 && x + size.x > kMaxImageSide) {
            x = 0;
            y += maxHeight;
        }
        sheet.targets.emplace_back(FontClampToInt(double(x)), FontClampToInt(double(y)), size.x, size.y);
        x += size.x;
        sheet.width = std::max(sheet.width, x);
    }
    sheet.height = y + maxHeight;
    return sheet;
}

double SheetPixels(const ScaledSheet& sheet) { return double(sheet.width) * double(sheet.height); }

// A scaled sheet holds at most the pixels of the layer's sheet scaled to the
// largest scale text is drawn at, or kMinSheetBound pixels for a small font,
// and never more than kMaxScaledSheetPixels: a damaged descriptor's sheet
// past that would take hundreds of MB and seconds to stretch for no text a
// device shows.
constexpr double kMinSheetBound = 1 << 20;

bool ScaledSheetFits(const FontLayer& layer, const ScaledSheet& sheet) {
    const double largest = std::max(kMinSheetBound, SheetPixels(PackScaledGlyphs(layer, kMostTextScale, 1)));
    return IsValidImageSize(sheet.width, sheet.height) &&
           SheetPixels(sheet) <= std::min(double(kMaxScaledSheetPixels), largest);
}

// The glyph images of a scaled layer: every glyph's rectangle scaled by
// factor / divisor, packed into a new image that the active layer owns. A
// sheet beyond the image limits or the bound above stays empty: its glyphs
// draw nothing, and a warning names the font and layer.
void BuildScaledLayer(ActiveFontLayer& active, double factor, double divisor, bool forceWhite, const FontData& font) {
    const FontLayer& layer = *active.mBaseLayer;
    const ScaledSheet packed = PackScaledGlyphs(layer, factor, divisor);
    const std::vector<TRect<int>>& targets = packed.targets;
    for (size_t i = 0; i < targets.size(); ++i)
        active.mScaledCharRects.emplace(layer.mCharData.GetChar(layer.mCharData.mCharData[i]), targets[i]);
    auto image = std::make_shared<MemoryImage>(font.mApp);
    if (ScaledSheetFits(layer, packed))
        image->Create(int(packed.width), int(packed.height));
    else
        hostkit::log::Write(hostkit::log::Stream::Err,
                            StrFormat("image font %s: layer %s scaled by %g would need a glyph sheet of %s x %s "
                                      "pixels; its glyphs draw nothing",
                                      font.mDescriptorPath.c_str(), layer.mName.c_str(), factor / divisor,
                                      std::to_string(packed.width).c_str(), std::to_string(packed.height).c_str()));
    Image* sheet = layer.mImage;
    if (sheet != nullptr && image->mWidth > 0) {
        Graphics g(image.get());
        for (size_t i = 0; i < targets.size(); ++i) {
            const TRect<int>& source = layer.mCharData.mCharData[i].mImageRect;
            if (source.width > 0 && source.height > 0 && GlyphRectOnSheet(source, sheet))
                g.DrawImage(sheet, targets[i], source);
        }
    }
    if (forceWhite) {
        uint32_t* bits = image->GetBits();
        for (size_t i = 0, n = PixelCount(image->mWidth, image->mHeight); i < n; ++i) bits[i] |= 0x00FFFFFF;
        image->BitsChanged();
    }
    image->AddImageFlags(IMGFLAG_NOTRIREP);
    image->Palletize();
    active.mScaledImage = image;
    active.mImages[7] = image.get();
}

} // namespace

void ImageFont::GenerateActiveFontLayers() {
    if (!mFontData->mLoaded) return;
    // Building may rewrite the shared definition (the uniform sheet), which
    // other threads read while they draw with fonts on the same definition.
    AutoCrit lock(gRenderCritSec);
    mActiveLayers.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& layer : mFontData->mLayers) {
        if (mPointSize < layer.mMinPointSize || (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
            continue;
        if (mIgnoreLayerTags || TagsAllow(layer, mTags)) {
            ActiveFontLayer& active = mActiveLayers.emplace_back();
            active.mBaseLayer = &layer;
            active.mUseAlphaCorrectedImages = layer.mImageIsWhite && mAllowAlphaCorrection;
            double factor, divisor;
            if (!LayerScaling(layer, mPointSize, mScale, &factor, &divisor)) {
                if (mSourceImage != nullptr)
                    active.mImages[7] = mSourceImage->AsMemoryImage();
                else
                    active.mImages[7] = layer.mImage;
                for (const CharData& glyph : layer.mCharData.mCharData)
                    active.mScaledCharRects.emplace(layer.mCharData.GetChar(glyph), glyph.mImageRect);
            } else {
                if (MakeUniformSheet(layer, mFontData->mApp)) ++mFontData->mRevision;
                BuildScaledLayer(active, factor, divisor, mForceScaledImagesWhite, *mFontData);
            }

            // Scaled metrics stay within what a sheet can hold, as loaded ones do.
            auto scale = [&](int value) {
                return std::clamp(FontRound(value * factor / divisor), -kMaxFontMetric, kMaxFontMetric);
            };
            mAscent = std::max(mAscent, scale(layer.mAscent));
            mHeight = std::max(mHeight, scale(layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight));
            int padding = scale(layer.mAscentPadding);
            if (first || padding < mAscentPadding) mAscentPadding = padding;
            int lineOffset = scale(layer.mLineSpacingOffset);
            if (first || lineOffset > mLineSpacingOffset) mLineSpacingOffset = lineOffset;
        }
        first = false;
    }
    mActiveLayersRevision = mFontData->mRevision;
}

bool ImageFont::ScaledSheetsFit() const {
    for (const FontLayer& layer : mFontData->mLayers) {
        double factor, divisor;
        if (LayerScaling(layer, mPointSize, mScale, &factor, &divisor) &&
            !ScaledSheetFits(layer, PackScaledGlyphs(layer, factor, divisor)))
            return false;
    }
    return true;
}

int ImageFont::GetLayerCount() {
    return int(std::count_if(mFontData->mLayers.begin(), mFontData->mLayers.end(),
                             [](const FontLayer& layer) { return !IsModLayerName(layer.mName); }));
}

int ImageFont::CharWidthKern(wchar_t c, wchar_t previous) {
    Prepare();
    c = GetMappedChar(c);
    if (previous != 0) previous = GetMappedChar(previous);
    long long widest = 0;
    for (const ActiveFontLayer& active : mActiveLayers) {
        const FontLayer& layer = *active.mBaseLayer;
        // Layers drawn at a point size scale by size; the others by mScale.
        double factor = mScale, divisor = 1;
        if (layer.mPointSize != 0) {
            factor = mPointSize * mScale;
            divisor = layer.mPointSize;
        }
        long long width = FontRound(layer.FindCharData(c).mWidth * factor / divisor);
        if (previous != 0) {
            int kern = c == L' ' ? 0 : layer.mSpacing;
            const CharData& before = layer.FindCharData(previous);
            for (uint32_t entry : layer.KerningOf(before))
                if (FontLayer::KerningSecond(entry) == c)
                    kern = FontClampToInt(kern + FontLayer::KerningOffset(entry) * factor / divisor);
            width += kern;
        }
        widest = std::max(widest, width);
    }
    return FontClampToInt(double(widest));
}

int ImageFont::CharWidth(wchar_t c) { return CharWidthKern(c, 0); }

int ImageFont::StringWidth(const std::wstring& text) {
    long long width = 0;
    for (size_t i = 0; i < text.size(); ++i) width += CharWidthKern(text[i], i > 0 ? text[i - 1] : 0);
    return FontClampToInt(double(width));
}

} // namespace Vilo
