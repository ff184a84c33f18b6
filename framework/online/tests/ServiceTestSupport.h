#pragma once

// Helpers for tests of the web-service client: documents from JSON text, a
// listener that notes every call, and an application whose HTTP driver the
// client uses.

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/JsonReader.h"
#include "framework/foundation/JsonWriter.h"
#include "framework/graphics/ImageLib.h"
#include "framework/online/NetworkServiceManager.h"
#include "hostkit/runloop/RunLoop.h"

namespace Vilo::servicetest {

// A document read from JSON text (empty when the text does not parse).
inline StructuredData Json(const std::string& text) {
    StructuredData document;
    Buffer* buffer = document.GetBufferForTextRead();
    buffer->WriteBytes(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (!JsonReader().Read(buffer, &document, nullptr))
        document.Clear();
    return document;
}

// The document as compact JSON text; "" when it is empty.
inline std::string Text(const StructuredData* document) {
    if (document == nullptr || document->Root() == nullptr)
        return "";
    Buffer out;
    JsonWriter(JsonWriter::Compact).Write(&out, document->Root());
    return std::string(reinterpret_cast<const char*>(out.GetDataPtr()), static_cast<size_t>(out.GetDataLen()));
}

inline std::string Bytes(const Buffer* buffer) {
    return std::string(reinterpret_cast<const char*>(buffer->GetDataPtr()), static_cast<size_t>(buffer->GetDataLen()));
}

// A blank PNG image of the size as bytes, written through the folder.
inline std::string PngBytes(const std::string& folder, int width, int height) {
    ImageLib::Image image(width, height);
    const std::string path = folder + "/service-test.png";
    if (!ImageLib::WritePNGImage(path, &image))
        return "";
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// One listener call as the listener saw it.
struct Heard {
    std::string kind; // "validated", "document", "image", "raw" or "failed"
    std::string text; // the document as JSON, the raw bytes, or "<w>x<h>" of the image
    const void* userData = nullptr;
    int status = -1; // the manager's DeliveringStatus() during the call
};

// Notes every call; onCall (when set) runs inside each call after it is noted.
class RecordingListener : public NetworkServiceListener {
public:
    explicit RecordingListener(NetworkServiceManager& manager) : mManager(manager) {}

    void ServiceRequestValidated(const StructuredData* document, const void* userData) override {
        Note("validated", Text(document), userData);
    }
    void ServiceRequestCompleted(const StructuredData* document, const void* userData) override {
        Note("document", Text(document), userData);
    }
    void ServiceRequestCompleted(ImageLib::Image*& image, const void* userData) override {
        Note("image", std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()), userData);
        if (keepImages)
            kept.emplace_back(std::exchange(image, nullptr));
    }
    void ServiceRequestCompleted(const Buffer* buffer, const void* userData) override {
        Note("raw", Bytes(buffer), userData);
    }
    void ServiceRequestFailed(const StructuredData* document, const void* userData) override {
        Note("failed", Text(document), userData);
    }

    // Runs the main loop until count calls have been heard.
    bool WaitFor(size_t count) {
        return hostkit::runloop::testing::RunUntil([&] { return heard.size() >= count; }, 600000);
    }

    std::vector<Heard> heard;
    std::function<void(const Heard&)> onCall;
    bool keepImages = false;
    std::vector<std::unique_ptr<ImageLib::Image>> kept;

private:
    void Note(const char* kind, std::string text, const void* userData) {
        heard.push_back({kind, std::move(text), userData, mManager.DeliveringStatus()});
        if (onCall)
            onCall(heard.back());
    }

    NetworkServiceManager& mManager;
};

} // namespace Vilo::servicetest
