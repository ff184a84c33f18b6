#include "framework/foundation/ViloMathHermite.h"

namespace Vilo {

float ViloMathHermite::Evaluate(float x) {
    if (!built) {
        if (!BuildCurve()) return 0;
        built = true;
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        if (x < points[i + 1].x) return EvaluatePiece(x, &points[i], &pieces[i]);
    return points.back().y;
}

bool ViloMathHermite::BuildCurve() {
    pieces.clear();
    if (points.size() < 2) return false;
    pieces.resize(points.size() - 1);
    for (size_t i = 0; i < pieces.size(); ++i) CreatePiece(&points[i], &pieces[i]);
    return true;
}

void ViloMathHermite::CreatePiece(const SPoint* p, SPiece* piece) {
    float h = p[1].x - p[0].x;
    float s = (p[1].y - p[0].y) / h;
    piece->coeffs[0] = p[0].y;
    piece->coeffs[1] = p[0].slope;
    piece->coeffs[2] = (s - p[0].slope) / h;
    piece->coeffs[3] = (p[0].slope + p[1].slope - 2 * s) / (h * h);
}

float ViloMathHermite::EvaluatePiece(float x, const SPoint* p, const SPiece* piece) const {
    float d0 = x - p[0].x;
    float d1 = x - p[1].x;
    const float* c = piece->coeffs;
    return c[0] + c[1] * d0 + c[2] * d0 * d0 + c[3] * d0 * d0 * d1;
}

} // namespace Vilo
