/*
 * Manages the lifetime of the service manager and its table of named validation schemas.
 * RegisterSchemaJSON parses text into a document and hands it to StoreSchema, which admits it only
 * if it passes the core meta-schema. GetSchema then lends out the stored document.
 */
#include "framework/online/NetworkServiceManager.h"

#include "framework/foundation/JsonReader.h"
#include "framework/foundation/StructuredDataValidator.h"

namespace Vilo {

const char* NetworkServiceManager::defaultChannel = nullptr;

NetworkServiceManager::NetworkServiceManager() = default;

// Running transactions call back into the manager, so none may outlive it:
// whatever is still waiting or running ends here without a listener call.
NetworkServiceManager::~NetworkServiceManager() {
    // The default channel is not in mChannels, so it needs its own call.
    CancelRequests(&mDefaultChannel);
    CancelAllRequests();
}

NetworkServiceManager* NetworkServiceManager::DefaultNetworkServiceManager() {
    static NetworkServiceManager* const manager = new NetworkServiceManager();
    return manager;
}

bool NetworkServiceManager::RegisterSchemaJSON(const std::string& name, const std::string& jsonText,
                                               StructuredData* errors) {
    // An empty name returns before the errors object is opened, so BeginObject and EndObject stay
    // paired.
    if (name.empty())
        return false;
    if (errors != nullptr)
        errors->BeginObject();
    auto schema = std::make_unique<StructuredData>();
    Buffer* text = schema->GetBufferForTextRead();
    text->WriteBytes(reinterpret_cast<const unsigned char*>(jsonText.data()), static_cast<int>(jsonText.size()));
    JsonReader reader;
    bool stored = false;
    if (reader.Read(text, schema.get(), errors)) {
        stored = StoreSchema(name, schema.get(), errors);
        if (stored)
            schema.release(); // the table owns it now
    }
    if (errors != nullptr)
        errors->EndObject();
    return stored;
}

// On true the table owns the schema; on false the caller still does. Storing under a used name
// deletes the previous schema, which ends any pointer GetSchema gave out for it.
bool NetworkServiceManager::StoreSchema(const std::string& name, StructuredData* schema, StructuredData* errors) {
    if (name.empty() || schema == nullptr)
        return false;
    if (mMetaSchema.Empty())
        StructuredDataValidator::LoadCoreMetaSchema(&mMetaSchema);
    if (!schema->Validate(&mMetaSchema, errors))
        return false;
    std::unique_ptr<StructuredData>& stored = mSchemas[name];
    // Resetting a unique_ptr to the pointer it already holds would delete the schema and keep a
    // dangling pointer.
    if (stored.get() != schema)
        stored.reset(schema);
    return true;
}

const StructuredData* NetworkServiceManager::GetSchema(const std::string& name) const {
    // Using find avoids adding an empty entry for an unknown name.
    const auto found = mSchemas.find(name);
    return found != mSchemas.end() ? found->second.get() : nullptr;
}

} // namespace Vilo
